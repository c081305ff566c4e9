#include "cutscene/runtime/curve_helper.h"

#include <gtest/gtest.h>

namespace curve_test {
namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using VOvuvevuz::AnimationCurveHelper;

Keyframe key(float time, float value, float in, float out, int mode) {
  Keyframe k(time, value, in, out);
  k.tangentMode = mode;
  return k;
}

TEST(AnimationCurveHelperModes, PredicatesReadTheModeBits) {
  struct Case {
    int mode;
    bool isAuto, broken, leftLinear, rightLinear;
  } cases[] = {
      {0, false, false, false, false},  {10, true, false, false, false}, {1, false, true, false, false},
      {5, false, true, true, false},    {13, false, true, true, false},  {4, false, false, false, false},
      {16, false, false, false, true},  {17, false, true, false, true},  {21, false, true, true, true},
      {23, false, true, false, true},   {24, false, false, false, false}, {-1, false, false, false, false},
      {-3, false, false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnimationCurveHelper::IsAuto(c.mode), c.isAuto) << c.mode;
    EXPECT_EQ(AnimationCurveHelper::IsBroken(c.mode), c.broken) << c.mode;
    EXPECT_EQ(AnimationCurveHelper::IsLeftLinear(c.mode), c.leftLinear) << c.mode;
    EXPECT_EQ(AnimationCurveHelper::IsRightLinear(c.mode), c.rightLinear) << c.mode;
  }
}

TEST(AnimationCurveHelperLinear, LeftLinearAimsAtThePreviousKeyAndSetsTheMode) {
  struct Case {
    int oldMode, newMode;
  } cases[] = {{0, 5}, {16, 5}, {17, 21}, {24, 29}, {31, 29}};
  for (const Case& c : cases) {
    AnimationCurve curve({Keyframe(0, 0), key(2, 4, 9, 3, c.oldMode)});
    AnimationCurveHelper::SetKeyLeftLinear(curve, 1);
    EXPECT_EQ(curve[1], key(2, 4, 2, 3, c.newMode)) << "old mode " << c.oldMode;
  }
  AnimationCurve first({key(0, 1, 9, 3, 0), Keyframe(1, 5)});
  AnimationCurveHelper::SetKeyLeftLinear(first, 0);  // nothing before it: keeps its in tangent
  EXPECT_EQ(first[0], key(0, 1, 9, 3, 5));
}

TEST(AnimationCurveHelperLinear, RightLinearAimsAtTheNextKeyAndSetsTheMode) {
  struct Case {
    int oldMode, newMode;
  } cases[] = {{0, 17}, {10, 17}, {1, 17}, {5, 21}, {29, 21}};
  for (const Case& c : cases) {
    AnimationCurve curve({key(0, 1, 7, 9, c.oldMode), Keyframe(2, 5)});
    AnimationCurveHelper::SetKeyRightLinear(curve, 0);
    EXPECT_EQ(curve[0], key(0, 1, 7, 2, c.newMode)) << "old mode " << c.oldMode;
  }
  AnimationCurve last({Keyframe(0, 0), key(1, 5, 2, 8, 0)});
  AnimationCurveHelper::SetKeyRightLinear(last, 1);
  EXPECT_EQ(last[1], key(1, 5, 2, 8, 17));
}

TEST(AnimationCurveHelperLinear, KeysSharingATimeKeepFiniteTangents) {
  AnimationCurve curve({Keyframe(1, 0), key(1, 4, 3, 6, 0), Keyframe(1, 7)});
  AnimationCurveHelper::SetKeyLeftLinear(curve, 1);
  AnimationCurveHelper::SetKeyRightLinear(curve, 1);
  EXPECT_FLOAT_EQ(curve[1].inTangent, 3.0f);
  EXPECT_FLOAT_EQ(curve[1].outTangent, 6.0f);
}

TEST(AnimationCurveHelperMoveKey, AutoKeyIsResmoothedWithItsAutoNeighbours) {
  AnimationCurve curve({key(0, 0, 5, 5, 10), key(1, 1, 0, 0, 10), key(2, 4, 7, 7, 0), key(3, 9, 8, 8, 10)});
  // The new keyframe's own mode is ignored: the moved key keeps mode 10.
  int n = AnimationCurveHelper::MoveKey(curve, 1, key(1.5f, 2, 99, 99, 0));
  ASSERT_EQ(n, 1);
  EXPECT_EQ(curve[1].tangentMode, 10);
  EXPECT_FLOAT_EQ(curve[1].time, 1.5f);
  EXPECT_FLOAT_EQ(curve[1].inTangent, 2.0f);  // (4 - 0) / (2 - 0)
  EXPECT_FLOAT_EQ(curve[1].outTangent, 2.0f);
  EXPECT_FLOAT_EQ(curve[0].outTangent, 2.0f / 1.5f);  // auto neighbour, its only segment
  EXPECT_FLOAT_EQ(curve[2].inTangent, 7.0f);          // free neighbour left alone
  EXPECT_FLOAT_EQ(curve[3].inTangent, 8.0f);          // not a neighbour
}

TEST(AnimationCurveHelperMoveKey, ReorderedKeyFixesItsNewLinearNeighbours) {
  // Key 0 moves between the keys at 2 and 3: its new neighbours are the right-linear key at 2
  // (before) and the left-linear key at 3 (after); the broken both-linear moved key gets both.
  AnimationCurve curve({key(0, 6, 0, 0, 21), key(1, 0, 0, 0, 0), key(2, 2, 0, 0, 17), key(3, 3, 0, 0, 5)});
  int n = AnimationCurveHelper::MoveKey(curve, 0, Keyframe(2.5f, 4));
  ASSERT_EQ(n, 2);
  EXPECT_FLOAT_EQ(curve[2].inTangent, 4.0f);   // (4 - 2) / 0.5
  EXPECT_FLOAT_EQ(curve[2].outTangent, -2.0f); // (3 - 4) / 0.5
  EXPECT_FLOAT_EQ(curve[1].outTangent, 4.0f);  // right-linear key before it aims at it
  EXPECT_FLOAT_EQ(curve[3].inTangent, -2.0f);  // left-linear key after it comes from it
  EXPECT_FLOAT_EQ(curve[0].outTangent, 0.0f);  // the free key at 1 is untouched
  EXPECT_EQ(AnimationCurveHelper::MoveKey(curve, 4, Keyframe(0, 0)), -1);
  EXPECT_EQ(curve.length(), 4);
}

}  // namespace
}  // namespace curve_test
