// Tweens of plain values and of positions along paths.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

namespace {

// One overload per value type lets the templates below call snapped() without knowing the type.
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
float snapped(float v) { return std::round(v); }
Vector2 snapped(const Vector2& v) { return {std::round(v.x), std::round(v.y)}; }
Vector3 snapped(const Vector3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }
Vector4 snapped(const Vector4& v) { return {std::round(v.x), std::round(v.y), std::round(v.z), std::round(v.w)}; }
// Channels live in [0, 1] and rotations are not grids: nothing to round.
Color snapped(const Color& c) { return c; }
Quaternion snapped(const Quaternion& q) { return q; }

// Exact at the ends, so a tween lands on its end value to the bit.
template <class T>
T mix(const T& a, const T& b, float t) {
  // The formula below can miss b at t = 1: with floats a = 1e8 and b = 1, b - a rounds to -1e8 and
  // the sum is 0.
  if (t == 0) return a;
  if (t == 1) return b;
  if constexpr (std::is_same_v<T, Quaternion>) {
    // Unclamped, because overshooting curves pass t beyond [0, 1] and must turn past the end
    // rotation.
    return Quaternion::SlerpUnclamped(a, b, t);
  } else {
    return a + (b - a) * t;
  }
}

template <class T>
T plus(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, Quaternion>) {
    return b * a;  // b applied after a
  } else {
    return a + b;
  }
}

// Loop `k` of an incremental tween runs from a + k * change to b + k * change.
template <class T>
void shiftByLoops(T& a, T& b, int k) {
  if constexpr (std::is_same_v<T, Quaternion>) {
    // b * Inverse(a) is the turn that leads from a to b; interpolating from identity by k repeats
    // it k times. A turn of 30 degrees with k = 2 gives 60, so that loop runs from 60 to 90
    // degrees past a.
    Quaternion turn = Quaternion::SlerpUnclamped(Quaternion::identity(), b * Quaternion::Inverse(a),
                                                 static_cast<float>(k));
    a = turn * a;
    b = turn * b;
  } else {
    // Taken before a changes, since both ends move by the same amount. From 10 to 14 with k = 2
    // the shift is 8, so the loop runs from 18 to 22, starting where loop 1 ended.
    T delta = (b - a) * static_cast<float>(k);
    a = a + delta;
    b = b + delta;
  }
}

// Floats go by value and other types by const reference, matching the setter types of the To()
// overloads, so their functions pass through without another wrapper.
template <class T>
using SetterOf = std::function<void(std::conditional_t<std::is_same_v<T, float>, float, const T&>)>;

// Either startup() or applyFrom() fixes start_ and end_; render() then only reads them. The
// caller's value is kept apart in given_ because a relative end cannot be worked out until the
// start is known.
template <class T>
class ValueTween final : public Tween {
 public:
  ValueTween(std::function<T()> getter, SetterOf<T> setter, T end, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), given_(end), end_(end) {}

 protected:
  void startup() override {
    // Both ends are already set by applyFrom(). Reading again would pick up the value it applied
    // and leave nothing to animate.
    if (fromApplied()) return;
    start_ = getter_();
    end_ = relative() ? plus(start_, given_) : given_;
  }

  bool applyFrom(bool isRelative) override {
    // Must be read before apply() overwrites it. With a current value of 5 and a given one of 2,
    // the tween runs from 2 to 5, or from 7 to 5 when relative.
    T current = getter_();
    start_ = isRelative ? plus(current, given_) : given_;
    end_ = current;
    apply(start_);
    return true;
  }

  void render(double loopPosition, int loop, bool) override {
    // Work on copies: shifting the members would add up with every frame, whereas this lets a jump
    // land directly in any loop.
    T a = start_;
    T b = end_;
    if (incremental() && loop > 0) shiftByLoops(a, b, loop);
    apply(mix(a, b, easedProgress(loopPosition, loop)));
  }

 private:
  // Rounds only what is written out; the stored ends stay exact, so no rounding error builds up.
  void apply(const T& v) { setter_(snapping() ? snapped(v) : v); }

  std::function<T()> getter_;
  SetterOf<T> setter_;
  T given_;
  T start_{};
  T end_;
};

