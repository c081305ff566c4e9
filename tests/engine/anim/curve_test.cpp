/*
 * Checks keyframe curves by themselves, without a world or the registry: evaluation between and
 * outside the keys, the ready-made curves, edits of the key list and smoothing of tangents. Keys
 * stay sorted by time through construction and edits, and the indices in these tests depend on
 * that order. AddKey and MoveKey return the index where the key ended up, or -1 when they refuse.
 * Expected values between keys are worked out by hand from the cubic Hermite form, in which a
 * tangent is multiplied by the segment's length.
 */
#include "engine/anim/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

// Reduces a curve to its key times, so that one comparison checks both the order and the number of
// keys.
std::vector<float> timesOf(const AnimationCurve& c) {
  std::vector<float> out;
  for (const Keyframe& k : c.keys()) out.push_back(k.time);
  return out;
}

TEST(AnimationCurveEvaluate, HermiteMatchesHandComputedValues) {
  // Segment (0, 0, out 1) -> (2, 4, in 0): dt = 2, m0 = 2, m1 = 0.
  // s = 0.5: h00 .5, h10 .125, h01 .5, h11 -.125 -> 0 + .25 + 2 + 0 = 2.25
  // s = 0.25: h10 = .140625, h01 = .15625 -> .28125 + .625 = .90625
  AnimationCurve c({Keyframe(0, 0, 0, 1), Keyframe(2, 4, 0, 0)});
  struct Case {
    float time, value;
  } cases[] = {{0.0f, 0.0f}, {0.5f, 0.90625f}, {1.0f, 2.25f}, {2.0f, 4.0f}};
  for (const Case& k : cases) EXPECT_NEAR(c.Evaluate(k.time), k.value, 1e-5f) << "t=" << k.time;
}

TEST(AnimationCurveEvaluate, UsesTheRightSegmentAndItsOwnTangents) {
  // Three keys; the second segment (1, 1, out -2) -> (3, 0, in 4): dt 2, m0 -4, m1 8.
  // s = .5: .5*1 + .125*-4 + .5*0 + -.125*8 = .5 - .5 - 1 = -1
  AnimationCurve c({Keyframe(0, 5, 0, 0), Keyframe(1, 1, 7, -2), Keyframe(3, 0, 4, 0)});
  EXPECT_NEAR(c.Evaluate(2.0f), -1.0f, 1e-5f);
  // The middle key belongs to both segments, and its value holds there whatever its tangents of 7
  // and -2 are.
  EXPECT_NEAR(c.Evaluate(1.0f), 1.0f, 1e-6f);
  // First segment (0, 5, out 0) -> (1, 1, in 7): s .5: 2.5 + 0 + .5 + -.125*7 = 2.125
  EXPECT_NEAR(c.Evaluate(0.5f), 2.125f, 1e-5f);
}

// The tangents of 5 would show if the curve were extended past its keys: a line of slope 5 would
// give 3 - 55 = -52 at time -10, where the first value 3 is expected. A curve without keys gives
// 0, and a single key gives its value at other times too.
TEST(AnimationCurveEvaluate, OutsideTheKeysHoldsTheEndValues) {
  AnimationCurve c({Keyframe(1, 3, 5, 5), Keyframe(2, 8, 5, 5)});
  EXPECT_FLOAT_EQ(c.Evaluate(-10.0f), 3.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.999f), 3.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.5f), 8.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1.0f), 0.0f);
  EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(4, 6)}).Evaluate(0.0f), 6.0f);
}

// An infinite tangent put into the Hermite sum would not give a finite number. The segment instead
// holds its left value, 1, until the next key's time, where 9 takes over.
TEST(AnimationCurveEvaluate, InfiniteTangentIsAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimationCurve c({Keyframe(0, 1, 0, inf), Keyframe(1, 9, 0, 0)});
  EXPECT_FLOAT_EQ(c.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 9.0f);
}

