/*
 * Checks the two, three and four component vectors: arithmetic, conversion, length, angles,
 * movement, projection and text. Each test stands alone and builds its own values. Results that
 * are exact in floats are compared with equality, the rest within a tolerance. Zero vectors come
 * up again and again, because they have no direction and would otherwise lead to a division by
 * zero.
 */
#include "engine/math/vector.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine {
namespace {

TEST(Vector, CrossIsLeftHanded) {
  // The three axes follow each other in a cycle; swapping the operands of a cross product flips
  // its sign.
  EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(Vector, ArithmeticAndIndexing) {
  Vector3 v{1, 2, 3};
  EXPECT_EQ(v + Vector3(1, 1, 1), Vector3(2, 3, 4));
  EXPECT_EQ(2.0f * v - v, v);
  EXPECT_EQ(-v / 2.0f, Vector3(-0.5f, -1, -1.5f));
  EXPECT_EQ(Vector3::Scale(v, {2, 0, -1}), Vector3(2, 0, -3));
  v[2] = 7;
  EXPECT_EQ(v.z, 7);
  // Indices are checked at both ends, and a bad one throws instead of reaching neighbouring
  // memory.
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(Vector2()[-1], std::out_of_range);
  EXPECT_EQ(Vector3::Min({1, 5, -2}, {3, 0, -1}), Vector3(1, 0, -2));
  EXPECT_EQ(Vector4::Max({1, 5, -2, 0}, {3, 0, -1, 0}), Vector4(3, 5, -1, 0));
}

TEST(Vector, ConversionsDropOrZeroComponents) {
  EXPECT_EQ(Vector3(Vector2(1, 2)), Vector3(1, 2, 0));
  EXPECT_EQ(Vector2(Vector3(1, 2, 3)), Vector2(1, 2));
  // w becomes 0, which a matrix treats as a direction. A point needs w = 1 for translation to act
  // on it.
  EXPECT_EQ(Vector4(Vector3(1, 2, 3)), Vector4(1, 2, 3, 0));
  EXPECT_EQ(Vector4(1, 2, 3, 4).toVector3(), Vector3(1, 2, 3));
  EXPECT_EQ(Vector2(1, 2).toVector4(), Vector4(1, 2, 0, 0));
}

TEST(Vector, NormalizeAndMagnitude) {
  // sqrt(4 + 9 + 36) is 7.
  EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
  EXPECT_TRUE(approximately(Vector3(0, 3, 4).normalized(), {0, 0.6f, 0.8f}, 1e-6f));
  Vector2 v{3, 4};
  // Changes the vector in place, where normalized returns a new one.
  v.Normalize();
  EXPECT_TRUE(approximately(v, {0.6f, 0.8f}, 1e-6f));
  // Too short to have a direction.
  EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_EQ(Vector4().normalized(), Vector4::zero());
}

TEST(Vector, AnglesInDegrees) {
  EXPECT_NEAR(Vector3::Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-2, 0, 0}), 180.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-5f);
  // The cosine of so small an angle rounds to 1 in a float, so an arc cosine would return 0.
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 0.0001f, 0}), 0.0057296f, 1e-6f);  // small angles stay exact
  EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-5f);
  // The axis decides the sign: about up, a turn from forward to right is positive and one to left
  // is negative.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-5f);
  EXPECT_NEAR(Vector2::Angle({1, 0}, {0, -1}), 90.0f, 1e-5f);
  // In two dimensions a clockwise turn is negative.
  EXPECT_NEAR(Vector2::SignedAngle({1, 0}, {0, -1}), -90.0f, 1e-5f);
}

TEST(Vector, InterpolationAndMovement) {
  Vector3 a{0, 0, 0}, b{10, -10, 20};
  EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, -2.5f, 5));
  EXPECT_EQ(Vector3::Lerp(a, b, 1.5f), b);
  EXPECT_EQ(Vector3::LerpUnclamped(a, b, 1.5f), Vector3(15, -15, 30));
  // t clamps at the lower end too, so -1 gives the start.
  EXPECT_EQ(Vector2::Lerp({0, 0}, {2, 4}, -1.0f), Vector2(0, 0));

  EXPECT_TRUE(approximately(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 3), {0, 0, 3}));
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 30), Vector3(0, 0, 10));  // no overshoot
  // The distance is zero, so there is no direction to step along and the target is returned.
  EXPECT_EQ(Vector3::MoveTowards(b, b, 1), b);
  // The distance is 5, so a step of 2.5 covers half of it.
  EXPECT_TRUE(approximately(Vector2::MoveTowards({0, 0}, {3, 4}, 2.5f), {1.5f, 2}));

  // The length is 10, so each component is halved; a vector already short enough, as below, comes
  // back unchanged.
  EXPECT_TRUE(approximately(Vector3::ClampMagnitude({0, 6, 8}, 5), {0, 3, 4}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 1}, 5), Vector3(0, 1, 1));
  EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {3, 3, 2}), 3.0f);
}

TEST(Vector, ProjectionAndReflection) {
  Vector3 v{3, 4, 5};
  // The length of the second vector cancels out: 8 / 4 * 2 gives 4.
  EXPECT_TRUE(approximately(Vector3::Project(v, {0, 2, 0}), {0, 4, 0}));
  EXPECT_TRUE(approximately(Vector3::ProjectOnPlane(v, {0, 2, 0}), {3, 0, 5}));
  EXPECT_EQ(Vector3::Project(v, Vector3::zero()), Vector3::zero());
  // v - 2 * dot(v, n) * n, with a dot product of -1, adds 2 to y.
  EXPECT_TRUE(approximately(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
  EXPECT_TRUE(approximately(Vector2::Reflect({1, -1}, {0, 1}), {1, 1}));
}

TEST(Vector, ApproximatelyAndText) {
  // The default tolerance lies between these cases: it accepts a difference of 0.00005 and rejects
  // 0.001.
  EXPECT_TRUE(approximately(Vector3(1, 2, 3), Vector3(1.00005f, 2, 3)));
  EXPECT_FALSE(approximately(Vector3(1, 2, 3), Vector3(1, 2, 3.001f)));
  EXPECT_FALSE(approximately(Vector2(0, 0), Vector2(0, 0.01f), 1e-3f));
  EXPECT_EQ(Vector3(1, -2.5f, 1.0f / 3).toString(), "(1.00, -2.50, 0.33)");
  std::ostringstream os;
  // Streaming uses the same two decimal format as toString, so 0.126 prints as 0.13.
  os << Vector2(0.126f, 2) << ' ' << Vector4(1, 2, 3, 4);
  EXPECT_EQ(os.str(), "(0.13, 2.00) (1.00, 2.00, 3.00, 4.00)");
}

}  // namespace
}  // namespace engine
