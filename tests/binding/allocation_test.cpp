// Every path on which the engine runs the scripts books what they allocate as their own: handler
// calls (with their arguments), function calls by name, chunks and the frames of script routines.
// The steady frame around them allocates nothing of its own.
#include "tests/support/counting_allocator.h"

#include "engine/core/allocation_count.h"
#include "tests/binding/binding_fixture.h"

namespace binding_test {
namespace {

using orvel::testing::allocationCount;

// Allocations made while `fn` runs: outside the scripts and the scripts' own.
struct Booked {
  long outside = 0;
  long scripts = 0;
};
template <class Fn>
Booked book(Fn&& fn) {
  const long total = allocationCount(), scripts = engine::counting::scriptAllocationCount();
  fn();
  const long scriptsNow = engine::counting::scriptAllocationCount();
  return {allocationCount() - total - (scriptsNow - scripts), scriptsNow - scripts};
}

class ScriptAllocations : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    probe = addProbe("probe", "p");
    // Assigning a list makes the component build strings: a native allocation the script asks for.
    run("function fill(n)\n"
        "  local names = {}\n"
        "  for i = 1, n do names[i] = 'a name long enough to live on the heap #' .. i end\n"
        "  p.names = names\n"
        "  return n\n"
        "end");
  }
  Probe* probe = nullptr;
};

TEST_F(ScriptAllocations, HandlerCallsAndCallsByNameBookWhatTheScriptAllocatesAsItsOwn) {
  run("p.onHit = function(n) return fill(n) end");
  int got = 0;
  Booked handler = book([&] { got = probe->onHit(4); });
  EXPECT_EQ(got, 4);
  EXPECT_EQ(probe->names.size(), 4u);
  EXPECT_EQ(handler.outside, 0);
  EXPECT_GE(handler.scripts, 4);

  std::shared_ptr<binding::LuaFunction> fill = lua_->getFunction("fill");
  ASSERT_NE(fill, nullptr);
  Booked byName = book([&] { fill->call(3); });
  EXPECT_EQ(probe->names.size(), 3u);
  EXPECT_EQ(byName.outside, 0);
  EXPECT_GE(byName.scripts, 3);

  Booked chunk = book([&] { run("fill(2)"); });
  EXPECT_EQ(probe->names.size(), 2u);
  EXPECT_GE(chunk.scripts, 2);
}

TEST_F(ScriptAllocations, ARoutineFramesAreTheScriptsOwnAndTheFrameAroundThemAllocatesNothing) {
  lua_->registerRoutineHost(probe);
  run("frames = 0\n"
      "engine.StartRoutine(function()\n"
      "  while true do\n"
      "    frames = frames + 1\n"
      "    fill(3)\n"
      "    engine.WaitFrame()\n"
      "  end\n"
      "end)");
  for (int i = 0; i < 3; ++i) world().step(1.0f / 60);
  Booked frames = book([&] {
    for (int i = 0; i < 50; ++i) world().step(1.0f / 60);
  });
  EXPECT_EQ(eval("frames"), "54");
  EXPECT_EQ(frames.outside, 0);
  EXPECT_GE(frames.scripts, 50 * 3);
}

}  // namespace
}  // namespace binding_test
