// What the VM holds of the host: boxed objects, cached functions, function references and handlers,
// and the release pass that frees what other threads let go of.
#include <thread>

#include "tests/binding/binding_fixture.h"

namespace binding_test {
namespace {

using References = BindingTest;

// The baseline is taken after a full collection and a release pass, so garbage left from setup
// cannot distort the later differences. It already includes what the global p holds.
TEST_F(References, ObjectCountFollowsWhatTheScriptHolds) {
  addProbe("probe", "p");
  run("collectgarbage()");
  lua_->collect();
  const int base = lua_->refInfo().objects;

  run("held = {} for i = 1, 3 do held[i] = engine.SceneObject.New('held' .. i) end");
  EXPECT_EQ(lua_->refInfo().objects, base + 3);
  // One userdata per object: pushing it again holds nothing more.
  run("again = engine.SceneObject.Find('held2') same = rawequal(again, held[2])");
  // rawequal skips any __eq metamethod, so true means the very same userdata and not just two
  // boxes around one object.
  EXPECT_EQ(eval("same"), "true");
  EXPECT_EQ(lua_->refInfo().objects, base + 3);

  run("held, again = nil, nil collectgarbage()");
  lua_->collect();
  EXPECT_EQ(lua_->refInfo().objects, base);
}

// A looked-up function and a handler have counters of their own but share functionRefs: named adds
// one, and the function assigned to onHit makes it two.
TEST_F(References, FunctionsAndHandlersAreCounted) {
  Probe* probe = addProbe("probe", "p");
  const binding::RefInfo base = lua_->refInfo();

  run("function named() end");
  auto fn = lua_->getFunction("named");
  ASSERT_NE(fn, nullptr);
  EXPECT_EQ(lua_->getFunction("named"), fn) << "cached";
  EXPECT_EQ(lua_->refInfo().functions, base.functions + 1);
  EXPECT_EQ(lua_->refInfo().functionRefs, base.functionRefs + 1);

  run("p.onHit = function(x) return x end");
  EXPECT_EQ(lua_->refInfo().delegates, base.delegates + 1);
  EXPECT_EQ(lua_->refInfo().functionRefs, base.functionRefs + 2);

  // The handler is dropped, the function disposed and its last pointer reset before collect runs,
  // so all three counters can return to the baseline. Between Dispose and reset the wrapper still
  // exists but reports itself dead.
  probe->onHit = nullptr;
  fn->Dispose();
  EXPECT_FALSE(fn->IsAlive());
  fn.reset();
  lua_->collect();
  const binding::RefInfo after = lua_->refInfo();
  EXPECT_EQ(after.functions, base.functions);
  EXPECT_EQ(after.functionRefs, base.functionRefs);
  EXPECT_EQ(after.delegates, base.delegates);

  engine::LogCapture log;
  EXPECT_EQ(lua_->getFunction("no.such.function"), nullptr);
  EXPECT_TRUE(log.contains("no.such.function"));
  // Passing false turns off the log line for a failed lookup; the result is null either way.
  EXPECT_EQ(lua_->getFunction("quiet.miss", false), nullptr);
  EXPECT_FALSE(log.contains("quiet.miss"));
}

// The registry slot of `ref` still holds a function.
bool holdsFunction(lua_State* L, int ref) {
  // rawgeti pushes a value whatever the slot holds, so the pop is needed in both cases. A slot
  // freed with luaL_unref can hold a free-list number, which is why the test is for a function and
  // not for nil.
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  const bool fn = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return fn;
}

// The global worker_handler keeps the function itself alive throughout, so a change in the slot
// comes from releasing the reference and not from garbage collection.
TEST_F(References, AHandlerReleasedOnAWorkerThreadWaitsForTheReleasePass) {
  run("function worker_handler() end");
  lua_getglobal(L_, "worker_handler");
  engine::meta::Value handler = binding::readAny(L_, -1);
  lua_pop(L_, 1);
  auto* luaHandler = dynamic_cast<binding::LuaHandler*>(handler.as<std::shared_ptr<engine::meta::HandlerAccess>>()->get());
  ASSERT_NE(luaHandler, nullptr);
  // Copied as a number while the handler exists; luaHandler dangles once the worker has dropped
  // the value.
  const int ref = luaHandler->ref();
  const binding::RefInfo held = lua_->refInfo();

  // Moving the value makes the worker its last owner, so the handler is destroyed on that thread.
  // The join guarantees that this has happened before the checks.
  std::thread([value = std::move(handler)]() mutable { value = engine::meta::Value(); }).join();

  // The reference is still in the VM until the main thread's release pass.
  EXPECT_TRUE(holdsFunction(L_, ref));
  EXPECT_EQ(lua_->refInfo().functionRefs, held.functionRefs) << "counted until it is really released";
  // The two counters part here: delegates drops as soon as the handler is destroyed, functionRefs
  // only when collect frees the slot.
  EXPECT_EQ(lua_->refInfo().delegates, held.delegates - 1);

  lua_->collect();
  EXPECT_FALSE(holdsFunction(L_, ref));
  EXPECT_EQ(lua_->refInfo().functionRefs, held.functionRefs - 1);
}

// Two references are queued so that a single stepCollect has to release both, not just the first.
// Their slot numbers are saved before the handlers are moved to the worker and cleared there.
TEST_F(References, StepCollectReleasesQueuedReferencesToo) {
  run("function a() end function b() end");
  std::vector<engine::meta::Value> handlers;
  std::vector<int> refs;
  for (const char* name : {"a", "b"}) {
    lua_getglobal(L_, name);
    handlers.push_back(binding::readAny(L_, -1));
    lua_pop(L_, 1);
    refs.push_back(dynamic_cast<binding::LuaHandler*>(
                       handlers.back().as<std::shared_ptr<engine::meta::HandlerAccess>>()->get())
                       ->ref());
  }
  std::thread([moved = std::move(handlers)]() mutable { moved.clear(); }).join();
  EXPECT_TRUE(holdsFunction(L_, refs[0]));
  lua_->stepCollect();
  EXPECT_FALSE(holdsFunction(L_, refs[0]));
  EXPECT_FALSE(holdsFunction(L_, refs[1]));
}

}  // namespace
}  // namespace binding_test
