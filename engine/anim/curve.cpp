#include "engine/anim/curve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

bool byTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Where a key of time `t` goes so that it follows every key of the same time.
std::vector<Keyframe>::iterator insertionPoint(std::vector<Keyframe>& keys, float t) {
  return std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
}

// The slot for a key of time `t` nearest to `wanted` that keeps the order: among keys of the
// same time it stays on the side it came from, so moving a key onto its own time keeps its index.
std::vector<Keyframe>::iterator nearestSlot(std::vector<Keyframe>& keys, float t, std::ptrdiff_t wanted) {
  auto [low, high] = std::equal_range(keys.begin(), keys.end(), Keyframe(t, 0.0f), byTime);
  const std::ptrdiff_t lo = low - keys.begin();
  const std::ptrdiff_t hi = high - keys.begin();
  return keys.begin() + std::clamp(wanted, lo, hi);
}

float hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.time - a.time;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  const float dt = timeEnd - timeStart;
  const float slope = dt != 0.0f ? (valueEnd - valueStart) / dt : 0.0f;
  return AnimationCurve({Keyframe(timeStart, valueStart, slope, slope), Keyframe(timeEnd, valueEnd, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return Linear(timeStart, value, timeEnd, value);
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
  std::stable_sort(keys.begin(), keys.end(), byTime);
  keys_ = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (std::isnan(time)) return keys_.front().value;
  // The first key strictly after `time`: the segment is [next - 1, next], and its length is
  // never 0 even when keys share a time.
  auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  if (next == keys_.begin()) return keys_.front().value;
  if (next == keys_.end()) return keys_.back().value;
  return hermite(*std::prev(next), *next, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
  for (const Keyframe& k : keys_) {
    if (k.time == key.time) return -1;
  }
  auto at = keys_.insert(insertionPoint(keys_, key.time), key);
  return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
  if (index < 0 || index >= length()) return -1;
  keys_.erase(keys_.begin() + index);
  auto at = keys_.insert(nearestSlot(keys_, key.time, index), key);
  return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index, float weight) {
  if (index < 0 || index >= length()) return;
  const size_t i = static_cast<size_t>(index);
  const Keyframe& before = keys_[i > 0 ? i - 1 : i];
  const Keyframe& after = keys_[i + 1 < keys_.size() ? i + 1 : i];
  const float dt = after.time - before.time;
  float slope = dt != 0.0f ? (after.value - before.value) / dt : 0.0f;
  slope *= 1.0f - std::clamp(weight, 0.0f, 1.0f);
  keys_[i].inTangent = slope;
  keys_[i].outTangent = slope;
}

}  // namespace engine
