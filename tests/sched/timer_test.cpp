// The timer service's frame: due counts, folding, the order of callbacks across timers, removal
// after every callback of the frame, pause and speed, the script-error switch, and callbacks that
// fail or change timers while the frame's callbacks are delivered.
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/meta/convert.h"
#include "sched/dtimer.h"
#include "tests/sched/sched_fixture.h"

namespace orvel::sched_test {
namespace {

using engine::LogLevel;
using TimerInfo = DTimer::TimerInfo;
using TimerPtr = std::shared_ptr<TimerInfo>;

// Fixture for the timer tests: callbacks append short strings to calls while step() drives the
// frames, so comparing one vector checks which timers fired, how often, with what count and in
// what order.
class Timers : public SchedTest {
 protected:
  // A callback that records "<name><repeat count>".
  TimerInfo::CompleteFn record(const std::string& name) {
    // Captures name by value, because the timer may fire long after the caller's string is gone,
    // but reaches calls through this. The array argument is ignored; a test that cares about it
    // writes its own lambda.
    return [this, name](int count, ObjectArray) { calls.push_back(name + std::to_string(count)); };
  }
  // left is in seconds. The timer comes back unstarted, so a test can still set its clock, speed
  // or predicate before calling Start.
  TimerPtr oneShot(double left, const std::string& name) {
    return std::make_shared<TimerInfo>(left, record(name), ObjectArray());
  }
  static bool running(const TimerPtr& t) { return DTimer::Instance()->IsRunning(*t); }

  std::vector<std::string> calls;
};

TEST_F(Timers, AOneShotFiresOnceWithCountOneAndIsGoneAfterTheUpdate) {
  ObjectArray param = ObjectArray::of({engine::meta::Value("hero"), engine::meta::Value(7)});
  ObjectArray seen;
  auto t = std::make_shared<TimerInfo>(0.5, [&](int count, ObjectArray p) {
    calls.push_back("t" + std::to_string(count));
    seen = p;
  }, param);
  t->Start();
  // The frame overshoots the 0.5 s by 0.2 s; the count must still be 1.
  step(0.7f);
  EXPECT_EQ(calls, std::vector<std::string>{"t1"});
  EXPECT_EQ(seen, param) << "the callback gets the timer's own array";
  EXPECT_TRUE(DTimer::Instance()->_timerList.empty());
  EXPECT_FALSE(running(t));
  EXPECT_TRUE(t->IsStoped);
  EXPECT_FALSE(t->OnComp) << "a removed timer is cleared";
  // Three more seconds of frames would expose a timer that was only marked as stopped but still
  // fires.
  step(1.0f, 3);
  EXPECT_EQ(calls.size(), 1u);
}

// Found by fuzzing the binding: scripts can set the start-order counter to the largest int.
TEST_F(Timers, TheStartOrderCounterWrapsAtTheLargestInt) {
  DTimer::Instance()->timerIndex = std::numeric_limits<int32_t>::max();
  auto a = oneShot(0.5, "a");
  auto b = oneShot(0.5, "b");
  a->Start();
  b->Start();
  EXPECT_EQ(a->index, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(b->index, std::numeric_limits<int32_t>::min());
  step(0.7f);
  EXPECT_EQ(calls.size(), 2u) << "both fire";
}

// Found by fuzzing the binding: a tiny interval asked for billions of callbacks in one frame.
TEST_F(Timers, AnUpdateDeliversAtMostAHundredThousandCallbacksPerTimerAndTheRestLater) {
  int64_t calls = 0;
  int32_t lastCount = 0;
  auto t = std::make_shared<TimerInfo>(0.0, 1e-9, [&](int count, ObjectArray) {
    ++calls;
    lastCount = count;
  }, ObjectArray());
  t->MaxRepeatNum = 250000;
  t->Start();
  step(1.0f / 60);
  EXPECT_EQ(calls, 100000);
  EXPECT_EQ(lastCount, 100000);
  step(1.0f / 60, 2);
  EXPECT_EQ(calls, 250000) << "the firings still due came in the next frames, up to the timer's count";
  EXPECT_FALSE(running(t));
}

TEST_F(Timers, ALongFrameFiresEveryDueTimeInTheOrderTheyFellDueAcrossTimers) {
  struct Case {
    bool comb;
    std::vector<std::string> order;
  };
  // a: every 0.1 s, 10 firings; b: once after 0.12 s, started first. In one frame of 0.35 s,
  // a fell due 0.25, 0.15 and 0.05 s ago, b 0.23 s ago.
  const Case cases[] = {
      {false, {"a1", "b1", "a2", "a3"}},
      {true, {"a3", "b1"}},  // folded: one callback, as overdue as a's first firing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comb ? "folded" : "one callback per firing");
    calls.clear();
    // The first case leaves a running with 3 of its 10 firings used; without this it would fire
    // into the second case's calls.
    DTimer::Instance()->Clear();
    auto b = oneShot(0.12, "b");
    auto a = std::make_shared<TimerInfo>(0.1, 10, ObjectArray());
    a->OnComplete(record("a"));
    a->CombMode = c.comb;
    // b starts first on purpose: if callbacks followed start order, b1 would come before a1.
    b->Start();
    a->Start();
    step(0.35f);
    EXPECT_EQ(calls, c.order);
    EXPECT_EQ(a->RepeatNum, 3);
    // The third firing fell due at 0.3 s, so 0.05 s of the next 0.1 s interval has passed and 0.05
    // s is left. The tolerance absorbs the rounding of the float step.
    EXPECT_NEAR(a->Left, 0.05, 1e-6);
    EXPECT_TRUE(running(a));
    EXPECT_FALSE(running(b));
  }
}

TEST_F(Timers, ACountedTimerStopsAtItsLastFiringEvenWhenMoreFellDue) {
  auto t = std::make_shared<TimerInfo>(0.1, 4, ObjectArray());
  t->OnComplete(record("t"));
  t->Start();
  step(0.25f);
  EXPECT_EQ(calls, (std::vector<std::string>{"t1", "t2"}));
  // At 1.25 s in total, 12 intervals have passed, 10 of them in this frame, but only firings 3 and
  // 4 remain of the four.
  step(1.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"t1", "t2", "t3", "t4"}));
  EXPECT_FALSE(running(t));

