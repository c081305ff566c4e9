// The Lua binding under fuzzed calls: the player's host is booted once, with every reflected type,
// and each input is one call to any constructor, method, field or property, on a live, destroyed
// or wrong self, with arguments drawn from hostile values (fuzz/binding_driver.lua). A frame runs
// after each call so what it queued (timers, tasks, callbacks) runs too. The process must survive.
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

#include "binding/lua_state.h"
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "fuzz/fuzz_support.h"
#include "host/native_core_engine.h"
#include "host/orvel_engine.h"
#include "tests/hostile/api_manifest.h"

namespace {

namespace fs = std::filesystem;

engine::World* world = nullptr;
lua_State* L = nullptr;
int inputs = 0;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Removes what the calls left in the scene, but the host and the objects kept across loads.
void sweepScene() {
  world->unloadScene();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::registerPlayerModules();
  const fs::path dir = fs::temp_directory_path() / ("orvel_binding_fuzz_" + std::to_string(::getpid()));
  fs::create_directories(dir / "lua");
  fs::create_directories(dir / "scenes");
  std::ofstream(dir / "bootstrap.xml") << R"(<bootstrap><lua path="lua" main="main" frame="OnFrame"/></bootstrap>)";
  std::ofstream(dir / "scenes" / "first.json")
      << R"({"objects": [{"name": "Bootstrap", "components": [{"type": "Main"}]}]})";
  // The driver reads the API from a global set after the boot, so main only boots.
  std::ofstream(dir / "lua" / "main.lua") << "-- the driver is loaded by the fuzzer\n";
  fs::current_path(dir);
  static const fs::path removeAtExit = dir;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(removeAtExit, ec);
  });
  orvel::NativeCoreEngine::addSearchDirectory(ORVEL_FUZZ_CORE_ENGINE_DIR);
  engine::Application::setPlatform(engine::RuntimePlatform::OSXPlayer);  // the player's default
  engine::Application::setPaths("./write/persistent", "./", "./", "./write/cache");
  engine::content::Resources::setRoot(".");
  engine::Prefs::open(engine::Application::persistentDataPath());
  world = new engine::World();  // lives as long as the process
  auto loaded = engine::content::loadScene(*world, "scenes/first.json");
  if (!loaded) {
    std::fprintf(stderr, "binding_fuzz: %s\n", loaded.error.c_str());
    std::abort();
  }
  world->step(1.0f / 60);
  binding::LuaState* lua = orvel::OrvelEngine::GetLuaState();
  if (!lua) {
    std::fprintf(stderr, "binding_fuzz: the host did not boot\n");
    std::abort();
  }
  L = lua->L();
  orvel::fuzz::quietLog();  // after the boot, whose problems are worth reading
  const std::string api = orvel::hostile::apiManifest();
  lua_pushlstring(L, api.data(), api.size());
  lua_setglobal(L, "ORVEL_FUZZ_API");
  lua->doString(readFile(ORVEL_FUZZ_SOURCE_DIR "/binding_driver.lua"), "binding_driver.lua");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int top = lua_gettop(L);
  lua_getglobal(L, "fuzz_one");
  lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
  if (lua_pcall(L, 1, 0, 0) != 0) {
    std::fprintf(stderr, "binding_fuzz: %s\n", lua_tostring(L, -1));
    std::abort();
  }
  lua_settop(L, top);
  world->step(1.0f / 60);
  if (++inputs % 256 == 0) sweepScene();
  return 0;
}
