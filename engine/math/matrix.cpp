/*
 * Builds transform matrices and hands the heavier algebra to GLM: products, inverse, transpose,
 * determinant and the clip matrices. Those calls copy the floats in through toGlm, out through
 * fromGlm, or both. The translation, rotation and scale builders fill the elements directly
 * instead.
 */
#include "engine/math/matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/mat4x4.hpp>

namespace engine {
namespace {

// glm::mat4 is column-major m[col][row] too, so the floats copy straight across.
static_assert(sizeof(glm::mat4) == sizeof(Matrix4x4::m));

glm::mat4 toGlm(const Matrix4x4& a) {
  glm::mat4 g;
  std::memcpy(&g[0][0], a.data(), sizeof a.m);
  return g;
}

Matrix4x4 fromGlm(const glm::mat4& g) {
  Matrix4x4 a;
  std::memcpy(a.data(), &g[0][0], sizeof a.m);
  return a;
}

}  // namespace

// Multiplying the rotation's columns by the scale equals Rotate * Scale without a matrix product;
// scaling rows instead would apply the scale after the rotation. The position goes into the last
// column unscaled.
Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  Matrix4x4 r = Rotate(rot);
  for (int row = 0; row < 3; ++row) {
    r.m[0][row] *= scale.x;
    r.m[1][row] *= scale.y;
    r.m[2][row] *= scale.z;
  }
  r.m[3][0] = pos.x;
  r.m[3][1] = pos.y;
  r.m[3][2] = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r;
  r.m[3][0] = v.x;
  r.m[3][1] = v.y;
  r.m[3][2] = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  // Columns are the images of right, up and forward; q is taken as unit length.
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  // For +90 degrees about y, yy and wy are both 0.5, so the third column is (1, 0, 0): forward
  // goes to right.
  return {Vector4(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0),
          Vector4(2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0),
          Vector4(2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0), Vector4(0, 0, 0, 1)};
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r;
  r.m[0][0] = v.x;
  r.m[1][1] = v.y;
  r.m[2][2] = v.z;
  return r;
}

// GLM takes radians. The RH_NO variant fixes the -z view direction and the -1..1 depth range
// whatever GLM's configuration macros say.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
  return fromGlm(glm::perspectiveRH_NO(fovDegrees * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  return fromGlm(glm::orthoRH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::inverse() const {
  glm::mat4 g = toGlm(*this);
  // Only an exact zero counts as singular; a tiny determinant is still inverted and can give very
  // large elements.
  if (glm::determinant(g) == 0.0f) return zero();
  return fromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::transpose() const { return fromGlm(glm::transpose(toGlm(*this))); }

float Matrix4x4::determinant() const { return glm::determinant(toGlm(*this)); }

// Setting w to 1 lets the translation apply. With a bottom row of (0, 0, 0, 1), r.w stays 1 and
// MultiplyPoint3x4 gives the same point without the divide.
Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  Vector4 r = *this * Vector4(p.x, p.y, p.z, 1.0f);
  float invW = 1.0f / r.w;
  return {r.x * invW, r.y * invW, r.z * invW};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) { return fromGlm(toGlm(a) * toGlm(b)); }

bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (a.m[c][r] != b.m[c][r]) return false;
  return true;
}

// The negated <= rejects NaN differences, which a plain > eps test would let through.
bool approximately(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!(std::fabs(a.m[c][r] - b.m[c][r]) <= eps)) return false;
  return true;
}

std::string Matrix4x4::toString() const {
  char buf[1024];  // room for four rows of the widest floats
  std::size_t n = 0;
  // snprintf returns the length it needed, not what fitted, so n could pass the buffer's end; this
  // test then stops before sizeof buf - n wraps around.
  for (int r = 0; r < 4 && n < sizeof buf; ++r) {
    int wrote = std::snprintf(buf + n, sizeof buf - n, "%s(%.5f, %.5f, %.5f, %.5f)", r ? "\n" : "", m[0][r],
                              m[1][r], m[2][r], m[3][r]);
    if (wrote < 0) break;
    n += static_cast<std::size_t>(wrote);
  }
  return buf;
}

std::ostream& operator<<(std::ostream& os, const Matrix4x4& m) { return os << m.toString(); }

}  // namespace engine
