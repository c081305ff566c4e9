/*
 * Boots the native core engine on one persistent scene object and keeps its Lua VM wired to the
 * engine's events until the application quits. Go creates the host and Init starts the native
 * engine, which calls back into passive_container_extend_func with its VM; there the bindings are
 * made, two Lua chunks run and the event function is fetched. After that update drives the native
 * frame, while lateUpdate and fixedUpdate go through the event function. The three file-level
 * handles below are shared by all these steps, and shutdown releases them in a fixed order.
 */
#include "host/orvel_engine.h"

#include <cxxabi.h>

#include <filesystem>
#include <memory>

#include "binding/lua_state.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "host/native_core_engine.h"
#include "host/orvel_behaviour.h"

extern "C" {
#include <lua.h>
}

namespace orvel {

namespace {

engine::Ref<OrvelEngine> g_instance;
std::unique_ptr<binding::LuaState> g_lua;
std::shared_ptr<binding::LuaFunction> g_eventFunc;

struct PlatformRow {
  std::string osType;
  std::string writePath;
  std::string readonlyPath;
  // True only for the iOS and Android rows.
  bool usePacket;
  bool clearStarter;
};

// The two desktop platforms use paths relative to the working directory, the mobile ones ask the
// engine for theirs. An unlisted platform throws before the native engine has been touched.
PlatformRow platformRow() {
  using engine::RuntimePlatform;
  namespace app = engine::Application;
  switch (app::platform()) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::OSXPlayer: return {"macOS", "./write/", "./", false, false};
    case RuntimePlatform::WindowsPlayer:
    case RuntimePlatform::WindowsEditor: return {"win", "./write/", "./", false, true};
    case RuntimePlatform::IPhonePlayer:
      return {"iOS", app::persistentDataPath().string(), app::streamingAssetsPath().string(), true, false};
    case RuntimePlatform::Android:
      return {"android", app::persistentDataPath().string(), app::dataPath().string(), true, false};
    default: throw std::runtime_error("unknow platform.");
  }
}

// typeid on the reference yields the thrown type, not std::exception, so the failure raised in
// Init reads "std::runtime_error: core engine init failed." The demangled buffer comes from
// malloc, hence std::free; if demangling fails, the raw type name is used.
std::string describe(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                                   &std::free);
  return std::string(status == 0 && name ? name.get() : typeid(e).name()) + ": " + e.what();
}

}  // namespace

OrvelEngine* OrvelEngine::instance() { return g_instance.get(); }

// Borrowed pointer: g_lua keeps ownership. It is null until the native engine has called back, and
// again after a failed init or a shutdown.
binding::LuaState* OrvelEngine::GetLuaState() { return g_lua.get(); }

void OrvelEngine::Go() {
  if (g_instance) return;
  engine::World& world = engine::World::current();
  engine::SceneObject* object = world.createObject("OrvelEngine");
  world.DontDestroyOnLoad(object);
  OrvelEngine* host = object->addComponent<OrvelEngine>();
  // Must be set before Init, because the callback that runs inside Init passes g_instance to
  // registerRoutineHost.
  g_instance = host;
  try {
    host->Init();
  } catch (const std::exception& e) {
    // A failed boot is logged and not rethrown. g_instance stays set, so calling Go again while
    // the host lives does not retry.
    engine::Log::error(describe(e));
  }
}

void OrvelEngine::Init() {
  PlatformRow row = platformRow();
  if (row.clearStarter) {
    std::error_code ec;
    // The error_code overloads keep a file system failure here from stopping the boot.
    std::filesystem::path starter = std::filesystem::path("./write/") / "starter/";
    if (std::filesystem::exists(starter, ec)) std::filesystem::remove_all(starter, ec);
  }
  if (!core_engine_init(row.osType, false, row.writePath, row.readonlyPath, "bootstrap.xml",
                        &OrvelEngine::passive_container_extend_func, row.usePacket)) {
    // A failed init closes the VM even when the callback already ran: drop what pointed into it.
    if (g_lua) g_lua->markClosed();
    g_eventFunc.reset();
    OrvelBehaviour::releaseEventFunction();
    g_lua.reset();
    throw std::runtime_error("core engine init failed.");
  }
}