  // Folded, the count is capped the same way.
  calls.clear();
  auto folded = std::make_shared<TimerInfo>(0.1, 4, ObjectArray());
  folded->OnComplete(record("f"));
  folded->CombMode = true;
  folded->Start();
  // Ten intervals pass in one frame; the single folded callback carries the capped count 4, not
  // 10.
  step(1.0f);
  EXPECT_EQ(calls, std::vector<std::string>{"f4"});
  EXPECT_FALSE(running(folded));
}

// All three are overdue by the same amount, so only the start order can decide. The names are
// started out of alphabetical order to rule out sorting by name.
TEST_F(Timers, TimersFallingDueTogetherReportInStartOrder) {
  auto c = oneShot(0.5, "c");
  auto a = oneShot(0.5, "a");
  auto b = oneShot(0.5, "b");
  c->Start();
  a->Start();
  b->Start();
  EXPECT_EQ(c->index, 0);
  EXPECT_EQ(b->index, 2);
  step(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"c1", "a1", "b1"}));
}

TEST_F(Timers, ACallbackThatStopsAnotherTimerSuppressesItsPendingCallback) {
  // Declared before first, whose callback captures it by reference.
  auto later = oneShot(0.3, "later");
  auto first = std::make_shared<TimerInfo>(0.1, [&](int, ObjectArray) {
    calls.push_back("first");
    later->Stop();
  }, ObjectArray());
  first->Start();
  later->Start();
  // Both fall due in this frame, first 0.4 s ago and later 0.2 s ago. The callback of first
  // therefore runs while that of later is already due, and Stop must still keep it from being
  // delivered.
  step(0.5f);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_FALSE(running(later));
  EXPECT_TRUE(later->IsStoped);
}

TEST_F(Timers, ACallbackMayStopItsOwnTimerAndGoOnUsingItsOwnState) {
  // Built without a callback, because the callback needs t itself; OnComplete supplies it below.
  TimerPtr t = std::make_shared<TimerInfo>(0.1, true, nullptr, ObjectArray());
  const std::string name(64, 'x');  // lives in the callback, which Stop clears from the timer
  t->OnComplete([&calls = calls, &t, name](int count, ObjectArray) {
    // Stop comes before the captured name and calls are used, so the callable being run has to
    // outlive the timer's own copy of it. The 64 characters exceed the inline buffer of common
    // std::string implementations, which puts the text on the heap, where a memory checker would
    // notice a use after release.
    t->Stop();
    calls.push_back(name.substr(0, 1) + std::to_string(count));
  });
  t->Start();
  step(0.15f);
  step(0.15f);
  EXPECT_EQ(calls, std::vector<std::string>{"x1"});
  EXPECT_FALSE(running(t));
}

TEST_F(Timers, ATimerRestartedFromItsOwnLastCallbackIsStillRemovedAndCleared) {
  TimerPtr t = std::make_shared<TimerInfo>(0.2, ObjectArray());
  t->OnComplete([&](int count, ObjectArray) {
    calls.push_back("t" + std::to_string(count));
    t->ReStart();
  });
  t->Start();
  step(0.25f);
  EXPECT_EQ(calls, std::vector<std::string>{"t1"});
  EXPECT_FALSE(running(t));
  EXPECT_FALSE(t->OnComp);
  EXPECT_TRUE(t->IsStoped);
  // One more second is five times the interval, so a timer revived by ReStart would show up here.
  step(0.25f, 4);
  EXPECT_EQ(calls.size(), 1u);
  t.reset();  // the callback held the timer
}

