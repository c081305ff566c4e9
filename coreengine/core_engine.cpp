// The native core engine: owns one LuaJIT VM, boots it from bootstrap.xml and runs the scripts' frame
// function on request. It is a stand-alone shared library with a C interface, so it links nothing of
// orvel; log lines go to a handler the host installs, or to stderr.
//
// Scripts see one global table describing where they run:
//   core_engine = { os_type = "...", write_path = "...", readonly_path = "...", script_path = "...",
//                   pc_encrypt_config = <bool>, use_packet = <bool> }
// The engine itself reads the bootstrap file as plain XML; the encryption flag is only passed on.
#include <lua.hpp>
#include <pugixml.hpp>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

extern "C" {
typedef int (*passive_container_extend_func_t)(lua_State* L);
typedef void (*core_engine_log_handler_t)(int level, const char* text);
}

namespace {

enum Level { kInfo = 0, kWarning = 1, kError = 2 };

struct Engine {
  lua_State* L = nullptr;
  std::string frameFunction;
  core_engine_log_handler_t logHandler = nullptr;
};

Engine& engine() {
  static Engine e;
  return e;
}

void logLine(Level level, const std::string& text) {
  if (core_engine_log_handler_t handler = engine().logHandler) {
    handler(level, text.c_str());
    return;
  }
  static const char* const names[] = {"info", "warning", "error"};
  std::fprintf(stderr, "[core_engine] %s: %s\n", names[level], text.c_str());
}

std::string orEmpty(const char* s) { return s ? s : ""; }

// Message handler for every protected call: turns the error into text and appends the Lua traceback
// while the failing frames are still on the stack.
int tracebackHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  luaL_traceback(L, L, message, 1);
  return 1;
}

// Calls the function pushed below its `nargs` arguments, discarding results, under the traceback
// handler. On failure `error` holds the message with its traceback. Either way the stack is left as it
// was before the function was pushed.
bool protectedCall(lua_State* L, int nargs, std::string& error) {
  const int function = lua_gettop(L) - nargs;
  lua_pushcfunction(L, tracebackHandler);
  lua_insert(L, function);
  const int status = lua_pcall(L, nargs, 0, function);
  if (status == LUA_ERRERR) {
    // The handler raises nothing of its own: it could not run because the stack overflowed.
    error = "stack overflow (runaway recursion): error in error handling";
  } else if (status != LUA_OK) {
    const char* text = lua_tostring(L, -1);
    error = text ? text : "(unprintable error)";
  }
  lua_settop(L, function - 1);
  return status == LUA_OK;
}

struct Bootstrap {
  std::string path = "lua";
  std::string main = "main";
  std::string frame = "OnFrame";
};

bool readBootstrap(const std::filesystem::path& file, Bootstrap& out) {
  const std::string name = file.string();
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_file(file.c_str());
  if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error) {
    logLine(kError, "core_engine_init: cannot read bootstrap configuration " + name + ": " +
                        result.description());
    return false;
  }
  if (!result) {
    // snprintf, not std::to_string: libstdc++'s digit table is a unique symbol, and one of those makes
    // the library impossible to unload.
    char offset[32];
    std::snprintf(offset, sizeof offset, "%lld", static_cast<long long>(result.offset));
    logLine(kError, "core_engine_init: bootstrap configuration " + name + " is malformed: " +
                        result.description() + " at offset " + offset);
    return false;
  }
  const pugi::xml_node lua = doc.child("bootstrap").child("lua");
  if (!lua) {
    logLine(kError, "core_engine_init: bootstrap configuration " + name +
                        " has no <lua> element inside <bootstrap>");
    return false;
  }
  out.path = lua.attribute("path").as_string(out.path.c_str());
  out.main = lua.attribute("main").as_string(out.main.c_str());
  out.frame = lua.attribute("frame").as_string(out.frame.c_str());
  if (out.main.empty()) {
    logLine(kError, "core_engine_init: bootstrap configuration " + name + " names an empty main module");
    return false;
  }
  return true;
}

// Raw, so a strict-globals metatable installed by the scripts cannot raise outside a protected call.
void pushGlobal(lua_State* L, const std::string& name) {
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, LUA_GLOBALSINDEX);
}

void setField(lua_State* L, const char* key, const std::string& value) {
  lua_pushlstring(L, value.data(), value.size());
  lua_setfield(L, -2, key);
}

void setField(lua_State* L, const char* key, bool value) {
  lua_pushboolean(L, value ? 1 : 0);
  lua_setfield(L, -2, key);
}

// Puts the script folder first so the game's modules win over anything on LUA_PATH.
void prependPackagePath(lua_State* L, const std::string& scriptDir) {
  lua_getglobal(L, "package");
  const std::string prefix = scriptDir + "/?.lua;" + scriptDir + "/?/init.lua;";
  lua_getfield(L, -1, "path");
  const char* old = lua_tostring(L, -1);
  const std::string path = prefix + (old ? old : "");
  lua_pop(L, 1);
  setField(L, "path", path);
  lua_pop(L, 1);
}

