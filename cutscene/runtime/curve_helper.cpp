/*
 * Points a key's tangent along the straight line to its neighbour and stores the key again with a
 * matching tangent mode. Moving a key stores it first, then refreshes it and the keys on either
 * side by their own modes, because these tangents depend on where the neighbours lie. The two
 * setters use the curve's own MoveKey, not the helper's, so a refresh does not spread further.
 */
#include "cutscene/runtime/curve_helper.h"

namespace VOvuvevuz {

using engine::AnimationCurve;
using engine::Keyframe;

void AnimationCurveHelper::SetKeyLeftLinear(AnimationCurve& curve, int index) {
  if (index < 0 || index >= curve.length()) return;
  Keyframe key = curve[index];
  float in = key.inTangent;
  // Keys that share a time have no line between them: the key keeps its own tangent.
  if (index > 0 && curve[index - 1].time != key.time) {
    const Keyframe& previous = curve[index - 1];
    in = (key.value - previous.value) / (key.time - previous.time);
  }
  // Modes up to 16 become plain 5. Higher ones keep their upper bits: 17 becomes 16 | 5 = 21,
  // linear on both sides.
  const int mode = key.tangentMode <= 16 ? 5 : ((key.tangentMode / 8) * 8) | 5;
  Keyframe replaced(key.time, key.value, in, key.outTangent);
  replaced.tangentMode = mode;
  curve.MoveKey(index, replaced);
}

void AnimationCurveHelper::SetKeyRightLinear(AnimationCurve& curve, int index) {
  if (index < 0 || index >= curve.length()) return;
  Keyframe key = curve[index];
  float out = key.outTangent;
  if (index < curve.length() - 1 && curve[index + 1].time != key.time) {
    const Keyframe& next = curve[index + 1];
    out = (next.value - key.value) / (next.time - key.time);
  }
  // The low three bits, which hold the left side, survive: 5 becomes 5 + 16 = 21.
  const int mode = key.tangentMode == 10 || key.tangentMode == 0 ? 17 : key.tangentMode % 8 + 16;
  Keyframe replaced(key.time, key.value, key.inTangent, out);
  replaced.tangentMode = mode;
  curve.MoveKey(index, replaced);
}

int AnimationCurveHelper::MoveKey(AnimationCurve& curve, int index, Keyframe keyframe) {
  if (index < 0 || index >= curve.length()) return -1;
  keyframe.tangentMode = curve[index].tangentMode;
  const int n = curve.MoveKey(index, keyframe);
  // The key may land at another index when its time passes a neighbour's, so the steps below use
  // n, not index.
  const int mode = curve[n].tangentMode;
  if (IsAuto(mode)) {
    curve.SmoothTangents(n, 0.0f);
  } else if (IsBroken(mode)) {
    if (IsLeftLinear(mode)) SetKeyLeftLinear(curve, n);
    if (IsRightLinear(mode)) SetKeyRightLinear(curve, n);
  }
  if (n > 0) {
    const int before = curve[n - 1].tangentMode;
    if (IsAuto(before)) {
      curve.SmoothTangents(n - 1, 0.0f);
    } else if (IsBroken(before) && IsRightLinear(before)) {
      SetKeyRightLinear(curve, n - 1);
    }
  }
  if (n + 1 < curve.length()) {
    const int after = curve[n + 1].tangentMode;
    if (IsAuto(after)) {
      curve.SmoothTangents(n + 1, 0.0f);
    } else if (IsBroken(after) && IsLeftLinear(after)) {
      SetKeyLeftLinear(curve, n + 1);
    }
  }
  return n;
}

}  // namespace VOvuvevuz
