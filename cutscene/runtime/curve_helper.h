#pragma once
// Key edits that keep a curve's tangent settings: a key's integer tangent mode says whether its
// tangents are smoothed automatically (10) or broken (odd), and which side is linear (left: low
// bits 5, right: 16 above the low three bits).
#include "engine/anim/curve.h"

namespace VOvuvevuz {

class AnimationCurveHelper {
 public:
  static bool IsAuto(int mode) { return mode == 10; }
  static bool IsBroken(int mode) { return mode % 2 == 1; }
  static bool IsLeftLinear(int mode) { return IsBroken(mode) && mode % 8 == 5; }
  static bool IsRightLinear(int mode) { return (mode & ~7) == 16; }

  // Points key `index`'s in tangent at the previous key (a straight line into it).
  static void SetKeyLeftLinear(engine::AnimationCurve& curve, int index);
  // Points key `index`'s out tangent at the next key.
  static void SetKeyRightLinear(engine::AnimationCurve& curve, int index);
  // Replaces key `index` by `keyframe` (which takes the old key's tangent mode), then redoes the
  // automatic and linear tangents of the moved key and its new neighbours. Returns the key's
  // new index; -1 (curve unchanged) for an index out of range.
  static int MoveKey(engine::AnimationCurve& curve, int index, engine::Keyframe keyframe);
};

}  // namespace VOvuvevuz