// Points through the waypoints, measured for constant speed.
class PathTween final : public Tween {
 public:
  // A straight segment's length is exact from its two ends, so Linear needs one sample. The lower
  // bound of 1 keeps the divisions by resolution_ valid.
  PathTween(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
            std::vector<Vector3> waypoints, float duration, PathType type, int resolution)
      : Tween(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        waypoints_(std::move(waypoints)),
        type_(type),
        resolution_(type == PathType::Linear ? 1 : std::clamp(resolution, 1, 1000)) {}

 protected:
  void startup() override {
    const Vector3 start = getter_();
    points_.clear();
    points_.reserve(waypoints_.size() + 1);
    points_.push_back(start);
    // Relative waypoints are each offset from the start, not from the waypoint before. Three
    // waypoints give four points and three segments.
    for (const Vector3& w : waypoints_) points_.push_back(relative() ? start + w : w);
    measure();
  }

  void render(double loopPosition, int loop, bool) override {
    // There is no path beyond its ends, so overshooting curves are held at the first or last
    // point.
    float e = std::clamp(easedProgress(loopPosition, loop), 0.0f, 1.0f);
    Vector3 p = at(e);
    // Adds the distance from first to last point once per finished loop: a path from x = 0 to x =
    // 3 is moved by 6 in loop 2.
    if (incremental() && loop > 0) p = p + (points_.back() - points_.front()) * static_cast<float>(loop);
    setter_(snapping() ? snapped(p) : p);
  }

 private:
  // Needs a non-empty points_, as the unsigned subtraction would wrap around.
  size_t segments() const { return points_.size() - 1; }

  // The four control points of segment i. Past the ends, the neighbours are mirrored, so the
  // curve leaves the start and reaches the end heading straight at its neighbour.
  void controls(size_t i, Vector3& p0, Vector3& p1, Vector3& p2, Vector3& p3) const {
    p1 = points_[i];
    p2 = points_[i + 1];
    p0 = i > 0 ? points_[i - 1] : p1 * 2.0f - p2;
    p3 = i + 2 < points_.size() ? points_[i + 2] : p2 * 2.0f - p1;
  }

  // Point at parameter t in [0, 1] of segment i.
  Vector3 point(size_t i, float t) const {
    // Returns the stored waypoints themselves at the ends, free of rounding from the cubic.
    if (t <= 0) return points_[i];
    if (t >= 1) return points_[i + 1];
    if (type_ == PathType::Linear) return points_[i] + (points_[i + 1] - points_[i]) * t;
    Vector3 p0, p1, p2, p3;
    controls(i, p0, p1, p2, p3);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Uniform Catmull-Rom: the slope at p1 is half of p2 - p0 and at p2 half of p3 - p1, so
    // adjoining segments share a slope and meet without a kink. tangent() is derived from this
    // formula and must change with it.
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
  }

  // Derivative of point() in t.
  Vector3 tangent(size_t i, float t) const {
    if (type_ == PathType::Linear) return points_[i + 1] - points_[i];
    Vector3 p0, p1, p2, p3;
    controls(i, p0, p1, p2, p3);
    return ((p2 - p0) + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * (2 * t) +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (3 * t * t)) *
           0.5f;
  }

  // Cumulative length at every sample: resolution samples per segment.
  void measure() {
    // The leading zero makes entry k the length up to sample k: two segments at resolution 10 give
    // 21 entries.
    lengths_.assign(1, 0.0f);
    if (points_.size() < 2) return;
    lengths_.reserve(segments() * static_cast<size_t>(resolution_) + 1);
    Vector3 previous = points_.front();
    float total = 0;
    for (size_t i = 0; i < segments(); ++i) {
      for (int j = 1; j <= resolution_; ++j) {
        Vector3 p = point(i, static_cast<float>(j) / static_cast<float>(resolution_));
        total += Vector3::Distance(previous, p);
        lengths_.push_back(total);
        previous = p;
      }
    }
  }

  // The point at fraction e of the path's length.
  Vector3 at(float e) const {
    if (points_.size() < 2 || e <= 0) return points_.front();
    if (e >= 1) return points_.back();
    const float total = lengths_.back();
    // Every point coincides, so there is no length to divide up. Written as a negation so that NaN
    // ends here too.
    if (!(total > 0)) return points_.back();
    const float s = e * total;
    // The sample span that holds s, then the curve parameter by linear interpolation inside it.
    size_t k = static_cast<size_t>(std::upper_bound(lengths_.begin(), lengths_.end(), s) - lengths_.begin());
    // upper_bound finds the first entry above s, so the span starts one earlier. With lengths 0,
    // 2, 5 and s = 3 it returns 2 and k becomes 1, the span from 2 to 5. The clamp keeps k + 1 in
    // range if s rounds up to the total.
    k = std::clamp<size_t>(k, 1, lengths_.size() - 1) - 1;
    const float a = lengths_[k];
    const float b = lengths_[k + 1];
    // Repeated waypoints give spans of zero length, which must not be divided by.
    const float frac = b > a ? (s - a) / (b - a) : 0.0f;
    // k counts samples over the whole path: at resolution 10, k = 23 is segment 2 with t0 = 0.3.
    const size_t segment = k / static_cast<size_t>(resolution_);
    const float step = 1.0f / static_cast<float>(resolution_);
    const float t0 = static_cast<float>(k % static_cast<size_t>(resolution_)) * step;
    float t = t0 + frac * step;
    if (type_ == PathType::CatmullRom) {
      // The curve's speed varies inside a sample: a few Newton steps on the distance from the
      // sample's start make the speed even.
      const Vector3 from = point(segment, t0);
      // Measured as a straight line from the sample's start, the same way measure() summed the
      // lengths, so the two agree at the sample's end.
      const float want = s - a;
      for (int i = 0; i < 3; ++i) {
        const float speed = tangent(segment, t).magnitude();
        if (!(speed > 0)) break;
        // Error in distance divided by speed gives the correction to t. The clamp keeps a poor
        // step from leaving the sample.
        t = std::clamp(t - (Vector3::Distance(from, point(segment, t)) - want) / speed, t0, t0 + step);
      }
    }
    return point(segment, t);
  }

  std::function<Vector3()> getter_;
  std::function<void(const Vector3&)> setter_;
  std::vector<Vector3> waypoints_;
  PathType type_;
  int resolution_;
  std::vector<Vector3> points_;  // the start, then the waypoints
  // Never decreases, as the binary search in at() requires.
  std::vector<float> lengths_;
};

template <class T, class G, class S>
std::shared_ptr<Tween> valueTween(G getter, S setter, const T& end, float duration) {
  // Tested before the moves below, after which the functions can no longer be relied on to hold
  // their targets.
  const bool usable = getter && setter;
  auto tween = makeTween<ValueTween<T>>(std::move(getter), std::move(setter), end, duration);
  if (!usable) {
    Log::error("Tweens.To: a tween needs both a getter and a setter");
    // The killed tween is still returned, so callers can chain settings without a null check.
    tween->Kill();
  }
  return tween;
}

}  // namespace