bool OrvelEngine::core_engine_init(const std::string& os_type, bool pc_encrypt_confg, const std::string& write_path,
                                   const std::string& readonly_path, const std::string& bootstrap_config,
                                   int (*callback)(lua_State*), bool use_packet) {
  return NativeCoreEngine::core_engine_init(os_type, pc_encrypt_confg, write_path, readonly_path, bootstrap_config,
                                            callback, use_packet);
}

void OrvelEngine::core_engine_on_frame_run() { NativeCoreEngine::core_engine_on_frame_run(); }

void OrvelEngine::core_engine_destroy() { NativeCoreEngine::core_engine_destroy(); }

// Order matters: the C functions must be registered before the init chunk copies them, and that
// chunk must run before its event function can be looked up.
int OrvelEngine::passive_container_extend_func(lua_State* L) {
  g_lua = std::make_unique<binding::LuaState>(L);
  binding::LuaState& lua = *g_lua;
  lua.bindAll();
  lua.initDelegates();
  lua.registerRoutineHost(g_instance.get());
  lua.beginModule(nullptr);
  // These three globals are temporary: the init chunk captures them in locals and then sets them
  // to nil.
  lua.regFunction("__tolua__collect__", &OrvelEngine::tolua_collect);
  lua.regFunction("__tolua__step_collect__", &OrvelEngine::tolua_step_collect);
  lua.regFunction("__tolua__objects_ref_info__", &OrvelEngine::tolua_objects_ref_info);
  lua.endModule();
  lua.start();
  lua.doString(kInitChunk, "tolua_orvel - init");
  lua.checkTop();
  g_eventFunc = lua.getFunction("tolua_orvel.__event_func__");
  lua.doString(kPlatformTaskChunk, "platform_task - init");
  lua.checkTop();
  return 0;
}

int OrvelEngine::tolua_collect(lua_State*) {
  if (g_lua) g_lua->collect();
  return 0;
}

int OrvelEngine::tolua_step_collect(lua_State*) {
  if (g_lua) g_lua->stepCollect();
  return 0;
}

// The push order must match the four names that get_object_info unpacks in the init chunk, and the
// returned 4 tells Lua how many stack values are results.
int OrvelEngine::tolua_objects_ref_info(lua_State* L) {
  binding::RefInfo info = g_lua ? g_lua->refInfo() : binding::RefInfo{};
  lua_pushinteger(L, info.objects);
  lua_pushinteger(L, info.functions);
  lua_pushinteger(L, info.functionRefs);
  lua_pushinteger(L, info.delegates);
  return 4;
}

void OrvelEngine::update() { core_engine_on_frame_run(); }

void OrvelEngine::lateUpdate() {
  // The 2 selects tolua_orvel.LateUpdate in the init chunk. The chunk looks the handler up on each
  // call, so scripts may define or replace it later.
  if (g_eventFunc) g_eventFunc->call(2);
}

void OrvelEngine::fixedUpdate() {
  // The 3 selects tolua_orvel.FixedUpdate in the same way.
  if (g_eventFunc) g_eventFunc->call(3);
}

void OrvelEngine::onApplicationPause(bool pauseStatus) {
  if (on_pause) on_pause(pauseStatus);
}

void OrvelEngine::onApplicationFocus(bool focusStatus) {
  if (on_focus) on_focus(focusStatus);
}

void OrvelEngine::onApplicationQuit() { shutdown(); }

// The quit handler runs first, while the VM is still usable. Function handles are let go next,
// then the native engine is destroyed, and the LuaState object is freed only after that.
void OrvelEngine::shutdown() {
  if (on_quit) {
    // A failing quit handler must not keep the engine from being torn down.
    try {
      on_quit();
    } catch (const std::exception& e) {
      engine::Log::exception(e.what());
    }
  }
  if (g_eventFunc && g_eventFunc->IsAlive()) g_eventFunc->Dispose();
  g_eventFunc.reset();
  OrvelBehaviour::releaseEventFunction();
  // From here on nothing may call into the VM, even a log line the destroy itself writes.
  if (g_lua) g_lua->markClosed();
  try {
    core_engine_destroy();
  } catch (const std::exception& e) {
    engine::Log::error(describe(e));
  }
  g_instance.reset();
  g_lua.reset();
  // With the handlers cleared, later pause, focus or quit events find nothing to call.
  on_focus = nullptr;
  on_quit = nullptr;
  on_pause = nullptr;
}

