#pragma once
// Shared between the binding layer's files: the userdata layout, conversions between Lua and
// reflection values, and the bookkeeping behind the VM's counts.
#include <lua.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "binding/lua_state.h"
#include "engine/core/allocation_count.h"
#include "engine/meta/class.h"
#include "engine/meta/lua_thunk.h"
#include "engine/meta/value.h"

namespace binding {

// Every host value a script holds is one of these userdata.
using Box = engine::meta::lua::Box;

// Shared by a LuaState and every handler made from one of its functions, so that a handler
// outliving the VM never touches it.
struct VmToken {
  lua_State* L = nullptr;
  bool alive = true;
  std::thread::id mainThread;
  std::mutex mutex;
  std::vector<int> releaseQueue;  // registry refs dropped off the main thread
  int delegates = 0;
  int functionRefs = 0;
};

struct LuaState::Counters {
  std::shared_ptr<VmToken> token;
  int objects = 0;  // boxed host objects alive in the VM
  std::unordered_map<std::string, std::weak_ptr<LuaFunction>> functionCache;
  engine::Ref<engine::Component> routineHost;
};

// Releases a registry ref now on the main thread, or queues it for the next release pass.
void releaseRef(const std::shared_ptr<VmToken>& token, int ref);

// A Lua function turned into a host handler.
class LuaHandler final : public engine::meta::HandlerAccess {
 public:
  LuaHandler(std::shared_ptr<VmToken> token, int ref);
  ~LuaHandler() override;
  bool call(std::span<const engine::meta::Value> args, engine::meta::Value* result, std::string* error) override;
  bool same(const engine::meta::HandlerAccess& other) const override;
  bool alive() const override { return token_->alive; }
  int ref() const { return ref_; }
  const std::shared_ptr<VmToken>& token() const { return token_; }

 private:
  std::shared_ptr<VmToken> token_;
  int ref_;
};

// A Lua value kept for the host (a table passed where any value is accepted).
class LuaScriptValue final : public engine::meta::ScriptAccess {
 public:
  LuaScriptValue(std::shared_ptr<VmToken> token, int ref) : token_(std::move(token)), ref_(ref) {}
  ~LuaScriptValue() override { releaseRef(token_, ref_); }
  std::string describe() const override { return "script value"; }
  int ref() const { return ref_; }
  const std::shared_ptr<VmToken>& token() const { return token_; }

 private:
  std::shared_ptr<VmToken> token_;
  int ref_;
};

LuaState& stateOf(lua_State* L);

// Pushes a value; engine objects reuse one userdata per object while the VM holds it.
void push(lua_State* L, const engine::meta::Value& value);
// Reads the value at `index` as `type` wants it; false with `error` ("expected number, got string").
bool read(lua_State* L, int index, const engine::meta::TypeDesc& type, engine::meta::Value& out, std::string& error);
// Reads any value without a wanted type.
engine::meta::Value readAny(lua_State* L, int index);
// The box at `index`, or null when it is not one of ours.
Box* toBox(lua_State* L, int index);
std::string luaTypeName(lua_State* L, int index);

// Class tables and metatables.
void bindClasses(lua_State* L);
void pushClassTable(lua_State* L, const engine::meta::Class* cls);

// Script frame routines: engine.StartRoutine and the tolua-style coroutine helpers.
void bindRoutines(lua_State* L);

// Raises a Lua error with `message`; never returns. Safe to call outside any C++ catch scope.
[[noreturn]] void raise(lua_State* L, const std::string& message);

// "<message>\n<traceback>" for the error at the top of the stack.
int tracebackHandler(lua_State* L);

}  // namespace binding