namespace Tweens {

std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                          float duration) {
  return valueTween<float>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                          const Vector2& endValue, float duration) {
  return valueTween<Vector2>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                          const Vector3& endValue, float duration) {
  return valueTween<Vector3>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> To(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                          const Vector4& endValue, float duration) {
  return valueTween<Vector4>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                          const Color& endValue, float duration) {
  return valueTween<Color>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> To(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                          const Quaternion& endValue, float duration) {
  return valueTween<Quaternion>(std::move(getter), std::move(setter), endValue, duration);
}

std::shared_ptr<Tween> ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                               float endAlpha, float duration) {
  // Checked before wrapping: the lambdas below would count as present even around an empty
  // function. Passing nulls lets valueTween() log and kill as usual.
  if (!getter || !setter) return valueTween<float>(nullptr, nullptr, endAlpha, duration);
  auto alpha = [getter] { return getter().a; };
  // The other channels may change meanwhile: they are read again on every update.
  auto setAlpha = [getter, setter](float a) {
    Color c = getter();
    c.a = a;
    setter(c);
  };
  // Converted to std::function because valueTween() tests its arguments as booleans, which a
  // capturing lambda does not allow.
  return valueTween<float>(std::function<float()>(alpha), std::function<void(float)>(setAlpha), endAlpha,
                           duration);
}

std::shared_ptr<Tween> Path(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                            std::vector<Vector3> waypoints, float duration, PathType type, PathMode,
                            int resolution) {
  // Read before the moves, like the check in valueTween(). Without waypoints the path would be the
  // start point alone.
  const bool usable = getter && setter && !waypoints.empty();
  auto tween = makeTween<PathTween>(std::move(getter), std::move(setter), std::move(waypoints), duration, type,
                                    resolution);
  if (!usable) {
    Log::error("Tweens.Path: a path tween needs a getter, a setter and at least one waypoint");
    tween->Kill();
  }
  return tween;
}

}  // namespace Tweens

}  // namespace engine
