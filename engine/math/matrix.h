#pragma once
// 4x4 matrices acting on column vectors (M * v), stored column-major: m[col][row], so data()
// hands OpenGL the sixteen floats as it expects them (no transpose). A default matrix is the
// identity.
//
// Clip matrices: Perspective and Ortho are the standard OpenGL ones. They expect view space to
// look down -z and map the near plane to NDC z = -1 and the far plane to +1. The world is
// left-handed with cameras looking down +z, so a view matrix is
//   Matrix4x4::Scale({1, 1, -1}) * cameraTRS.inverse()
// which keeps x right and y up on screen.
#include <iosfwd>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  constexpr Matrix4x4() = default;
  // From four columns.
  constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
      : m{{c0.x, c0.y, c0.z, c0.w}, {c1.x, c1.y, c1.z, c1.w}, {c2.x, c2.y, c2.z, c2.w}, {c3.x, c3.y, c3.z, c3.w}} {}

  static constexpr Matrix4x4 identity() { return {}; }
  static constexpr Matrix4x4 zero() { return {Vector4(), Vector4(), Vector4(), Vector4()}; }

  // Element access by (row, column).
  constexpr float& operator()(int row, int col) { return m[col][row]; }
  constexpr float operator()(int row, int col) const { return m[col][row]; }
  const float* data() const { return &m[0][0]; }
  float* data() { return &m[0][0]; }

  constexpr Vector4 GetColumn(int i) const { return {m[i][0], m[i][1], m[i][2], m[i][3]}; }
  constexpr Vector4 GetRow(int i) const { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }
  constexpr void SetColumn(int i, const Vector4& v) {
    m[i][0] = v.x; m[i][1] = v.y; m[i][2] = v.z; m[i][3] = v.w;
  }
  constexpr void SetRow(int i, const Vector4& v) {
    m[0][i] = v.x; m[1][i] = v.y; m[2][i] = v.z; m[3][i] = v.w;
  }
  // The translation column.
  constexpr Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }

  // Translate(pos) * Rotate(rot) * Scale(scale): scales first, then rotates, then moves.
  static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& v);
  static Matrix4x4 Rotate(const Quaternion& q);
  static Matrix4x4 Scale(const Vector3& v);
  // OpenGL clip matrices; see the top of this file. fov is vertical, in degrees.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  // Zero matrix when singular.
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  float determinant() const;

  // Full transform with the divide by w.
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Affine transform: ignores the bottom row.
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
  }
  // Direction transform: the upper 3x3 only.
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
  }

  // Four rows, each "(a, b, c, d)", five decimals.
  std::string toString() const;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  return {a.m[0][0] * v.x + a.m[1][0] * v.y + a.m[2][0] * v.z + a.m[3][0] * v.w,
          a.m[0][1] * v.x + a.m[1][1] * v.y + a.m[2][1] * v.z + a.m[3][1] * v.w,
          a.m[0][2] * v.x + a.m[1][2] * v.y + a.m[2][2] * v.z + a.m[3][2] * v.w,
          a.m[0][3] * v.x + a.m[1][3] * v.y + a.m[2][3] * v.z + a.m[3][3] * v.w};
}
bool operator==(const Matrix4x4& a, const Matrix4x4& b);
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

// Each element within eps of the other's.
bool approximately(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f);

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m);

}  // namespace engine
