// A steady-state frame must not touch the heap: counted through the global allocator.
#include "tests/support/counting_allocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"


namespace {

// The three callbacks share one counter, so n grows by more than one per step.
struct Ticker : engine::Behaviour {
  int n = 0;
  void update() override { ++n; }
  void lateUpdate() override { ++n; }
  void fixedUpdate() override { ++n; }
};

engine::Routine tick(int& n) {
  while (true) {
    ++n;
    co_await engine::NextFrame{};
  }
}

TEST(AllocationTest, SteadyStateFrameDoesNotAllocate) {
  engine::World world;
  int routineTicks = 0;
  Ticker* first = nullptr;
  for (int i = 0; i < 50; ++i) {
    auto* t = world.createObject("o")->addComponent<Ticker>();
    if (!first) first = t;
  }
  first->StartRoutine(tick(routineTicks));
  for (int i = 0; i < 3; ++i) world.step(1.0f / 60);  // warm up: starts, list merges

  // Read after the warm-up, so only the 100 steps below are counted.
  long before = orvel::testing::allocationCount();
  for (int i = 0; i < 100; ++i) world.step(1.0f / 60);
  EXPECT_EQ(orvel::testing::allocationCount() - before, 0);
  EXPECT_GT(first->n, 200);
  // One pass when the routine starts, up to its first co_await, then one for each step: 1 + 3 +
  // 100 = 104.
  EXPECT_EQ(routineTicks, 104);
}

}  // namespace
