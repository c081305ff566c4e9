// Scripts set the time scale and the fixed step; values that would make a frame's fixed-step loop
// run without end (found by fuzzing the binding: a fixed step of 1e-30 froze the frame) are
// refused and change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/core/world.h"

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ClockLimits, TimeScalesAboveAHundredOrNaNAreRefused) {
  World world;
  for (float bad : {kNaN, kInf, 100.5f, 1e30f}) {
    EXPECT_THROW(Time::setTimeScale(bad), std::out_of_range) << bad;
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
  Time::setTimeScale(100);
  EXPECT_EQ(Time::timeScale(), 100.0f);
  Time::setTimeScale(-3);
  EXPECT_EQ(Time::timeScale(), 0.0f) << "negative scales still stop time";
}

TEST(ClockLimits, FixedStepsUnderATenThousandthOfASecondAreRefused) {
  World world;
  for (float bad : {kNaN, kInf, 0.0f, -0.02f, 1e-30f, 0.00009f}) {
    EXPECT_THROW(Time::setFixedDeltaTime(bad), std::out_of_range) << bad;
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
  }
}

TEST(ClockLimits, TheFastestClockAllowedStillEndsItsFrame) {
  World world;
  Time::setTimeScale(100);
  Time::setFixedDeltaTime(0.0001f);
  world.step(1.0f);  // a long frame: cut to maximumDeltaTime, then scaled
  const float expected = world.clock().maximumDeltaTime * 100;
  EXPECT_NEAR(world.clock().fixedTime, expected, expected * 0.01f);
}

}  // namespace
}  // namespace engine
