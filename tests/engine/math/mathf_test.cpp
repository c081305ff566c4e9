/*
 * Checks scalar helpers for smoothing, wrapping, interpolation, comparison and integer rounding.
 * The cases sit mostly at edges: range ends, zero, negative input and angles that cross a full
 * turn. Only the smoothing test carries state from call to call, in a velocity passed by
 * reference.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
  for (float maxSpeed : {Mathf::Infinity, 5.0f}) {
    float x = 0, velocity = 0;
    for (int frame = 0; frame < 300; ++frame) {
      float prev = x;
      x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, maxSpeed, 1.0f / 60);
      // Checked on each frame: x does not pass the target, does not move back and, scaled from
      // 1/60 s to a second, does not exceed the speed limit.
      ASSERT_LE(x, 10.0f) << frame;
      ASSERT_GE(x, prev) << frame;
      ASSERT_LE((x - prev) * 60, maxSpeed + 1e-3f) << frame;
    }
    EXPECT_NEAR(x, 10.0f, 1e-3f) << maxSpeed;
    EXPECT_NEAR(velocity, 0.0f, 1e-2f) << maxSpeed;
  }
  // Most of the way there after about one smooth time.
  float x = 0, velocity = 0;
  // 18 frames of 1/60 s make 0.3 s, exactly one smooth time.
  for (int frame = 0; frame < 18; ++frame) x = Mathf::SmoothDamp(x, 1, velocity, 0.3f, Mathf::Infinity, 1.0f / 60);
  EXPECT_GT(x, 0.5f);
  EXPECT_LT(x, 0.9f);
  // A velocity that would carry it past the target stops on it instead.
  velocity = 100;
  EXPECT_EQ(Mathf::SmoothDamp(9.9f, 10, velocity, 0.3f, Mathf::Infinity, 0.1f), 10.0f);
  // The velocity has to be cleared with the stop, or the next call would start off with the old
  // speed.
  EXPECT_EQ(velocity, 0.0f);
  // No time passed, nothing moves.
  velocity = 2;
  EXPECT_EQ(Mathf::SmoothDamp(3, 3, velocity, 0.3f, Mathf::Infinity, 0), 3.0f);
  EXPECT_EQ(velocity, 2.0f);
}

TEST(Mathf, WrappingAndAngles) {
  EXPECT_FLOAT_EQ(Mathf::Repeat(7.5f, 3), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 3), 2.0f);
  // The range excludes its upper end, so a whole multiple wraps to 0 and not to 3.
  EXPECT_EQ(Mathf::Repeat(6, 3), 0.0f);
  // The wave repeats every 4: it rises to 2 and has come back to 0.5 at 3.5.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3.5f, 2), 0.5f);
  EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 720 + 90), 90.0f);
  // 630 - (-30) is 660, and taking off two turns leaves -60.
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(-30, 540 + 90), -60.0f);
  // The result is not wrapped: 350 plus half of the 20 degree gap is 360.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
  // Within reach it returns the target as given, 10 and not 370.
  EXPECT_EQ(Mathf::MoveTowardsAngle(350, 10, 30), 10.0f);
}

TEST(Mathf, Interpolation) {
  EXPECT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
  // An empty range has no fraction to give; 0 avoids dividing by zero.
  EXPECT_EQ(Mathf::InverseLerp(2, 2, 10), 0.0f);
  EXPECT_EQ(Mathf::MoveTowards(1, 2, 0.25f), 1.25f);
  EXPECT_EQ(Mathf::MoveTowards(1, 2, 5), 2.0f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
  // t * t * (3 - 2t) at 0.25 is 0.15625, times 10.
  EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
  EXPECT_EQ(Mathf::SmoothStep(0, 10, 2), 10.0f);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(-0.5f, 0.0f, 1.0f), 0.0f);
}

TEST(Mathf, ApproximatelyIsRelative) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  // The tolerance shrinks with the operands, so a tiny value still differs from zero unless it is
  // within a few epsilons.
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon * 4));
}

TEST(Mathf, IntegerHelpers) {
  // Halves go to the even neighbour, so 2.5 falls and 3.5 rises.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-1.6f), -2);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
  EXPECT_EQ(Mathf::NextPowerOfTwo(0), 1);
  EXPECT_EQ(Mathf::NextPowerOfTwo(64), 64);
  EXPECT_EQ(Mathf::NextPowerOfTwo(65), 128);
  EXPECT_TRUE(Mathf::IsPowerOfTwo(1024));
  // Zero passes the usual x & (x - 1) test, so it needs its own exclusion.
  EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
  EXPECT_FALSE(Mathf::IsPowerOfTwo(96));
}

}  // namespace
}  // namespace engine