int init(const char* os_type, int pc_encrypt_confg, const char* write_path, const char* readonly_path,
         const char* bootstrap_config, passive_container_extend_func_t callback, int use_packet) {
  Engine& e = engine();
  if (e.L) {
    logLine(kError, "core_engine_init: the engine is already running; call core_engine_destroy first");
    return 0;
  }
  const std::string readonlyPath = orEmpty(readonly_path);
  std::string configName = orEmpty(bootstrap_config);
  if (configName.empty()) configName = "bootstrap.xml";
  const std::filesystem::path configFile = std::filesystem::path(readonlyPath) / configName;

  Bootstrap boot;
  if (!readBootstrap(configFile, boot)) return 0;
  const std::string scriptDir = (std::filesystem::path(readonlyPath) / boot.path).lexically_normal().generic_string();

  // Owns the VM until the boot succeeds, so every failure leaves none behind.
  std::unique_ptr<lua_State, void (*)(lua_State*)> vm(luaL_newstate(), lua_close);
  lua_State* L = vm.get();
  if (!L) {
    logLine(kError, "core_engine_init: cannot create the Lua VM (out of memory)");
    return 0;
  }
  luaL_openlibs(L);
  prependPackagePath(L, scriptDir);

  lua_newtable(L);
  setField(L, "os_type", orEmpty(os_type));
  setField(L, "write_path", orEmpty(write_path));
  setField(L, "readonly_path", readonlyPath);
  setField(L, "script_path", scriptDir);
  setField(L, "pc_encrypt_config", pc_encrypt_confg != 0);
  setField(L, "use_packet", use_packet != 0);
  lua_setglobal(L, "core_engine");

  std::string error;
  // The callback has the lua_CFunction shape, so run it protected: a Lua error raised while the host
  // binds its classes fails the boot instead of reaching the panic handler.
  if (callback) {
    lua_pushcfunction(L, callback);
    if (!protectedCall(L, 0, error)) {
      logLine(kError, "core_engine_init: the host's extension callback failed: " + error);
      return 0;
    }
  }

  pushGlobal(L, "require");
  lua_pushlstring(L, boot.main.data(), boot.main.size());
  if (!protectedCall(L, 1, error)) {
    logLine(kError, "core_engine_init: main module '" + boot.main + "' from " + scriptDir + " failed: " + error);
    return 0;
  }
  lua_settop(L, 0);

  e.L = vm.release();
  e.frameFunction = boot.frame;
  logLine(kInfo, "core_engine: started '" + boot.main + "' from " + scriptDir + " (frame function '" +
                     boot.frame + "')");
  return 1;
}

void frame() {
  Engine& e = engine();
  lua_State* L = e.L;
  if (!L || e.frameFunction.empty()) return;
  const int top = lua_gettop(L);
  pushGlobal(L, e.frameFunction);
  // Only an absent function is skipped; any other value fails (and is logged) like a broken frame.
  if (lua_isnil(L, -1)) {
    lua_settop(L, top);
    return;
  }
  std::string error;
  if (!protectedCall(L, 0, error)) logLine(kError, "core_engine_on_frame_run: " + e.frameFunction + " failed: " + error);
  lua_settop(L, top);
}

void destroy() {
  Engine& e = engine();
  if (!e.L) return;
  lua_close(e.L);
  e.L = nullptr;
  e.frameFunction.clear();
  logLine(kInfo, "core_engine: destroyed");
}

// Nothing may unwind out through the C interface.
void reportException(const char* entry) {
  try {
    throw;
  } catch (const std::exception& ex) {
    logLine(kError, std::string(entry) + ": unexpected failure: " + ex.what());
  } catch (...) {
    logLine(kError, std::string(entry) + ": unexpected failure");
  }
}

}  // namespace

#define CORE_ENGINE_API extern "C" __attribute__((visibility("default")))

CORE_ENGINE_API int core_engine_init(const char* os_type, int pc_encrypt_confg, const char* write_path,
                                     const char* readonly_path, const char* bootstrap_config,
                                     passive_container_extend_func_t callback, int use_packet) {
  try {
    return init(os_type, pc_encrypt_confg, write_path, readonly_path, bootstrap_config, callback, use_packet);
  } catch (...) {
    reportException("core_engine_init");
    return 0;
  }
}

CORE_ENGINE_API void core_engine_on_frame_run(void) {
  try {
    frame();
  } catch (...) {
    reportException("core_engine_on_frame_run");
  }
}

CORE_ENGINE_API void core_engine_destroy(void) {
  try {
    destroy();
  } catch (...) {
    reportException("core_engine_destroy");
  }
}

CORE_ENGINE_API void core_engine_set_log_handler(core_engine_log_handler_t handler) { engine().logHandler = handler; }
