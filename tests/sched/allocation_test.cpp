// The timer frame reuses its lists: once they have grown, an update does not touch the heap,
// whether timers fall due or not. Counted through the global allocator, which this file
// replaces for the whole test program (counting only; allocation goes to malloc as before).
#include "tests/support/counting_allocator.h"
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "sched/dtimer.h"
#include "tests/sched/sched_fixture.h"


namespace orvel::sched_test {
namespace {

using TimerInfo = DTimer::TimerInfo;

using TimerFrames = SchedTest;

TEST_F(TimerFrames, AnUpdateDoesNotAllocateOnceItsListsHaveGrown) {
  DTimer* timers = DTimer::Instance();
  int fired = 0;
  std::vector<std::shared_ptr<TimerInfo>> held;
  for (int i = 0; i < 1000; ++i) {
    // Every tenth timer falls due each frame of 0.125 s; one in a hundred ends after 3 firings.
    const bool fires = i % 10 == 0;
    auto t = std::make_shared<TimerInfo>(fires ? 0.0625 : 1e6, fires ? 0.125 : 1e6,
                                         [&fired](int, ObjectArray) { ++fired; }, ObjectArray());
    t->MaxRepeatNum = i % 100 == 0 ? 3 : -1;
    t->Start();
    held.push_back(t);
  }
  step(0.125f, 5);  // warm up: the component starts, the lists grow, the counted timers end
  const int firedBefore = fired;
  const long before = orvel::testing::allocationCount();
  step(0.125f, 50);
  EXPECT_EQ(orvel::testing::allocationCount() - before, 0);
  EXPECT_EQ(fired - firedBefore, 90 * 50) << "the endless timers among the firing ones, every frame";
  EXPECT_EQ(timers->_timerList.size(), 990u);
}

}  // namespace
}  // namespace orvel::sched_test
