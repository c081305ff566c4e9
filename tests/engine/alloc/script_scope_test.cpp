// What the counting allocator books as the scripts' own: allocations of the thread that runs
// inside a ScriptScope, nested scopes included; nothing before or after, nothing of other threads.
// The counting allocator is installed by allocation_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>
#include <vector>

#include "engine/core/allocation_count.h"

namespace {

using engine::counting::allocationCount;
using engine::counting::ScriptScope;
using engine::counting::scriptAllocationCount;

// Allocations kept until the end of the test, so that none can be optimised away.
class Held {
 public:
  Held() { blocks_.reserve(64); }
  ~Held() {
    for (void* p : blocks_) ::operator delete(p);
  }
  void allocate(int n = 1) {
    for (int i = 0; i < n; ++i) blocks_.push_back(::operator new(32));
  }

 private:
  std::vector<void*> blocks_;
};

TEST(ScriptScopeTest, AllocationsInsideScopesAreTheScriptsOwnAndNestedScopesCountOnce) {
  Held held;
  const long total = allocationCount(), scripts = scriptAllocationCount();
  held.allocate(2);
  {
    ScriptScope scope;
    EXPECT_TRUE(engine::counting::inScript());
    held.allocate(3);
    {
      ScriptScope nested;
      held.allocate(4);
    }
    EXPECT_TRUE(engine::counting::inScript()) << "the outer scope is still open";
    held.allocate(1);
  }
  EXPECT_FALSE(engine::counting::inScript());
  held.allocate(5);
  EXPECT_EQ(allocationCount() - total, 15);
  EXPECT_EQ(scriptAllocationCount() - scripts, 8);
}

TEST(ScriptScopeTest, OtherThreadsAllocateOutsideTheScriptsWhileTheMainThreadRunsThem) {
  Held mine, theirs;
  std::atomic<int> stage{0};
  std::thread worker([&] {
    while (stage.load() != 1) std::this_thread::yield();
    theirs.allocate(10);
    stage.store(2);
  });
  const long total = allocationCount(), scripts = scriptAllocationCount();
  {
    ScriptScope scope;
    mine.allocate(3);
    stage.store(1);
    while (stage.load() != 2) std::this_thread::yield();
  }
  worker.join();
  EXPECT_EQ(scriptAllocationCount() - scripts, 3);
  EXPECT_GE(allocationCount() - total, 13);
}

}  // namespace