// The two keys at time 1 enclose a segment of length zero, which must not lead to a division by
// zero. Just before 1 the curve still follows the first segment towards 2.
TEST(AnimationCurveEvaluate, KeysOfEqualTimeMakeAJump) {
  AnimationCurve c({Keyframe(0, 0), Keyframe(1, 2), Keyframe(1, 5), Keyframe(2, 5)});
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 5.0f);  // the later key at that time wins
  EXPECT_TRUE(std::isfinite(c.Evaluate(0.9999f)));
  EXPECT_NEAR(c.Evaluate(0.9999f), 2.0f, 1e-3f);
}

TEST(AnimationCurveBuild, LinearAndConstantAreStraightLines) {
  // The slope is (6 - 2) / (3 - 1) = 2, and it is stored on both sides of the segment.
  AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
  ASSERT_EQ(line.length(), 2);
  EXPECT_FLOAT_EQ(line[0].outTangent, 2.0f);
  EXPECT_FLOAT_EQ(line[1].inTangent, 2.0f);
  for (float t : {1.0f, 1.3f, 2.0f, 2.9f}) EXPECT_NEAR(line.Evaluate(t), 2.0f + 2.0f * (t - 1.0f), 1e-5f);

  AnimationCurve flat = AnimationCurve::Constant(0, 4, 7);
  EXPECT_EQ(timesOf(flat), (std::vector<float>{0, 4}));
  EXPECT_FLOAT_EQ(flat.Evaluate(2.2f), 7.0f);
  // A zero-length line keeps finite tangents.
  AnimationCurve point = AnimationCurve::Linear(2, 1, 2, 3);
  EXPECT_FLOAT_EQ(point[0].outTangent, 0.0f);
}

TEST(AnimationCurveKeys, ConstructionAndSetKeysSortByTime) {
  AnimationCurve c({Keyframe(3, 0), Keyframe(1, 0), Keyframe(2, 0)});
  EXPECT_EQ(timesOf(c), (std::vector<float>{1, 2, 3}));
  // Replaces the old keys instead of adding to them, and sorts the new ones as the constructor
  // does.
  c.setKeys({Keyframe(5, 1), Keyframe(-1, 2)});
  EXPECT_EQ(timesOf(c), (std::vector<float>{-1, 5}));
}

TEST(AnimationCurveKeys, AddKeyInsertsInOrderAndRefusesADuplicateTime) {
  AnimationCurve c({Keyframe(0, 0), Keyframe(2, 0)});
  EXPECT_EQ(c.AddKey(1, 5), 1);
  EXPECT_EQ(c.AddKey(Keyframe(3, 1)), 3);
  EXPECT_EQ(c.AddKey(-1, 1), 0);
  // A key at time 1 exists already, so the call is refused and the stored value stays 5. That key
  // has moved to index 2 by now, because -1 was inserted in front.
  EXPECT_EQ(c.AddKey(1, 9), -1);
  EXPECT_EQ(timesOf(c), (std::vector<float>{-1, 0, 1, 2, 3}));
  EXPECT_FLOAT_EQ(c[2].value, 5.0f);
}

