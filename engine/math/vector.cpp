/*
 * Implements the longer vector operations, leaving the simple arithmetic inline in the header.
 * Normalising, moving, projecting, clamping and comparing are each written once as a template, to
 * which the public functions of the vector types forward. The templates rely on the operators,
 * indexing and magnitudes those types share, and nothing here keeps state between calls.
 */
#include "engine/math/vector.h"

#include <cstdio>
#include <ostream>

namespace engine {
namespace {

// Shorter vectors normalise to zero rather than to noise.
constexpr float kNormalizeMin = 1e-5f;

// The algorithms below read the same for every dimension.
template <class V>
V normalizedOf(const V& v) {
  // The test below is false for NaN, so a NaN magnitude also gives zero. (3, 4) has m = 5 and
  // becomes (0.6, 0.8).
  float m = v.magnitude();
  return m > kNormalizeMin ? v / m : V{};
}

template <class V>
V moveTowards(const V& current, const V& target, float maxDistanceDelta) {
  V to = target - current;
  float sqr = to.sqrMagnitude();
  // Squaring would hide a negative delta, so its sign is tested first; a negative delta moves away
  // from target. The zero test keeps the division below from dividing by zero.
  if (sqr == 0.0f || (maxDistanceDelta >= 0.0f && sqr <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + to * (maxDistanceDelta / std::sqrt(sqr));
}

// Dividing by the squared length cancels the length of onNormal: (3, 4) onto (2, 0) is (2, 0) * (6
// / 4) = (3, 0).
template <class V>
V project(const V& v, const V& onNormal) {
  float sqr = V::Dot(onNormal, onNormal);
  if (sqr < Mathf::Epsilon) return V{};
  return onNormal * (V::Dot(v, onNormal) / sqr);
}

template <class V>
V clampMagnitude(const V& v, float maxLength) {
  float sqr = v.sqrMagnitude();
  // Vectors already short enough skip the square root. (3, 4) with maxLength 2 is scaled by 2 / 5
  // to (1.2, 1.6).
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

// n must match the dimension of V: a larger n makes a[i] throw, a smaller one leaves components
// unchecked.
template <class V>
bool componentsWithin(const V& a, const V& b, float eps, int n) {
  for (int i = 0; i < n; ++i) {
    // The negated <= makes a NaN difference count as unequal, which a plain > would let through.
    if (!(std::fabs(a[i] - b[i]) <= eps)) return false;
  }
  return true;
}

}  // namespace

Vector2 Vector2::normalized() const { return normalizedOf(*this); }
Vector3 Vector3::normalized() const { return normalizedOf(*this); }
Vector4 Vector4::normalized() const { return normalizedOf(*this); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
float Vector3::Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
float Vector4::Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }

// atan2 of |cross| and dot keeps small angles exact, where acos of the dot loses them.
float Vector2::Angle(const Vector2& from, const Vector2& to) {
  return std::fabs(SignedAngle(from, to));
}

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  // Both lengths scale cross and dot alike, so neither vector needs normalising. From (1, 0) to
  // (0, 1), cross is 1 and dot is 0, giving 90.
  float cross = from.x * to.y - from.y * to.x;
  return std::atan2(cross, Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
  return std::atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float angle = Angle(from, to);
  // The axis supplies just the sign: right to up is 90 about forward and -90 about back. A zero
  // dot keeps the angle positive.
  return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  return moveTowards(current, target, maxDistanceDelta);
}
Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  return moveTowards(current, target, maxDistanceDelta);
}
Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
  return moveTowards(current, target, maxDistanceDelta);
}

Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) { return clampMagnitude(v, maxLength); }
Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) { return clampMagnitude(v, maxLength); }

Vector2 Vector2::Project(const Vector2& v, const Vector2& onNormal) { return project(v, onNormal); }
Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) { return project(v, onNormal); }
Vector4 Vector4::Project(const Vector4& v, const Vector4& onNormal) { return project(v, onNormal); }

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
  return v - project(v, planeNormal);
}

Vector2 Vector2::Reflect(const Vector2& direction, const Vector2& normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}
Vector3 Vector3::Reflect(const Vector3& direction, const Vector3& normal) {
  return direction - normal * (2.0f * Dot(normal, direction));
}

bool approximately(const Vector2& a, const Vector2& b, float eps) { return componentsWithin(a, b, eps, 2); }
bool approximately(const Vector3& a, const Vector3& b, float eps) { return componentsWithin(a, b, eps, 3); }
bool approximately(const Vector4& a, const Vector4& b, float eps) { return componentsWithin(a, b, eps, 4); }

std::string Vector2::toString() const {
  // Large enough for the longest finite floats, which take 43 characters each with sign and
  // decimals.
  char buf[128];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", x, y);
  return buf;
}

std::string Vector3::toString() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", x, y, z);
  return buf;
}

std::string Vector4::toString() const {
  char buf[192];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Vector2& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Vector3& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Vector4& v) { return os << v.toString(); }

}  // namespace engine
