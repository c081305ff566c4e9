#pragma once
// A keyframed float curve: keys ordered by time, cubic Hermite between neighbouring keys on
// their tangents, the first and last value held outside the keys.
#include <cstddef>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at the key (value per second)
  float outTangent = 0.0f;  // slope leaving the key
  int tangentMode = 0;      // editor tangent setting; evaluation does not read it

  Keyframe() = default;
  Keyframe(float time_, float value_) : time(time_), value(value_) {}
  Keyframe(float time_, float value_, float in, float out)
      : time(time_), value(value_), inTangent(in), outTangent(out) {}

  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are sorted by time (keys of equal time keep their order).
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd): two keys whose
  // tangents are the line's slope.
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // A flat line at `value` over [timeStart, timeEnd].
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  // The value at `time`: 0 without keys; the first (last) key's value before (after) the keys;
  // between two keys the Hermite cubic of their values and tangents. An infinite tangent on
  // either side of a segment makes it a step that holds the left key's value.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  void setKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(keys_.size()); }
  // Key access; `index` must be below length().
  const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }

  // Inserts a key in time order and returns its index; -1 (curve unchanged) when a key at
  // exactly that time exists already.
  int AddKey(const Keyframe& key);
  int AddKey(float time, float value);
  // Replaces key `index` by `key`, re-inserted where its time belongs, and returns its new
  // index. A key that lands on the time of other keys stays on the side it came from (a key
  // moved to its own time keeps its index). -1 (curve unchanged) for an index out of range.
  int MoveKey(int index, const Keyframe& key);
  // Removes key `index`; an index out of range changes nothing.
  void RemoveKey(int index);

  // Sets both tangents of key `index` to one slope, so the curve passes through it smoothly:
  // the slope from the previous to the next key (the slope of its only segment at either end,
  // 0 for a lone key). `weight` in [0, 1] flattens it: 0 keeps the slope, 1 gives 0.
  void SmoothTangents(int index, float weight);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
