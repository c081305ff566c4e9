#include "engine/math/quaternion.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {
namespace {

// GLM's quaternion constructor takes w first; its rotation formulas match ours component for
// component, so no axis flips are needed. Interpolation runs in double so that small angles keep
// their precision.
glm::dquat toGlm(const Quaternion& q) { return glm::dquat(q.w, q.x, q.y, q.z); }
Quaternion fromGlm(const glm::dquat& q) {
  return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

// Radians to degrees in [0, 360): the float rounding of 360 - tiny is 360, which must read 0.
float wrapDegrees(double radians) {
  double deg = radians * kRad2Deg;
  if (deg < 0.0) deg += 360.0;
  float f = static_cast<float>(deg);
  return f >= 360.0f ? 0.0f : f;
}

// Below this cos(x) the y and z turns share one axis and only their sum is known.
constexpr double kGimbalCos = 1e-7;

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
  // The product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward), expanded.
  double hx = x * kDeg2Rad * 0.5, hy = y * kDeg2Rad * 0.5, hz = z * kDeg2Rad * 0.5;
  double sx = std::sin(hx), cx = std::cos(hx);
  double sy = std::sin(hy), cy = std::cos(hy);
  double sz = std::sin(hz), cz = std::cos(hz);
  return {static_cast<float>(sx * cy * cz + cx * sy * sz), static_cast<float>(cx * sy * cz - sx * cy * sz),
          static_cast<float>(cx * cy * sz - sx * sy * cz), static_cast<float>(cx * cy * cz + sx * sy * sz)};
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
  if (len == 0.0) return identity();
  double half = degrees * kDeg2Rad * 0.5;
  double s = std::sin(half) / len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
          static_cast<float>(std::cos(half))};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  // Left-handed basis: right = up x forward, up' = forward x right.
  Vector3 r = Vector3::Cross(up, f);
  float rLen = r.magnitude();
  if (rLen < 1e-6f) return FromToRotation(Vector3::forward(), f);
  r /= rLen;
  Vector3 u = Vector3::Cross(f, r);
  // Columns are the images of right, up and forward.
  glm::dmat3 basis(r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z);
  return fromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::Dot(a, b);
  if (d >= 1.0f - 1e-6f) return identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: any axis at right angles to a will do.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  return fromGlm(glm::normalize(glm::slerp(toGlm(a), toGlm(b), double(t))));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  float s = 1.0f - t, u = t * sign;
  return Quaternion(a.x * s + b.x * u, a.y * s + b.y * u, a.z * s + b.z * u, a.w * s + b.w * u).normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The relative rotation conj(a) * b; atan2 keeps small angles that acos would round to zero.
  glm::dquat r = glm::conjugate(toGlm(a)) * toGlm(b);
  double v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return static_cast<float>(2.0 * std::atan2(v, std::fabs(r.w)) * kRad2Deg);
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f || maxDegreesDelta >= angle) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

Vector3 Quaternion::eulerAngles() const {
  glm::dquat q = toGlm(*this);
  double n = glm::length(q);
  if (n == 0.0) return Vector3::zero();
  q /= n;
  // Entries of the rotation matrix R = Ry * Rx * Rz (row, column).
  double r02 = 2.0 * (q.x * q.z + q.w * q.y);
  double r12 = 2.0 * (q.y * q.z - q.w * q.x);
  double r22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
  double cosX = std::hypot(r02, r22);
  double ex = std::atan2(-r12, cosX), ey, ez;
  if (cosX > kGimbalCos) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(2.0 * (q.x * q.y + q.w * q.z), 1.0 - 2.0 * (q.x * q.x + q.z * q.z));
  } else {
    // Looking straight up or down: put the whole turn into y.
    ez = 0.0;
    ey = std::atan2(-2.0 * (q.x * q.z - q.w * q.y), 1.0 - 2.0 * (q.y * q.y + q.z * q.z));
  }
  return {wrapDegrees(ex), wrapDegrees(ey), wrapDegrees(ez)};
}

Quaternion Quaternion::normalized() const {
  float n = std::sqrt(Dot(*this, *this));
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
  Quaternion q = normalized();
  double v = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
  angle = static_cast<float>(2.0 * std::atan2(v, double(q.w)) * kRad2Deg);
  if (v < 1e-12) {
    axis = Vector3::right();
  } else {
    axis = Vector3(static_cast<float>(q.x / v), static_cast<float>(q.y / v), static_cast<float>(q.z / v));
  }
}

bool approximately(const Quaternion& a, const Quaternion& b, float eps) {
  auto within = [&](float s) {
    return std::fabs(a.x - s * b.x) <= eps && std::fabs(a.y - s * b.y) <= eps && std::fabs(a.z - s * b.z) <= eps &&
           std::fabs(a.w - s * b.w) <= eps;
  };
  return within(1.0f) || within(-1.0f);
}

std::string Quaternion::toString() const {
  char buf[224];
  std::snprintf(buf, sizeof buf, "(%.5f, %.5f, %.5f, %.5f)", x, y, z, w);
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) { return os << q.toString(); }

}  // namespace engine
