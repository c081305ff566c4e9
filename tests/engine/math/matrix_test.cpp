/*
 * Checks how 4x4 matrices are stored, built from translation, rotation and scale, inverted and
 * used for projection. Factors apply from right to left, so a point is scaled, then rotated, then
 * moved. The camera tests share a view matrix in a fixture and send world points through
 * projection and view to normalized device coordinates.
 */
#include "engine/math/matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Matrix, StorageIsColumnMajorWithRowColumnAccess) {
  Matrix4x4 t = Matrix4x4::Translate({5, 6, 7});
  EXPECT_EQ(t(0, 3), 5.0f);
  EXPECT_EQ(t(2, 3), 7.0f);
  EXPECT_EQ(t.data()[12], 5.0f);  // column 3 starts at element 12
  EXPECT_EQ(t.data()[14], 7.0f);
  EXPECT_EQ(t.GetColumn(3), Vector4(5, 6, 7, 1));
  EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 5));
  EXPECT_EQ(Matrix4x4(), Matrix4x4::identity());
  EXPECT_EQ(t.transpose().GetColumn(0), Vector4(1, 0, 0, 5));
}

TEST(Matrix, TRSScalesThenRotatesThenMoves) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::AngleAxis(90, Vector3::up()), {2, 2, 2});
  // (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves to (3, 2, 3).
  EXPECT_TRUE(approximately(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3}, 1e-5f));
  EXPECT_TRUE(approximately(m.MultiplyPoint({0, 0, 1}), {3, 2, 3}, 1e-5f));
  EXPECT_TRUE(approximately(m.MultiplyVector({0, 0, 1}), {2, 0, 0}, 1e-5f));  // no translation
  // A rotation has determinant 1, so only the scale counts: 2 * 2 * 2.
  EXPECT_NEAR(m.determinant(), 8.0f, 1e-4f);
  EXPECT_TRUE(approximately(m, Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::Rotate(Quaternion::Euler(0, 90, 0)) *
                                   Matrix4x4::Scale({2, 2, 2}),
                            1e-6f));
}

TEST(Matrix, RotateMatchesQuaternionRotation) {
  Quaternion q = Quaternion::Euler(30, -60, 135);
  Matrix4x4 r = Matrix4x4::Rotate(q);
  // The three unit axes test one column each; the last vector mixes them.
  for (Vector3 v : {Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(-2, 3, 0.5f)}) {
    EXPECT_TRUE(approximately(r.MultiplyVector(v), q * v, 1e-5f)) << v;
  }
}

TEST(Matrix, InverseUndoesTRS) {
  // The scale differs per axis, so transposing the upper 3x3 part would not be enough to invert
  // it.
  Matrix4x4 m = Matrix4x4::TRS({-4, 2.5f, 10}, Quaternion::Euler(15, 200, -40), {0.5f, 3, 1.5f});
  Matrix4x4 inv = m.inverse();
  EXPECT_TRUE(approximately(m * inv, Matrix4x4::identity(), 1e-5f));
  for (Vector3 p : {Vector3(0, 0, 0), Vector3(1, 2, 3), Vector3(-7, 0.25f, 9)}) {
    EXPECT_TRUE(approximately(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-4f)) << p;
  }
  // A flat scale has determinant 0 and cannot be undone; the zero matrix reports that.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());  // singular
}

// A camera at (0, 1, -10) looking down +z, as the renderer will build it.
class CameraMatrices : public ::testing::Test {
 protected:
  // The inverse pose moves the world into the camera's space. The z flip then puts what lies ahead
  // on negative z, the side the projections below expect.
  Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::TRS({0, 1, -10}, Quaternion::identity(), Vector3::one()).inverse();

  // MultiplyPoint divides by w, which perspective needs.
  Vector3 ndc(const Matrix4x4& proj, Vector3 world) const { return (proj * view).MultiplyPoint(world); }
};

TEST_F(CameraMatrices, PerspectiveMapsNearAndFarToMinusOneAndOne) {
  const float zNear = 0.3f, zFar = 1000.0f, fov = 60.0f, aspect = 2.0f;
  Matrix4x4 proj = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
  EXPECT_NEAR(ndc(proj, {0, 1, -10 + zNear}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(ndc(proj, {0, 1, -10 + zFar}).z, 1.0f, 1e-3f);
  // The frustum's top right edge at depth 5: world right and up stay right and up on screen.
  float halfHeight = 5 * std::tan(fov / 2 * Mathf::Deg2Rad);
  // z = -5 is 5 units ahead of the camera. The half height there is 5 * tan(30), about 2.89, and y
  // also needs the camera's own height of 1.
  Vector3 corner = ndc(proj, {halfHeight * aspect, 1 + halfHeight, -5});
  EXPECT_NEAR(corner.x, 1.0f, 1e-5f);
  EXPECT_NEAR(corner.y, 1.0f, 1e-5f);
  // Behind the camera w goes negative.
  EXPECT_LT((proj * view * Vector4(0, 1, -11, 1)).w, 0.0f);
}

TEST_F(CameraMatrices, OrthoMapsTheBoxToTheUnitCube) {
  Matrix4x4 proj = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 21);
  // Relative to the camera, y = -2 is -3, the bottom, and z = -9 is depth 1, the near plane.
  EXPECT_TRUE(approximately(ndc(proj, {-4, -2, -9}), {-1, -1, -1}, 1e-5f));
  EXPECT_TRUE(approximately(ndc(proj, {4, 4, 11}), {1, 1, 1}, 1e-5f));
  // z = 1 is depth 11, midway between 1 and 21; ortho depth is linear, so it maps to 0.
  EXPECT_TRUE(approximately(ndc(proj, {0, 1, 1}), {0, 0, 0}, 1e-5f));
}

}  // namespace
}  // namespace engine
