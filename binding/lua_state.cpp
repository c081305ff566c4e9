#include "binding/lua_state.h"

#include <cassert>

#include "binding/lua_internal.h"
#include "engine/core/component.h"
#include "engine/core/log.h"

namespace binding {

namespace {
// Registry slot holding the LuaState pointer. Coroutines share the registry with their main
// thread, so LuaState::from works from either.
const char* const kStateKey = "orvel.binding.state";
}

// Gives up one counted ref. With a dead VM only the count changes; on the main thread the slot is
// freed now; on another thread the count stays up until the queue is drained.
void releaseRef(const std::shared_ptr<VmToken>& token, int ref) {
  if (!token || ref == LUA_NOREF || ref == LUA_REFNIL) return;
  std::lock_guard lock(token->mutex);
  if (!token->alive) {
    token->functionRefs--;
    return;
  }
  if (std::this_thread::get_id() == token->mainThread) {
    luaL_unref(token->L, LUA_REGISTRYINDEX, ref);
    token->functionRefs--;
  } else {
    // Still held by the VM until the release pass drops it.
    token->releaseQueue.push_back(ref);
  }
}

// The message of a failed protected call. Our message handler raises nothing of its own, so a
// failure to run it (LUA_ERRERR) means the stack overflowed with no room left for the handler.
static std::string callError(lua_State* L, int rc) {
  if (rc == LUA_ERRERR) return "stack overflow (runaway recursion): error in error handling";
  const char* text = lua_tostring(L, -1);
  return text ? text : "unknown Lua error";
}

// Message handler for lua_pcall: it runs before the stack unwinds, which is why the trace can
// still show the failing frames. Index 1 is the error object, which need not be a string.
int tracebackHandler(lua_State* L) {
  const char* message = lua_tostring(L, 1);
  if (!message) {
    // The converted string is left on the stack, which keeps `message` valid while the trace is
    // built.
    if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
      message = lua_tostring(L, -1);
    } else {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
  }
  // Build "<message>\n<traceback>" with debug.traceback when it is there.
  lua_getglobal(L, "debug");
  if (lua_istable(L, -1)) {
    lua_getfield(L, -1, "traceback");
    if (lua_isfunction(L, -1)) {
      lua_pushstring(L, message);
      // Level 2 starts the trace past this handler, at the function that raised the error.
      lua_pushinteger(L, 2);
      lua_call(L, 2, 1);
      return 1;
    }
  }
  lua_pushstring(L, message);
  return 1;
}

[[noreturn]] void raise(lua_State* L, const std::string& message) {
  lua_pushlstring(L, message.data(), message.size());
  lua_error(L);
  // Needed to satisfy [[noreturn]], since lua_error is declared as returning int.
  std::abort();  // lua_error does not return
}

// ---- LuaFunction ----

LuaFunction::LuaFunction(LuaState* owner, int ref) : owner_(owner), ref_(ref) {
  // Takes over a ref the caller already made. The count raised here comes down again through
  // releaseRef or the release queue.
  std::lock_guard lock(owner_->counters().token->mutex);
  owner_->counters().token->functionRefs++;
}

LuaFunction::~LuaFunction() { Dispose(); }

// May be called repeatedly: LUA_NOREF marks the ref as given up, so the destructor cannot release
// it twice.
void LuaFunction::Dispose() {
  if (ref_ == LUA_NOREF) return;
  releaseRef(owner_->counters().token, ref_);
  ref_ = LUA_NOREF;
}

bool LuaFunction::IsAlive() const { return ref_ != LUA_NOREF && owner_->counters().token->alive; }

bool LuaFunction::push() const {
  if (!IsAlive()) return false;
  lua_rawgeti(owner_->L(), LUA_REGISTRYINDEX, ref_);
  return true;
}

void LuaFunction::invoke(int nargs, const int* args) {
  lua_State* L = owner_->L();
  if (!IsAlive()) return;
  engine::counting::ScriptScope scripts;
  int base = lua_gettop(L);
  lua_pushcfunction(L, tracebackHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  for (int i = 0; i < nargs; ++i) lua_pushinteger(L, args[i]);
  int rc = lua_pcall(L, nargs, 0, base + 1);
  if (rc != 0) {
    std::string message = callError(L, rc);
    lua_settop(L, base);
    throw LuaException(message);
  }
  lua_settop(L, base);
}

void LuaFunction::call() { invoke(0, nullptr); }

void LuaFunction::call(int a) { invoke(1, &a); }

void LuaFunction::call(int a, int b) {
  int args[2] = {a, b};
  invoke(2, args);
}

// ---- LuaState ----

LuaState::LuaState(lua_State* L) : L_(L), counters_(std::make_unique<Counters>()) {
  counters_->token = std::make_shared<VmToken>();
  counters_->token->L = L;
  // The constructing thread becomes the main thread, the only one on which releaseRef touches the
  // VM directly.
  counters_->token->mainThread = std::this_thread::get_id();
  lua_pushlightuserdata(L, this);
  lua_setfield(L, LUA_REGISTRYINDEX, kStateKey);
  top_ = lua_gettop(L);
}

LuaState::~LuaState() {
  // The VM may already be closed: nothing here touches it.
  std::lock_guard lock(counters_->token->mutex);
  // Handlers share this token, so they see the change even though they outlive the LuaState.
  counters_->token->alive = false;
  counters_->token->releaseQueue.clear();
}

void LuaState::markClosed() {
  std::lock_guard lock(counters_->token->mutex);
  counters_->token->alive = false;
  counters_->token->releaseQueue.clear();
}

LuaState* LuaState::from(lua_State* L) {
  lua_getfield(L, LUA_REGISTRYINDEX, kStateKey);
  // Without a registered wrapper the slot is nil and lua_touserdata gives null.
  auto* state = static_cast<LuaState*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  return state;
}

LuaState& stateOf(lua_State* L) {
  LuaState* state = LuaState::from(L);
  assert(state);
  return *state;
}

LuaState::Counters& LuaState::counters() { return *counters_; }

void LuaState::bindAll() { bindClasses(L_); }

void LuaState::initDelegates() {
  // Functions become handlers wherever a handler is read (see read()); the routine helpers
  // are what remains to install.
  bindRoutines(L_);
}

void LuaState::registerRoutineHost(engine::Component* host) { counters_->routineHost = host; }

engine::Component* LuaState::routineHost() const { return counters_->routineHost.get(); }

// Leaves the module table on the stack for regFunction to write into; each call needs a matching
// endModule to pop it.
void LuaState::beginModule(const char* name) {
  if (name) {
    lua_getglobal(L_, name);
    if (!lua_istable(L_, -1)) {
      lua_pop(L_, 1);
      lua_newtable(L_);
      lua_pushvalue(L_, -1);
      lua_setglobal(L_, name);
    }
  } else {
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
  }
  moduleDepth_++;
}

void LuaState::regFunction(const char* name, lua_CFunction fn) {
  // Outside a module the value under the function would be some unrelated stack entry, so nothing
  // is stored.
  if (moduleDepth_ == 0) {
    engine::Log::error(std::string("regFunction outside a module: ") + name);
    return;
  }
  lua_pushcfunction(L_, fn);
  lua_setfield(L_, -2, name);
}

void LuaState::endModule() {
  if (moduleDepth_ == 0) return;
  lua_pop(L_, 1);
  moduleDepth_--;
}

void LuaState::start() {
  // The core engine may have opened them already; reopening would reset package.path.
  lua_getglobal(L_, "package");
  bool open = lua_istable(L_, -1);
  lua_pop(L_, 1);
  if (!open) luaL_openlibs(L_);
  // Sets the height that checkTop compares against from here on.
  top_ = lua_gettop(L_);
}

void LuaState::doString(std::string_view chunk, const std::string& chunkName) {
  engine::counting::ScriptScope scripts;
  int base = lua_gettop(L_);
  lua_pushcfunction(L_, tracebackHandler);
  int rc = luaL_loadbuffer(L_, chunk.data(), chunk.size(), chunkName.c_str());
  if (rc == 0) rc = lua_pcall(L_, 0, 0, base + 1);
  if (rc != 0) {
    std::string message = callError(L_, rc);
    lua_settop(L_, base);
    throw LuaException(message);
  }
  lua_settop(L_, base);
}

void LuaState::checkTop() {
  int top = lua_gettop(L_);
  if (top != top_) {
    engine::Log::error("Lua stack top is " + std::to_string(top) + ", expected " + std::to_string(top_));
    // Restores the expected height, so one imbalance is reported once and not on every later
    // check.
    lua_settop(L_, top_);
  }
}

// Walks the globals one name at a time: for "a.b.c" `begin` goes 0, 2, 4, and each step replaces
// the parent table with the field found. While a caller holds a cached result, the same function
// comes back even if the global has since been reassigned.
std::shared_ptr<LuaFunction> LuaState::getFunction(std::string_view dottedPath, bool logMiss) {
  std::string key(dottedPath);
  auto cached = counters_->functionCache.find(key);
  if (cached != counters_->functionCache.end()) {
    if (auto fn = cached->second.lock(); fn && fn->IsAlive()) return fn;
    counters_->functionCache.erase(cached);
  }
  int base = lua_gettop(L_);
  lua_pushvalue(L_, LUA_GLOBALSINDEX);
  size_t begin = 0;
  while (true) {
    size_t dot = key.find('.', begin);
    std::string part = key.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
    if (!lua_istable(L_, -1)) {
      lua_settop(L_, base);
      if (logMiss) engine::Log::error("Lua function " + key + " not exists");
      return nullptr;
    }
    lua_getfield(L_, -1, part.c_str());
    lua_remove(L_, -2);
    if (dot == std::string::npos) break;
    begin = dot + 1;
  }
  if (!lua_isfunction(L_, -1)) {
    lua_settop(L_, base);
    if (logMiss) engine::Log::error("Lua function " + key + " not exists");
    return nullptr;
  }
  int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
  lua_settop(L_, base);
  auto fn = std::make_shared<LuaFunction>(this, ref);
  // The cache keeps a weak pointer, so the function is released when its last caller lets go.
  counters_->functionCache[key] = fn;
  return fn;
}

// Expects refs already taken off the queue, and must run on the main thread because it calls into
// Lua.
void LuaState::releaseQueued(const std::vector<int>& refs) {
  for (int ref : refs) luaL_unref(L_, LUA_REGISTRYINDEX, ref);
  std::lock_guard lock(counters_->token->mutex);
  counters_->token->functionRefs -= static_cast<int>(refs.size());
}

void LuaState::collect() {
  std::vector<int> queued;
  {
    std::lock_guard lock(counters_->token->mutex);
    queued.swap(counters_->token->releaseQueue);
  }
  // Refs go before the full collection, so functions they alone kept alive can be reclaimed in the
  // same pass.
  releaseQueued(queued);
  for (auto it = counters_->functionCache.begin(); it != counters_->functionCache.end();) {
    it = it->second.expired() ? counters_->functionCache.erase(it) : std::next(it);
  }
  lua_gc(L_, LUA_GCCOLLECT, 0);
}

void LuaState::stepCollect() {
  // A bounded amount of work: a few queued releases and one incremental GC step.
  constexpr size_t kPerStep = 64;
  std::vector<int> queued;
  {
    std::lock_guard lock(counters_->token->mutex);
    auto& q = counters_->token->releaseQueue;
    // With 100 refs queued, this call takes the oldest 64 and the next takes the remaining 36.
    size_t n = std::min(kPerStep, q.size());
    queued.assign(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
    q.erase(q.begin(), q.begin() + static_cast<std::ptrdiff_t>(n));
  }
  releaseQueued(queued);
  lua_gc(L_, LUA_GCSTEP, 0);
}

RefInfo LuaState::refInfo() const {
  RefInfo info;
  info.objects = counters_->objects;
  int live = 0;
  // Expired entries stay in the cache until collect runs, so only live ones are counted.
  for (const auto& [name, fn] : counters_->functionCache) live += !fn.expired();
  info.functions = live;
  std::lock_guard lock(counters_->token->mutex);
  info.functionRefs = counters_->token->functionRefs;
  info.delegates = counters_->token->delegates;
  return info;
}

// ---- handlers ----

LuaHandler::LuaHandler(std::shared_ptr<VmToken> token, int ref) : token_(std::move(token)), ref_(ref) {
  std::lock_guard lock(token_->mutex);
  token_->delegates++;
  token_->functionRefs++;
}

LuaHandler::~LuaHandler() {
  {
    // The inner scope frees the mutex before releaseRef locks it again; std::mutex is not
    // recursive, so holding it would deadlock.
    std::lock_guard lock(token_->mutex);
    token_->delegates--;
  }
  releaseRef(token_, ref_);
}

// Compares the functions behind the refs, because one function stored twice has two different ref
// numbers.
bool LuaHandler::same(const engine::meta::HandlerAccess& other) const {
  auto* o = dynamic_cast<const LuaHandler*>(&other);
  if (!o || o->token_ != token_ || !token_->alive) return false;
  lua_State* L = token_->L;
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  lua_rawgeti(L, LUA_REGISTRYINDEX, o->ref_);
  bool equal = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  return equal;
}

bool LuaHandler::call(std::span<const engine::meta::Value> args, engine::meta::Value* result, std::string* error) {
  if (!token_->alive) {
    if (error) *error = "the script VM is gone";
    return false;
  }
  engine::counting::ScriptScope scripts;
  lua_State* L = token_->L;
  int base = lua_gettop(L);
  lua_pushcfunction(L, tracebackHandler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
  for (const auto& a : args) push(L, a);
  int rc = lua_pcall(L, static_cast<int>(args.size()), result ? 1 : 0, base + 1);
  if (rc != 0) {
    if (error) *error = callError(L, rc);
    lua_settop(L, base);
    return false;
  }
  if (result) *result = readAny(L, -1);
  lua_settop(L, base);
  return true;
}

}  // namespace binding