// Go swallows a failed boot, so the console call is reached in that case too.
void Main::start() {
  OrvelEngine::Go();
  OrvelConsole::Go();
}

// The nil check makes a second run in the same VM a no-op. The functions are held as locals, so
// get_object_info keeps working once the globals are gone.
const char* const OrvelEngine::kInitChunk =
    "\r\n"
    "\t\t\t\tif _G.tolua_orvel == nil then\r\n"
    "\t\t\t\t\tlocal do_collect = _G.__tolua__collect__\r\n"
    "\t\t\t\t\tlocal do_step_collect = _G.__tolua__step_collect__\r\n"
    "\t\t\t\t\tlocal get_objects_ref_info = _G.__tolua__objects_ref_info__\r\n"
    "\t\t\t\t\t_G.tolua_orvel = \r\n"
    "\t\t\t\t\t{\r\n"
    "\t\t\t\t\t\tcollect = do_collect,\r\n"
    "\t\t\t\t\t\tstep_collect = do_step_collect,\r\n"
    "\t\t\t\t\t}\r\n"
    "\r\n"
    "\t\t\t\t\t_G.tolua_orvel.get_object_info = function()\r\n"
    "\t\t\t\t\t\tlocal objectsBackMap, funcMap, funcRefMap, delegateMap = get_objects_ref_info()\r\n"
    "\t\t\t\t\t\treturn \r\n"
    "\t\t\t\t\t\t{\r\n"
    "\t\t\t\t\t\t\tobjectsBackMap = objectsBackMap,\r\n"
    "\t\t\t\t\t\t\tfuncMap = funcMap,\r\n"
    "\t\t\t\t\t\t\tfuncRefMap = funcRefMap,\r\n"
    "\t\t\t\t\t\t\tdelegateMap = delegateMap,\r\n"
    "\t\t\t\t\t\t}\r\n"
    "\t\t\t\t\tend\r\n"
    "\r\n"
    "\t\t\t\t\tlocal tolua_orvel = _G.tolua_orvel\r\n"
    "\t\t\t\t\t_G.tolua_orvel.__event_func__ = function(tp)\r\n"
    "\t\t\t\t\t\tif tp == 2 then\r\n"
    "\t\t\t\t\t\t\tif tolua_orvel.LateUpdate then\r\n"
    "\t\t\t\t\t\t\t\ttolua_orvel.LateUpdate()\r\n"
    "\t\t\t\t\t\t\tend\r\n"
    "\t\t\t\t\t\telseif tp == 3 then\r\n"
    "\t\t\t\t\t\t\tif tolua_orvel.FixedUpdate then\r\n"
    "\t\t\t\t\t\t\t\ttolua_orvel.FixedUpdate()\r\n"
    "\t\t\t\t\t\t\tend\r\n"
    "\t\t\t\t\t\tend\r\n"
    "\t\t\t\t\tend\r\n"
    "\r\n"
    "\t\t\t\t\t_G.__tolua__collect__ = nil\r\n"
    "\t\t\t\t\t_G.__tolua__step_collect__ = nil\r\n"
    "\t\t\t\t\t_G.__tolua__objects_ref_info__ = nil\r\n"
    "\t\t\t\tend\r\n"
    "\t\t\t\t";

// Installs a platform_task table whose two functions accept any arguments, do nothing and return
// nothing. It replaces a table already there.
const char* const OrvelEngine::kPlatformTaskChunk =
    "\r\n"
    "\t\t\t\t_G.platform_task = \r\n"
    "\t\t\t\t{\r\n"
    "\t\t\t\t\tset_callback = function(...) end,\r\n"
    "\t\t\t\t\texecute = function(...) end,\r\n"
    "\t\t\t\t}\r\n"
    "\t\t\t\t";

}  // namespace orvel
