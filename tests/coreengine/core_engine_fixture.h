#pragma once
// A fresh content folder per test, and a host callback that records what the scripts report, so each
// test sees the order in which the host and the scripts ran.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <string>
#include <vector>

#include "host/native_core_engine.h"

namespace orvel::coreengine_test {

namespace fs = std::filesystem;

struct HostRecord {
  std::vector<std::string> lines;  // what scripts passed to host_record, in order
  lua_State* L = nullptr;          // the state the callback received
  int callbackRuns = 0;
};

inline HostRecord& record() {
  static HostRecord r;
  return r;
}

inline int hostRecord(lua_State* L) {
  record().lines.emplace_back(luaL_checkstring(L, 1));
  return 0;
}

// What the host does at boot: bind its functions and state before any script runs.
inline int bindHost(lua_State* L) {
  record().L = L;
  ++record().callbackRuns;
  lua_pushstring(L, "bound");
  lua_setglobal(L, "HOST_READY");
  lua_register(L, "host_record", hostRecord);
  return 0;
}

inline const char* const kDefaultBootstrap = "<bootstrap>\n  <lua path=\"lua\" main=\"main\" frame=\"OnFrame\"/>\n</bootstrap>\n";

class CoreEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record() = HostRecord{};
    dir_ = orvel::testing::freshTestDir("coreengine");
  }

  void TearDown() override {
    try {
      NativeCoreEngine::core_engine_destroy();
    } catch (const NotSupportedError&) {
      // The test loaded a library without it.
    }
    NativeCoreEngine::unloadForTests();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void write(const std::string& relative, const std::string& text) const {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  bool boot(int (*callback)(lua_State*) = bindHost, const std::string& bootstrap = "bootstrap.xml") const {
    return NativeCoreEngine::core_engine_init("linux", false, writePath().string(), dir_.string(), bootstrap,
                                              callback, true);
  }

  fs::path writePath() const { return dir_ / "write"; }

  static void frames(int count) {
    for (int i = 0; i < count; ++i) NativeCoreEngine::core_engine_on_frame_run();
  }

  static lua_Number globalNumber(const char* name) {
    lua_State* L = record().L;
    lua_getglobal(L, name);
    const lua_Number value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
  }

  static const std::vector<std::string>& lines() { return record().lines; }

  fs::path dir_;
};

}  // namespace orvel::coreengine_test
