/*
 * Defines three small value types of float components, with their arithmetic, conversions,
 * interpolation and geometric helpers. Most operations are inline and constexpr; those declared
 * without a body, such as the angles and projections, are implemented out of line. The types refer
 * to each other, so conversions to a type declared later are defined after all three structs.
 * Static functions take their operands by const reference and return new values, while the
 * compound operators and Normalize change the object itself. Lengths build on sqrMagnitude, and
 * Lerp builds on LerpUnclamped.
 */
#pragma once
// Vector2, Vector3 and Vector4 with the engine's conventions: left-handed, x right, y up, z forward.
// Angles are in degrees. Equality is exact; use approximately() for tolerant comparison.
#include <cmath>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/mathf.h"

namespace engine {

// Declared ahead so that Vector2 can name them in its conversions; the bodies must wait until
// these types are complete.
struct Vector3;
struct Vector4;

// A default-constructed vector is zero, which the out-of-line code relies on when it returns V{}
// for vectors too short to use.
struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Drops z (and w).
  constexpr explicit Vector2(const Vector3& v);
  // Explicit, so that components are not lost through a silent conversion.
  constexpr explicit Vector2(const Vector4& v);

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
  static constexpr Vector2 up() { return {0, 1}; }
  static constexpr Vector2 down() { return {0, -1}; }
  static constexpr Vector2 left() { return {-1, 0}; }
  static constexpr Vector2 right() { return {1, 0}; }

  // The added components are 0.
  constexpr Vector3 toVector3() const;
  constexpr Vector4 toVector4() const;

  // Returns a reference, so v[1] = 5 writes y. The switch avoids pointer arithmetic across
  // separate members, and any other index, negative ones included, throws.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
    }
    throw std::out_of_range("Vector2 index out of range");
  }
  // Reuses the switch above. The const_cast does no harm because the component is just read and
  // returned by value.
  float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

  // Enough for comparing lengths without a square root, if both sides are squared. A component
  // beyond about 1.8e19 overflows the square to infinity, and magnitude() with it.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; zero for vectors too short to normalise.
  Vector2 normalized() const;
  // A vector too short to normalise becomes zero here, so its old direction is lost.
  void Normalize() { *this = normalized(); }
  std::string toString() const;

  constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
  // s is a copy, so v *= v.x scales both components by the old x.
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  // s must not be zero if the result is to stay finite.
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

  // Equals the product of both lengths and the cosine of the angle between them: positive below 90
  // degrees, zero when perpendicular, negative beyond.
  static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
  // Multiplies component by component: (2, 3) and (4, 5) give (8, 15). operator* is kept for
  // scalars.
  static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
  // Chosen per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2). If
  // either component is NaN, the comparison fails and b's is taken.
  static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  // A t outside 0 to 1 extrapolates: from (0, 0) to (10, 20), t = 1.5 gives (15, 30). At t = 1
  // rounding may leave the result slightly off b.
  static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  }
  // Limiting t first keeps the result between a and b, so t = 1.5 acts as t = 1.
  static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static float Distance(const Vector2& a, const Vector2& b);
  // Unsigned angle in degrees, [0, 180]; 0 when either is zero.
  static float Angle(const Vector2& from, const Vector2& to);
  // Angle in degrees, positive when to is counter-clockwise from from.
  static float SignedAngle(const Vector2& from, const Vector2& to);
  // Returns target itself once it is within maxDistanceDelta, so repeated steps end exactly there.
  // A negative delta moves away from it.
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
  // Shortens v to maxLength and keeps its direction; shorter vectors come back unchanged.
  static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
  // The part of v along onNormal, which need not have unit length. An onNormal too close to zero
  // gives zero.
  static Vector2 Project(const Vector2& v, const Vector2& onNormal);
  // normal must have unit length, as it is not normalised here. (1, -1) off (0, 1) has dot -1 and
  // becomes (1, 1).
  static Vector2 Reflect(const Vector2& direction, const Vector2& normal);
};

