#pragma once
// A world and a content folder of its own per test, with the working directory inside it (the host
// uses "./" paths), the modules registered the way the player does, and helpers to boot the host and
// look into its VM.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <memory>
#include <string>

#include "binding/lua_state.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"
#include "engine/meta/script_api.h"
#include "engine/prefs/prefs.h"
#include "host/native_core_engine.h"
#include "host/orvel_engine.h"
#include "host/register_types.h"

namespace orvel::host_test {

namespace fs = std::filesystem;

inline const char* const kBootstrap = "<bootstrap>\n  <lua path=\"lua\" main=\"main\" frame=\"OnFrame\"/>\n</bootstrap>\n";

inline void registerModules() {
  auto& registry = engine::meta::Registry::get();
  registry.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  registry.addModule("engine.prefs", &engine::registerPrefsTypes);
  registry.addModule("host", &orvel::registerHostTypes);
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerModules();
    engine::Log::setStderrLevel(engine::LogLevel::Warning);
    dir_ = orvel::testing::freshTestDir("host");
    previousCwd_ = fs::current_path();
    fs::current_path(dir_);
    engine::Application::setPlatform(engine::RuntimePlatform::OSXPlayer);
    engine::Application::setPaths("./write/persistent", "./", "./", "./write/cache");
    world_ = std::make_unique<engine::World>();
  }

  void TearDown() override {
    // Quitting is the only way the host lets go of its VM; a test that already quit changes nothing.
    if (world_) world_->sendApplicationQuit();
    world_.reset();
    try {
      NativeCoreEngine::core_engine_destroy();
    } catch (const NotSupportedError&) {
    }
    engine::Application::setPlatform(engine::RuntimePlatform::OSXPlayer);
    std::error_code ec;
    fs::current_path(previousCwd_, ec);
    fs::remove_all(dir_, ec);
  }

  // Writes a file relative to the content folder.
  void write(const fs::path& relative, const std::string& text) const {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }

  // bootstrap.xml and lua/main.lua under `root` (relative to the content folder).
  void content(const std::string& mainLua, const fs::path& root = ".") const {
    write(root / "bootstrap.xml", kBootstrap);
    write(root / "lua" / "main.lua", mainLua);
  }

  // The first scene: an object with Main; one step starts it, which boots the host.
  void boot() {
    world_->createObject("Bootstrap")->addComponent<Main>();
    step();
  }

  void step(int frames = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }

  engine::World& world() { return *world_; }

  int rootsNamed(const std::string& name) const {
    int n = 0;
    for (engine::SceneObject* root : world_->roots()) n += root->alive() && root->name() == name;
    return n;
  }

  // Runs a chunk in the host's VM.
  static void run(const std::string& chunk) {
    binding::LuaState* lua = OrvelEngine::GetLuaState();
    ASSERT_NE(lua, nullptr) << "the host has no VM";
    lua->doString(chunk, "test");
  }

  // tostring(expr), evaluated in the host's VM.
  static std::string eval(const std::string& expr) {
    binding::LuaState* lua = OrvelEngine::GetLuaState();
    if (!lua) return "<no VM>";
    lua->doString("__test_result = tostring(" + expr + ")", "test");
    lua_State* L = lua->L();
    lua_getglobal(L, "__test_result");
    std::string value = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
    lua_pop(L, 1);
    return value;
  }

  int countContaining(engine::LogLevel level, const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log_.lines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
  }

  // Every error and exception line, for failure messages.
  std::string problems() const {
    std::string out;
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error) out += std::string(engine::toString(line.level)) + ": " + line.text + "\n";
    }
    return out;
  }

  fs::path dir_;
  engine::LogCapture log_;

 private:
  fs::path previousCwd_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace orvel::host_test