TEST(AnimationCurveKeys, MoveKeyKeepsOrderAndReturnsTheNewIndex) {
  // The expected index counts the list after the move: key 0 sent to 2.5 leaves 1 and 2 before it
  // and lands at 2. On a tie the direction decides: key 0 sent forward to 2 stops before the key
  // already there, and key 2 sent back to 0 stops after it, both at index 1.
  struct Case {
    int index;
    float newTime;
    int expected;
    std::vector<float> times;
  } cases[] = {
      {0, 2.5f, 2, {1, 2, 2.5f, 3}},   // forward past two keys
      {3, -1.0f, 0, {-1, 0, 1, 2}},    // last to first
      {1, 1.5f, 1, {0, 1.5f, 2, 3}},   // stays between its neighbours
      {0, 2.0f, 1, {1, 2, 2, 3}},      // onto another key's time: on the side it came from
      {2, 0.0f, 1, {0, 0, 1, 3}},
      {3, 3.0f, 3, {0, 1, 2, 3}},      // its own time: the index does not change
  };
  for (const Case& k : cases) {
    // Each key has a value of its own, so the value at the returned index shows which key is there
    // even when two times are equal.
    AnimationCurve c({Keyframe(0, 10), Keyframe(1, 11), Keyframe(2, 12), Keyframe(3, 13)});
    const float movedValue = c[k.index].value;
    Keyframe moved = c[k.index];
    moved.time = k.newTime;
    int n = c.MoveKey(k.index, moved);
    EXPECT_EQ(n, k.expected) << "index " << k.index << " to " << k.newTime;
    EXPECT_EQ(timesOf(c), k.times) << "index " << k.index << " to " << k.newTime;
    // The index is used on the next line, so a refused move must end the test here.
    ASSERT_GE(n, 0);
    EXPECT_FLOAT_EQ(c[n].value, movedValue);
  }
  // Among keys of one time, re-setting a key in place keeps it where it is.
  AnimationCurve same({Keyframe(1, 1), Keyframe(1, 2), Keyframe(1, 3)});
  EXPECT_EQ(same.MoveKey(0, Keyframe(1, 7)), 0);
  EXPECT_EQ(same.MoveKey(1, Keyframe(1, 8)), 1);
  EXPECT_FLOAT_EQ(same[0].value, 7.0f);
  EXPECT_FLOAT_EQ(same[2].value, 3.0f);
  AnimationCurve c({Keyframe(0, 0)});
  // An index outside the list gives -1 and leaves the curve as it was, whether it is too high or
  // negative.
  EXPECT_EQ(c.MoveKey(1, Keyframe(5, 5)), -1);
  EXPECT_EQ(c.MoveKey(-1, Keyframe(5, 5)), -1);
  EXPECT_EQ(timesOf(c), (std::vector<float>{0}));
}

TEST(AnimationCurveKeys, RemoveKeyIgnoresBadIndices) {
  AnimationCurve c({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2)});
  c.RemoveKey(1);
  // Two keys are left by now, so both 5 and -1 lie outside the list and must change nothing.
  c.RemoveKey(5);
  c.RemoveKey(-1);
  EXPECT_EQ(timesOf(c), (std::vector<float>{0, 2}));
}

TEST(AnimationCurveSmooth, TangentsFollowTheNeighboursSlope) {
  AnimationCurve c({Keyframe(0, 0, 9, 9), Keyframe(1, 5, -3, 8), Keyframe(4, 6, 1, 1)});
  c.SmoothTangents(1, 0.0f);  // (6 - 0) / (4 - 0)
  EXPECT_FLOAT_EQ(c[1].inTangent, 1.5f);
  EXPECT_FLOAT_EQ(c[1].outTangent, 1.5f);
  c.SmoothTangents(0, 0.0f);  // its only segment: 5 / 1
  EXPECT_FLOAT_EQ(c[0].inTangent, 5.0f);
  EXPECT_FLOAT_EQ(c[0].outTangent, 5.0f);
  c.SmoothTangents(2, 0.0f);  // (6 - 5) / 3
  EXPECT_FLOAT_EQ(c[2].inTangent, 1.0f / 3.0f);
  // The second argument flattens the slope between the neighbours: 0 keeps the full 1.5, 0.5 gives
  // 0.75, and 1 gives 0.
  c.SmoothTangents(1, 0.5f);
  EXPECT_FLOAT_EQ(c[1].outTangent, 0.75f);
  c.SmoothTangents(1, 1.0f);
  EXPECT_FLOAT_EQ(c[1].inTangent, 0.0f);
  EXPECT_FLOAT_EQ(c[1].value, 5.0f);  // only tangents change

  // A lone key has no neighbour to take a slope from, so its old tangents of 4 are replaced by 0.
  AnimationCurve lone({Keyframe(1, 3, 4, 4)});
  lone.SmoothTangents(0, 0.0f);
  EXPECT_FLOAT_EQ(lone[0].outTangent, 0.0f);
  lone.SmoothTangents(3, 0.0f);  // out of range: nothing
}

}  // namespace
}  // namespace engine