// Adds the cross product and plane projection to what Vector2 offers. Functions of the same name
// follow the same rules in each dimension.
struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // z keeps its default of 0.
  constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
  // z = 0.
  constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y) {}
  // Drops w.
  constexpr explicit Vector3(const Vector4& v);

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }

  constexpr Vector2 toVector2() const { return {x, y}; }
  constexpr Vector4 toVector4() const;

  // Indices 0 to 2 map to x, y, z; anything else throws.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
    }
    throw std::out_of_range("Vector3 index out of range");
  }
  float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector3 normalized() const;
  void Normalize() { *this = normalized(); }
  std::string toString() const;

  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // Left-handed: Cross(right, up) == forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  // The length of a - b, so the order of the arguments does not matter.
  static float Distance(const Vector3& a, const Vector3& b);
  // Unsigned angle in degrees, [0, 180]; 0 when either is zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Angle with the sign of the rotation about axis that takes from toward to.
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
  static Vector3 Project(const Vector3& v, const Vector3& onNormal);
  // Subtracts the part of v along planeNormal, leaving the part that lies in the plane. The normal
  // may have any usable length; one too close to zero returns v unchanged.
  static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
  static Vector3 Reflect(const Vector3& direction, const Vector3& normal);
};

// Treats w as an ordinary fourth component, not as a homogeneous divisor: it counts in lengths,
// dot products and comparisons.
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;

  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // w stays 0, not 1, which matters if the vector is later multiplied as a homogeneous point.
  constexpr Vector4(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Missing components are 0.
  constexpr explicit Vector4(const Vector2& v) : x(v.x), y(v.y) {}
  constexpr explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z) {}

  static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
  static constexpr Vector4 one() { return {1, 1, 1, 1}; }

  // Drops the remaining components without dividing by w.
  constexpr Vector2 toVector2() const { return {x, y}; }
  constexpr Vector3 toVector3() const { return {x, y, z}; }

  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      case 3: return w;
    }
    throw std::out_of_range("Vector4 index out of range");
  }
  float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

  // Includes w: (3, 0, 0, 4) gives 25, hence magnitude 5.
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  Vector4 normalized() const;
  void Normalize() { *this = normalized(); }
  std::string toString() const;

  constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
  }
  static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
  }
  static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
  }
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  // Clamps t as the smaller types do, and blends w along with the rest.
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  static float Distance(const Vector4& a, const Vector4& b);
  static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
  static Vector4 Project(const Vector4& v, const Vector4& onNormal);
};

// Conversions that need the later types complete.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
constexpr Vector2::Vector2(const Vector4& v) : x(v.x), y(v.y) {}
constexpr Vector3::Vector3(const Vector4& v) : x(v.x), y(v.y), z(v.z) {}
constexpr Vector3 Vector2::toVector3() const { return {x, y, 0}; }
constexpr Vector4 Vector2::toVector4() const { return {x, y, 0, 0}; }
constexpr Vector4 Vector3::toVector4() const { return {x, y, z, 0}; }

// Arithmetic.
constexpr Vector2 operator+(const Vector2& a, const Vector2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(const Vector2& a, const Vector2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2 operator-(const Vector2& v) { return {-v.x, -v.y}; }
constexpr Vector2 operator*(const Vector2& v, float s) { return {v.x * s, v.y * s}; }
// Lets the scalar stand on either side; both orders give the same result.
constexpr Vector2 operator*(float s, const Vector2& v) { return {v.x * s, v.y * s}; }
constexpr Vector2 operator/(const Vector2& v, float s) { return {v.x / s, v.y / s}; }
// Compares floats directly, so 0 equals -0, and a vector holding NaN does not equal even itself.
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }

constexpr Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator-(const Vector3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vector3 operator*(const Vector3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator*(float s, const Vector3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vector3 operator/(const Vector3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
// Defined as the negation of ==, so the two always disagree, also for NaN.
constexpr bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
constexpr bool operator==(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

// Each component within eps of the other's.
bool approximately(const Vector2& a, const Vector2& b, float eps = 1e-4f);
// eps is absolute and inclusive, not relative to size. Near 10000 neighbouring floats are about
// 0.001 apart, so there the default accepts just equal values.
bool approximately(const Vector3& a, const Vector3& b, float eps = 1e-4f);
bool approximately(const Vector4& a, const Vector4& b, float eps = 1e-4f);

// "(x, y, z)" with two decimals.
std::ostream& operator<<(std::ostream& os, const Vector2& v);
std::ostream& operator<<(std::ostream& os, const Vector3& v);
std::ostream& operator<<(std::ostream& os, const Vector4& v);

}  // namespace engine
