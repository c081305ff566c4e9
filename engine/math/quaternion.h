#pragma once
// Rotations. Left-handed, y up, z forward; a positive angle turns clockwise as seen from the
// axis' tip looking back at the origin: +90 about y takes forward to right, +90 about x takes
// forward to down, +90 about z takes right to up. q * v rotates v; q1 * q2 applies q2 first, then q1.
// Euler angles (x, y, z) in degrees apply z first, then x, then y.
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/vector.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      case 3: return w;
    }
    throw std::out_of_range("Quaternion index out of range");
  }
  float operator[](int i) const { return const_cast<Quaternion&>(*this)[i]; }

  // Rotation by z, then x, then y (degrees). Any range; eulerAngles() gives each back in [0, 360).
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  // Identity for a zero axis.
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward is `forward` and whose up lies in the plane of forward and `up`.
  // Identity for a zero forward; when up is parallel to forward, the shortest turn from forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // Shortest rotation taking the direction of from to that of to.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  static constexpr Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Spherical interpolation along the shorter arc; Slerp and Lerp clamp t to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc: cheaper, uneven speed.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // The angle in degrees, [0, 180], of the rotation taking a to b.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Turns from toward to by at most maxDegreesDelta, never past it; a negative delta turns away.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

  // Each angle in [0, 360); x is within [0, 90] or [270, 360). Looking straight up or down, z is 0
  // and y holds the whole turn.
  Vector3 eulerAngles() const;
  // Unit length; identity for a zero quaternion.
  Quaternion normalized() const;
  void Normalize() { *this = normalized(); }
  // Angle in degrees, [0, 360]; axis (1, 0, 0) for the identity.
  void ToAngleAxis(float& angle, Vector3& axis) const;
  // "(x, y, z, w)" with five decimals.
  std::string toString() const;
};

constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

constexpr Quaternion& operator*=(Quaternion& a, const Quaternion& b) { return a = a * b; }

constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

constexpr Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  if (n == 0.0f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

// Same rotation within eps per component; q and -q count as equal.
bool approximately(const Quaternion& a, const Quaternion& b, float eps = 1e-4f);

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

}  // namespace engine