TEST_F(Timers, TimersStartedByACallbackWaitForTheNextUpdate) {
  // With zero seconds left it is due as soon as it starts, yet it must not join the update that is
  // already delivering callbacks.
  TimerPtr late = oneShot(0.0, "late");
  auto first = std::make_shared<TimerInfo>(0.1, [&](int, ObjectArray) {
    calls.push_back("first");
    late->Start();
  }, ObjectArray());
  first->Start();
  step(0.25f);
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  EXPECT_TRUE(running(late));
  step(0.01f);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late1"}));
}

TEST_F(Timers, SpeedScalesElapsedTimeAndAPausedSpanDoesNotCount) {
  for (bool realTime : {true, false}) {
    SCOPED_TRACE(realTime ? "real-time clock" : "game clock");
    calls.clear();
    auto fast = oneShot(1.0, "fast");
    fast->RealTime = realTime;
    fast->SetSpeed(2);
    fast->Start();
    // At speed 2 each 0.25 s frame counts as 0.5 s, so the 1 s timer fires in the second frame.
    // Quarters are exact in binary, so no rounding can shift the firing by a frame.
    step(0.25f);
    EXPECT_TRUE(calls.empty());
    step(0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"fast1"});

    calls.clear();
    auto paused = oneShot(1.0, "paused");
    paused->RealTime = realTime;
    paused->Start();
    step(0.25f, 2);
    paused->SetPause(true);
    paused->SetPause(true);  // no change: the pause mark stays
    step(0.25f, 12);         // 3 s paused
    paused->SetPause(false);
    step(0.25f);
    EXPECT_TRUE(calls.empty()) << "0.75 s of running time";
    EXPECT_NEAR(paused->Left, 0.25, 1e-6);
    // Running time is now 0.5 + 0.25 + 0.25 = 1 s; the 3 s of pause between them add nothing.
    step(0.25f);
    EXPECT_EQ(calls, std::vector<std::string>{"paused1"});
  }
}

TEST_F(Timers, ThePredicateEndsATimerWithoutItsCallback) {
  bool done = false;
  auto t = oneShot(0.1, "t");
  t->WhenFinish([&] { return done; });
  auto endless = std::make_shared<TimerInfo>(0.1, true, record("e"), ObjectArray());
  endless->WhenFinish([&] { return done; });
  t->Start();
  endless->Start();
  // Set after both starts but before the first update. The 0.5 s frame makes both timers overdue,
  // so an empty calls shows that the predicate wins over a due callback.
  done = true;
  step(0.5f);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(running(t));
  EXPECT_FALSE(running(endless));
  EXPECT_FALSE(endless->_whenFinish) << "cleared on removal";
}

TEST_F(Timers, StartKeepsLeftSoAStoppedTimerStartedAgainFiresAtTheNextUpdate) {
  auto t = oneShot(5.0, "t");
  t->Start();
  step(0.5f);
  // Stop sets the remaining time to 0 although 4.5 s were left. Start does not restore the
  // original 5 s, so the next frame, however short, finds the timer due.
  t->Stop();
  EXPECT_EQ(t->Left, 0);
  EXPECT_FALSE(running(t));
  t->OnComplete(record("again"));  // Stop cleared the callback
  t->Start();
  step(0.01f);
  EXPECT_EQ(calls, std::vector<std::string>{"again1"});
}

// The length of a frame cannot be divided by a zero interval, so each update counts as exactly one
// firing: e1 and e2 for two frames of 0.5 s.
TEST_F(Timers, ZeroIntervalTimersFireOncePerUpdate) {
  auto once = oneShot(0.0, "once");
  auto everyFrame = std::make_shared<TimerInfo>(0.0, true, record("e"), ObjectArray());
  once->Start();
  everyFrame->Start();
  step(0.5f);
  step(0.5f);
  EXPECT_EQ(calls, (std::vector<std::string>{"once1", "e1", "e2"}));
  EXPECT_FALSE(running(once));
  EXPECT_TRUE(running(everyFrame));
}

TEST_F(Timers, ClearStopsEveryTimerAndRestartsTheNumbering) {
  auto a = oneShot(0.1, "a");
  auto b = oneShot(0.1, "b");
  a->Start();
  b->Start();
  // The number the next started timer will get; after Clear it begins at 0 again, as c shows.
  EXPECT_EQ(DTimer::Instance()->timerIndex, 2);
  DTimer::Instance()->Clear();
  EXPECT_TRUE(DTimer::Instance()->_timerList.empty());
  EXPECT_TRUE(a->IsStoped);
  EXPECT_FALSE(b->OnComp);
  auto c = oneShot(0.1, "c");
  c->Start();
  EXPECT_EQ(c->index, 0);
  step(0.5f);
  EXPECT_EQ(calls, std::vector<std::string>{"c1"});
}

