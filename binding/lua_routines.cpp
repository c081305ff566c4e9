// Frame routines started from scripts. A routine is a Lua coroutine driven by a C++ frame
// routine on the script host's component; the wait functions yield what to wait for.
//
//   engine.StartRoutine(function() engine.WaitForSeconds(1) print("later") end)
//   coroutine.start(fn) / coroutine.wait(s) / coroutine.step() / coroutine.stop(co)  (the same, by older names)
#include "binding/lua_internal.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace binding {

namespace {

// The numeric values cross the Lua boundary: yieldWait yields the kind as an integer and readYield
// casts it back, so coroutine.wait(1.5) travels as the pair (1, 1.5).
enum class LuaWait { Frame, Seconds, RealSeconds, EndOfFrame, Until };

// Registry key of a table with weak keys, so an entry does not keep a finished coroutine from
// being collected.
const char* const kRoutineIds = "orvel.routine.ids";  // coroutine -> routine id

// `seconds` is set only for the two timed kinds and `conditionRef` only for Until, where drive
// drops the registry ref once the wait is over.
struct Yielded {
  LuaWait kind = LuaWait::Frame;
  double seconds = 0;
  int conditionRef = LUA_NOREF;
};

// Reads what the coroutine yielded: (kind, value).
Yielded readYield(lua_State* co) {
  Yielded y;
  // A bare coroutine.yield() leaves nothing here, so the kind stays Frame and the routine resumes
  // a frame later.
  if (lua_gettop(co) >= 1 && lua_type(co, 1) == LUA_TNUMBER) y.kind = static_cast<LuaWait>(lua_tointeger(co, 1));
  if (y.kind == LuaWait::Seconds || y.kind == LuaWait::RealSeconds) y.seconds = lua_tonumber(co, 2);
  if (y.kind == LuaWait::Until && lua_isfunction(co, 2)) {
    lua_pushvalue(co, 2);
    // luaL_ref pops the copy and pins the condition function, which has to outlive the stack
    // clearing below.
    y.conditionRef = luaL_ref(co, LUA_REGISTRYINDEX);
  }
  lua_settop(co, 0);
  return y;
}

std::string coroutineTraceback(lua_State* L, lua_State* co) {
  std::string message = lua_tostring(co, -1) ? lua_tostring(co, -1)
                                              : std::string("(error object is a ") + luaL_typename(co, -1) + " value)";
  lua_getglobal(L, "debug");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "traceback");
    if (lua_isfunction(L, -1)) {
      lua_pushthread(co);
      lua_xmove(co, L, 1);
      lua_pushstring(L, message.c_str());
      lua_pushinteger(L, 0);
      if (lua_pcall(L, 3, 1, 0) == 0 && lua_isstring(L, -1)) message = lua_tostring(L, -1);
      lua_pop(L, 1);
    } else {
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  return message;
}

engine::Routine drive(std::shared_ptr<VmToken> token, int threadRef, int nargs) {
  while (token->alive) {
    lua_State* L = token->L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, threadRef);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    int status;
    {
      engine::counting::ScriptScope scripts;
      status = lua_resume(co, nargs);
    }
    nargs = 0;
    if (status == 0) break;
    if (status != LUA_YIELD) {
      engine::Log::exception(coroutineTraceback(L, co));
      break;
    }
    Yielded y = readYield(co);
    switch (y.kind) {
      case LuaWait::Frame: co_await engine::NextFrame{}; break;
      case LuaWait::EndOfFrame: co_await engine::WaitForEndOfFrame{}; break;
      case LuaWait::Seconds: co_await engine::WaitForSeconds{static_cast<float>(y.seconds)}; break;
      case LuaWait::RealSeconds: co_await engine::WaitForSecondsRealtime{static_cast<float>(y.seconds)}; break;
      case LuaWait::Until: {
        int ref = y.conditionRef;
        co_await engine::WaitUntil{[token, ref] {
          if (!token->alive) return true;
          engine::counting::ScriptScope scripts;
          lua_State* L = token->L;
          int base = lua_gettop(L);
          lua_pushcfunction(L, tracebackHandler);
          lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
          bool done = true;
          if (lua_pcall(L, 0, 1, base + 1) == 0) {
            done = lua_toboolean(L, -1) != 0;
          } else {
            engine::Log::exception(lua_tostring(L, -1) ? lua_tostring(L, -1) : "error in WaitUntil condition");
          }
          lua_settop(L, base);
          return done;
        }};
        if (token->alive) luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
        break;
      }
    }
  }
  if (token->alive) luaL_unref(token->L, LUA_REGISTRYINDEX, threadRef);
}

// Callers must return this result directly, as lua_yield requires. It yields two values, the kind
// and then the argument or nil, in the order readYield expects; a `valueIndex` of 0 means no
// argument.
int yieldWait(lua_State* L, LuaWait kind, int valueIndex) {
  if (lua_pushthread(L)) {  // true on the main thread: nothing to suspend
    lua_pop(L, 1);
    return luaL_error(L, "wait functions can only be called inside a routine (engine.StartRoutine)");
  }
  lua_pop(L, 1);
  lua_pushinteger(L, static_cast<int>(kind));
  if (valueIndex) {
    lua_pushvalue(L, valueIndex);
  } else {
    lua_pushnil(L);
  }
  return lua_yield(L, 2);
}

