// A steady-state frame must not touch the heap: counted through the global allocator.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/world.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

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

  long before = g_allocations.load();
  for (int i = 0; i < 100; ++i) world.step(1.0f / 60);
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_GT(first->n, 200);
  EXPECT_EQ(routineTicks, 104);
}

}  // namespace