TEST_F(Timers, WhileTheScriptErrorFlagIsSetNothingAdvances) {
  auto t = oneShot(0.5, "t");
  t->Start();
  const float lastTime = t->LastTime;
  EngineGlobal::LuaError = true;
  step(1.0f);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(t->Left, 0.5);
  EXPECT_EQ(t->LastTime, lastTime);
  EngineGlobal::LuaError = false;
  // LastTime stood still while the flag was set, so the blocked second is caught up rather than
  // lost: about 1.01 s have elapsed for a timer of 0.5 s, and it fires in this short frame.
  step(0.01f);
  EXPECT_EQ(calls, std::vector<std::string>{"t1"});
}

TEST_F(Timers, DoOnCompCallsARunningTimersCallbackAtOnceWithCountZero) {
  auto t = oneShot(5.0, "t");
  DTimer::Instance()->DoOnComp(t);
  EXPECT_TRUE(calls.empty()) << "not running yet";
  t->Start();
  // The count passed is 0 because no interval has ended; the direct call does not advance
  // RepeatNum either.
  DTimer::Instance()->DoOnComp(t);
  EXPECT_EQ(calls, std::vector<std::string>{"t0"});
  EXPECT_EQ(t->RepeatNum, 0);
}

// A script handler that raises arrives as a failed handler call (the conversion logs it).
class FailingHandler final : public engine::meta::HandlerAccess {
 public:
  // Keeps a reference, so the vector must outlive the handler.
  explicit FailingHandler(std::vector<std::string>& calls) : calls_(calls) {}
  // Reports failure through the return value and the error text instead of throwing. error must
  // not be null, as it is written without a check.
  bool call(std::span<const engine::meta::Value>, engine::meta::Value*, std::string* error) override {
    // The same text as the throwing lambda records, so both cases share one expected order.
    calls_.push_back("bad");
    *error = "attempt to index a nil value";
    return false;
  }

 private:
  std::vector<std::string>& calls_;
};

TEST_F(Timers, AFailingCallbackIsLoggedAndTheFramesOtherCallbacksRunOnce) {
  struct Case {
    const char* name;
    const char* logged;
  };
  const Case cases[] = {{"native exception", "DTimer: a timer callback failed: boom"},
                        {"failed script handler", "handler call failed: attempt to index a nil value"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    log_.clear();
    // The previous case's after timer still has one of its three firings left and would disturb
    // this case.
    DTimer::Instance()->Clear();
    auto script = std::make_shared<FailingHandler>(calls);
    TimerInfo::CompleteFn failing;
    // Compared as a std::string, since == on two const char pointers compares addresses.
    if (std::string(c.name) == "native exception") {
      failing = [&](int, ObjectArray) {
        calls.push_back("bad");
        throw std::runtime_error("boom");
      };
    } else {
      // Wraps the handler the way a script function would arrive. A failed conversion has to end
      // the test here, or failing could stay empty and the checks below would test nothing.
      ASSERT_TRUE(engine::meta::Convert<TimerInfo::CompleteFn>::from(
          engine::meta::Value(std::shared_ptr<engine::meta::HandlerAccess>(script)), failing, nullptr));
    }
    auto before = oneShot(0.1, "before");
    auto bad = std::make_shared<TimerInfo>(0.2, failing, ObjectArray());
    auto after = std::make_shared<TimerInfo>(0.3, 3, ObjectArray());
    after->OnComplete(record("after"));
    before->Start();
    bad->Start();
    after->Start();
    // The three are overdue by 0.25, 0.15 and 0.05 s, which puts the failing callback in the
    // middle: one callback has run before it and one must still run after it.
    step(0.35f);
    EXPECT_EQ(calls, (std::vector<std::string>{"before1", "bad", "after1"}));
    EXPECT_EQ(linesContaining(LogLevel::Error, c.logged), 1);
    EXPECT_FALSE(running(bad)) << "removed after the frame as usual";
    // At 0.55 s the second firing of after, due at 0.6 s, is still ahead, so any new entry would
    // be a repeated delivery.
    step(0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"before1", "bad", "after1"})) << "nothing is delivered twice";
    step(0.1f);
    EXPECT_EQ(calls.back(), "after2");
    // The error was expected and has been checked; left in the log, it would fail the test in
    // TearDown.
    log_.clear();
  }
}

}  // namespace
}  // namespace orvel::sched_test
