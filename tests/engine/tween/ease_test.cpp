/*
 * Checks the easing curves as plain functions of time: exact ends, known values in between,
 * overall shape, and the effect of the two optional shape parameters. Each test calls evaluateEase
 * directly and keeps no state between calls. The ends are compared exactly, while inner points
 * allow for float rounding.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

namespace {

using engine::Ease;
using engine::evaluateEase;

constexpr int kFirst = static_cast<int>(Ease::Linear);
constexpr int kLast = static_cast<int>(Ease::InOutBounce);

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
  // Starts at 0 and not at kFirst, so values below Linear are held to the same ends.
  for (int i = 0; i <= kLast; ++i) {
    Ease e = static_cast<Ease>(i);
    // Exact on purpose. An exponential curve such as 2^(10(t-1)) gives about 0.001 at t = 0, so
    // the ends can't be left to the bare formula.
    EXPECT_EQ(evaluateEase(e, 0), 0.0f) << i;
    EXPECT_EQ(evaluateEase(e, 1), 1.0f) << i;
    EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f) << i;  // clamped
    EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f) << i;
  }
  EXPECT_EQ(kLast - kFirst + 1, 31);  // the enumerators keep their stable numbers
  EXPECT_EQ(static_cast<int>(Ease::OutBounce), 30);
}

struct Point {
  Ease ease;
  float t;
  float expected;
};

TEST(EaseTest, KnownValues) {
  // Many rows follow from a few rules. Out(t) is 1 - In(1 - t): InBounce at 0.5 is 1 - 0.765625 =
  // 0.234375. The first half of InOut is In(2t) / 2: InOutQuad at 0.25 is 0.5 squared, halved, so
  // 0.125.
  const Point points[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::Unset, 0.5f, 0.75f},  // the default is OutQuad
      {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.5f, 0.5f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InOutQuart, 0.75f, 0.96875f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.25f, 0.015625f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.5f, 0.5f},
      {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, 2.70158f * 0.125f - 1.70158f * 0.25f},
      {Ease::OutBack, 0.5f, 1 - 2.70158f * 0.125f + 1.70158f * 0.25f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutElastic, 0.5f, 1.015625f},  // 2^-5 * sin(5pi/6) + 1
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 1 / 2.75f, 1.0f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.5f, 0.5f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
  };
  for (const Point& p : points) {
    EXPECT_NEAR(evaluateEase(p.ease, p.t), p.expected, 1e-5f) << static_cast<int>(p.ease) << " at " << p.t;
  }
}

TEST(EaseTest, CurveShapes) {
  // The starting values lie on the far side of what is sought, so samples can replace them.
  float backMin = 1;
  float elasticMax = 0;
  int elasticCrossings = 0;
  float previousElastic = 0;
  for (int i = 1; i < 199; ++i) {
    float t = static_cast<float>(i) / 199;  // a grid that misses the exact crossings
    backMin = std::fmin(backMin, evaluateEase(Ease::InBack, t));
    float bounce = evaluateEase(Ease::OutBounce, t);
    EXPECT_GE(bounce, 0.0f);
    EXPECT_LE(bounce, 1.0f + 1e-6f);
    float elastic = evaluateEase(Ease::OutElastic, t);
    elasticMax = std::fmax(elasticMax, elastic);
    // A crossing of 1 shows as a sign change between neighbouring distances from 1, which makes
    // their product negative. The first sample is skipped because previousElastic doesn't hold a
    // sample yet.
    if (i > 1 && (elastic - 1) * (previousElastic - 1) < 0) ++elasticCrossings;
    previousElastic = elastic;
  }
  // 2.70158t^3 - 1.70158t^2 is lowest near t = 0.42, at about -0.1.
  EXPECT_NEAR(backMin, -0.1f, 0.002f);  // Back dips about 10% below the start
  EXPECT_GT(elasticMax, 1.3f);          // Elastic overshoots, then rings around the end
  EXPECT_GE(elasticCrossings, 4);
  // The bounce: touches the end, falls back, returns.
  EXPECT_LT(evaluateEase(Ease::OutBounce, 0.55f), evaluateEase(Ease::OutBounce, 1 / 2.75f));
  // 0.55 lies near the bottom of the second arc, at about 0.75; by 0.7 the curve is back up at
  // about 0.93.
  EXPECT_LT(evaluateEase(Ease::OutBounce, 0.55f), evaluateEase(Ease::OutBounce, 0.7f));
}

TEST(EaseTest, ShapeParameters) {
  // No overshoot makes Back a cubic.
  EXPECT_NEAR(evaluateEase(Ease::InBack, 0.4f, 0, 0), evaluateEase(Ease::InCubic, 0.4f), 1e-6f);
  // With overshoot 3 the curve is 4t^3 - 3t^2, about -0.16 at 0.3, against about -0.08 by default.
  EXPECT_LT(evaluateEase(Ease::InBack, 0.3f, 3, 0), evaluateEase(Ease::InBack, 0.3f));
  // A larger amplitude swings further; a longer period rings slower.
  EXPECT_GT(evaluateEase(Ease::OutElastic, 0.1f, 2, 0), evaluateEase(Ease::OutElastic, 0.1f));
  // Asks just that the period has an effect, not which way the value moves.
  EXPECT_NE(evaluateEase(Ease::OutElastic, 0.3f, 1, 0.6f), evaluateEase(Ease::OutElastic, 0.3f));
}

}  // namespace
