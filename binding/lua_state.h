#pragma once
// The binding layer's VM wrapper: binds the reflection registry into a Lua state that the native
// core engine owns, runs chunks, looks up and calls functions, and keeps the counts of what the
// VM holds of the host.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

namespace engine {
class Component;
}

namespace binding {

// A Lua error on the calling path; the message carries the Lua traceback.
class LuaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LuaState;

// A reference to a Lua function held in the registry. Main thread only.
class LuaFunction {
 public:
  LuaFunction(LuaState* owner, int ref);
  ~LuaFunction();
  LuaFunction(const LuaFunction&) = delete;
  LuaFunction& operator=(const LuaFunction&) = delete;

  // Calls with integer arguments; results are ignored. A Lua error throws LuaException.
  void call();
  void call(int a);
  void call(int a, int b);
  void Dispose();
  bool IsAlive() const;
  int ref() const { return ref_; }
  // Pushes the function on the owner's stack (nothing when disposed).
  bool push() const;

 private:
  void invoke(int nargs, const int* args);
  LuaState* owner_;
  int ref_;
};

struct RefInfo {
  int objects = 0;       // host objects the VM holds
  int functions = 0;     // cached script functions
  int functionRefs = 0;  // script function references
  int delegates = 0;     // handlers made from script functions
};

class LuaState {
 public:
  // Wraps an existing state; does not create or close a VM.
  explicit LuaState(lua_State* L);
  ~LuaState();
  LuaState(const LuaState&) = delete;
  LuaState& operator=(const LuaState&) = delete;

  lua_State* L() const { return L_; }
  // The VM was closed under the wrapper: references and handlers stop touching it.
  void markClosed();
  // The wrapper bound to a state, or null.
  static LuaState* from(lua_State* L);

  // Every class of the reflection registry, under its namespaces.
  void bindAll();
  // Lets Lua functions travel wherever the host takes a handler.
  void initDelegates();
  // Script-started frame routines run on this component.
  void registerRoutineHost(engine::Component* host);
  engine::Component* routineHost() const;

  void beginModule(const char* name);  // null: the global table
  void regFunction(const char* name, lua_CFunction fn);
  void endModule();

  // Opens the base libraries.
  void start();

  // Runs a chunk; a load or run error throws LuaException with the traceback.
  void doString(std::string_view chunk, const std::string& chunkName);
  // Logs an error when the stack is not where it was at the last check.
  void checkTop();

  // A global function by dotted path ("tolua_orvel.__event_func__"); logs a miss and returns null.
  std::shared_ptr<LuaFunction> getFunction(std::string_view dottedPath, bool logMiss = true);

  // The release pass: disposes references queued for release and sweeps the object cache.
  void collect();
  // One bounded step of the same.
  void stepCollect();
  RefInfo refInfo() const;

  // Internal: bookkeeping for the counts and the release queue.
  struct Counters;
  Counters& counters();

 private:
  void releaseQueued(const std::vector<int>& refs);
  lua_State* L_;
  int top_ = 0;
  int moduleDepth_ = 0;
  std::unique_ptr<Counters> counters_;
};

}  // namespace binding
