/*
 * Drives coroutines through a World one step at a time and checks when each resumes, what stops it
 * and what is left running. The routines write to state the test owns, a log of strings or a tick
 * counter, so the order of entries shows the scheduling. A fixture supplies the world and a host
 * component; tests start routines on it, step with a chosen delta and compare the result. The last
 * test covers the clock alone, on a world of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Routine;
using engine::World;

struct Host : engine::Behaviour {};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.clock().fixedDeltaTime = 0;
    host = world.createObject("host")->addComponent<Host>();
  }
  World world;
  Host* host = nullptr;
  // Routines hold this by reference across their waits, so it must outlive every resume.
  std::vector<std::string> log;
};

Routine frames(std::vector<std::string>& log) {
  log.push_back("begin");
  co_await engine::NextFrame{};
  log.push_back("frame " + std::to_string(engine::Time::frameCount()));
  co_await engine::WaitForEndOfFrame{};
  log.push_back("end of frame " + std::to_string(engine::Time::frameCount()));
}

TEST_F(RoutineTest, RunsToFirstWaitThenOncePerFrame) {
  world.step(0.1f);  // frame 1
  // The body runs at once up to its first wait, so "begin" is logged before the next step. That
  // step then serves both waits, which is why the two later entries share frame 2.
  host->StartRoutine(frames(log));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  world.step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 2", "end of frame 2"}));
  EXPECT_EQ(world.routineCount(), 0u);
}

Routine waitGame(std::vector<std::string>& log, float s) {
  co_await engine::WaitForSeconds{s};
  log.push_back("game " + std::to_string(engine::Time::frameCount()));
}
Routine waitReal(std::vector<std::string>& log, float s) {
  co_await engine::WaitForSecondsRealtime{s};
  log.push_back("real " + std::to_string(engine::Time::frameCount()));
}

TEST_F(RoutineTest, GameSecondsFollowTimeScaleRealSecondsDoNot) {
  engine::Time::setTimeScale(0.5f);
  host->StartRoutine(waitGame(log, 1.0f));
  host->StartRoutine(waitReal(log, 1.0f));
  // 0.25 and its half, 0.125, are exact in binary, so the sums reach 1 without rounding that could
  // shift the frame. The cap of 20 stops the loop if a routine does not wake.
  for (int i = 0; i < 20 && log.size() < 2; ++i) world.step(0.25f);
  // Real time reaches 1 s at frame 4; game time (half speed) at frame 8.
  EXPECT_EQ(log, (std::vector<std::string>{"real 4", "game 8"}));
}

Routine child(std::vector<std::string>& log) {
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  log.push_back("child done");
}
Routine parent(Host* host, std::vector<std::string>& log) {
  auto handle = host->StartRoutine(child(log));
  co_await handle;
  log.push_back("parent resumed");
  bool flag = false;
  int n = 0;
  // The predicate counts its own calls: false at 1 and 2, true at 3. The locals it captures live
  // in the coroutine frame, so they survive the suspension.
  co_await engine::WaitUntil{[&] { return ++n == 3 || flag; }};
  log.push_back("until after " + std::to_string(n));
}

TEST_F(RoutineTest, WaitsForAnotherRoutineAndConditions) {
  host->StartRoutine(parent(host, log));
  for (int i = 0; i < 8; ++i) world.step(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"child done", "parent resumed", "until after 3"}));
}

// Counts before it waits, so starting gives 1 and each later frame adds one.
Routine forever(int& ticks) {
  while (true) {
    ++ticks;
    co_await engine::NextFrame{};
  }
}

TEST_F(RoutineTest, StopByHandleByNameAndWithOwner) {
  int a = 0, b = 0, c = 0;
  auto ha = host->StartRoutine(forever(a));
  host->StartRoutine(forever(b), "named");
  auto* other = world.createObject("other")->addComponent<Host>();
  other->StartRoutine(forever(c));
  world.step(0.1f);
  host->StopRoutine(ha);
  host->StopRoutine("named");
  // a and b were stopped at 2, one tick from the start and one from the first step; c belongs to
  // another object and goes on to 3.
  world.step(0.1f);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
  EXPECT_FALSE(world.routineRunning(ha));
  EXPECT_EQ(c, 3);
  engine::Object::DestroyImmediate(other->sceneObject());
  world.step(0.1f);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndInactiveObjectsCannotStartThem) {
  int ticks = 0;
  host->StartRoutine(forever(ticks));
  host->sceneObject()->SetActive(false);
  world.step(0.1f);
  // The single tick comes from the start itself; deactivation came before the step could resume
  // the routine.
  EXPECT_EQ(ticks, 1);
  // Must exist before the refused start, or the error would be logged unseen.
  engine::LogCapture capture;
  EXPECT_FALSE(host->StartRoutine(forever(ticks)));
  EXPECT_EQ(capture.count(engine::LogLevel::Error), 1);
}

Routine stopsItself(Host* host, int& ticks) {
  ++ticks;
  host->StopAllRoutines();  // stopping the running routine takes effect at its next wait
  co_await engine::NextFrame{};
  ++ticks;
}

Routine throws() {
  co_await engine::NextFrame{};
  // Thrown on resume, inside World::step, which logs the message and drops the routine instead of
  // letting the exception reach the test.
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, SelfStopAndExceptionsEndOnlyThatRoutine) {
  int ticks = 0;
  host->StartRoutine(stopsItself(host, ticks));
  engine::LogCapture capture;
  host->StartRoutine(throws());
  world.step(0.1f);
  world.step(0.1f);
  EXPECT_EQ(ticks, 1);
  EXPECT_TRUE(capture.contains("boom"));
  EXPECT_EQ(world.routineCount(), 0u);
}

TEST(ClockTest, CaptureFramerateFixesGameDeltaAndRealTimeFollowsSteps) {
  World world;
  engine::Time::setCaptureFramerate(30);
  // The step's 0.5 counts only as real time; game time advances by 1/30.
  world.step(0.5f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 1.0f / 30);
  EXPECT_FLOAT_EQ(engine::Time::unscaledTime(), 1.0f / 30);
  EXPECT_DOUBLE_EQ(engine::Time::realtimeSinceStartup(), 0.5);
  engine::Time::setCaptureFramerate(0);
  engine::Time::setTimeScale(2);
  world.step(0.1f);
  EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.2f);
  EXPECT_FLOAT_EQ(engine::Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(engine::Time::frameCount(), 2);
}

}  // namespace