int startRoutine(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  LuaState& state = stateOf(L);
  engine::Component* host = state.routineHost();
  if (!host) return luaL_error(L, "engine.StartRoutine: the script host is not running");
  // StartRoutine(fn, 5, 6) has a top of 3, so nargs is 2; fn and both arguments, three values,
  // move to the new thread as lua_resume expects them.
  int nargs = lua_gettop(L) - 1;
  lua_State* co = lua_newthread(L);
  lua_pushvalue(L, 1);
  for (int i = 2; i <= nargs + 1; ++i) lua_pushvalue(L, i);
  lua_xmove(L, co, nargs + 1);
  // luaL_ref pops what it stores, so a copy is pinned and the original stays on the stack as the
  // return value.
  lua_pushvalue(L, -1);  // the thread
  int threadRef = luaL_ref(L, LUA_REGISTRYINDEX);
  engine::RoutineHandle handle = host->StartRoutine(drive(state.counters().token, threadRef, nargs));
  // Remember the routine by its coroutine so coroutine.stop(co) finds it.
  lua_getfield(L, LUA_REGISTRYINDEX, kRoutineIds);
  lua_pushvalue(L, -2);
  lua_pushnumber(L, static_cast<lua_Number>(handle.id));
  lua_rawset(L, -3);
  lua_pop(L, 1);
  return 1;  // the coroutine is the handle
}

int stopRoutine(lua_State* L) {
  if (lua_isnil(L, 1)) return 0;
  lua_getfield(L, LUA_REGISTRYINDEX, kRoutineIds);
  lua_pushvalue(L, 1);
  lua_rawget(L, -2);
  // A coroutine that was never registered by startRoutine has no id here, and stopping it does
  // nothing.
  if (lua_isnumber(L, -1)) {
    engine::World::current().stopRoutine(engine::RoutineHandle{static_cast<uint64_t>(lua_tonumber(L, -1))});
  }
  lua_pop(L, 2);
  return 0;
}

int routineRunning(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kRoutineIds);
  lua_pushvalue(L, 1);
  lua_rawget(L, -2);
  bool running = lua_isnumber(L, -1) &&
                 engine::World::current().routineRunning(engine::RoutineHandle{static_cast<uint64_t>(lua_tonumber(L, -1))});
  lua_pop(L, 2);
  lua_pushboolean(L, running);
  return 1;
}

int waitFrame(lua_State* L) { return yieldWait(L, LuaWait::Frame, 0); }
int waitEndOfFrame(lua_State* L) { return yieldWait(L, LuaWait::EndOfFrame, 0); }
int waitSeconds(lua_State* L) {
  luaL_checknumber(L, 1);
  return yieldWait(L, LuaWait::Seconds, 1);
}
int waitRealSeconds(lua_State* L) {
  luaL_checknumber(L, 1);
  return yieldWait(L, LuaWait::RealSeconds, 1);
}
int waitUntil(lua_State* L) {
  luaL_checktype(L, 1, LUA_TFUNCTION);
  return yieldWait(L, LuaWait::Until, 1);
}

}  // namespace

// The Lua libraries must be open before this runs: without a global coroutine table the older
// names are skipped silently.
void bindRoutines(lua_State* L) {
  lua_newtable(L);
  lua_newtable(L);
  lua_pushstring(L, "k");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kRoutineIds);

  static const luaL_Reg engineFns[] = {{"StartRoutine", startRoutine},
                                       {"StopRoutine", stopRoutine},
                                       {"IsRoutineRunning", routineRunning},
                                       {"WaitFrame", waitFrame},
                                       {"WaitForEndOfFrame", waitEndOfFrame},
                                       {"WaitForSeconds", waitSeconds},
                                       {"WaitForSecondsRealtime", waitRealSeconds},
                                       {"WaitUntil", waitUntil},
                                       {nullptr, nullptr}};
  lua_getglobal(L, "engine");
  // An existing engine table is extended, so whatever was bound there earlier survives.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "engine");
  }
  for (const luaL_Reg* r = engineFns; r->name; ++r) {
    lua_pushcfunction(L, r->func);
    lua_setfield(L, -2, r->name);
  }
  lua_pop(L, 1);

  lua_getglobal(L, "coroutine");
  if (lua_istable(L, -1)) {
    static const luaL_Reg coFns[] = {{"start", startRoutine}, {"stop", stopRoutine}, {"wait", waitSeconds},
                                     {"step", waitFrame},      {nullptr, nullptr}};
    for (const luaL_Reg* r = coFns; r->name; ++r) {
      lua_pushcfunction(L, r->func);
      lua_setfield(L, -2, r->name);
    }
  }
  lua_pop(L, 1);
}

}  // namespace binding
