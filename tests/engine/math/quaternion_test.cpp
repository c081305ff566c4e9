/*
 * Checks rotations built from axis and angle, Euler angles, a view direction or a pair of
 * directions, and how they combine, invert, blend and convert back. Most tests rotate a known
 * vector or compare with a rotation built another way, since a quaternion and its negation mean
 * the same turn and raw components would mislead. The awkward inputs get cases of their own: zero
 * axes, poles, opposite directions and angles beyond a full turn.
 */
#include "engine/math/quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Angles compared on the circle, so that 359.99999 matches 0.
void expectSameAngles(const Vector3& actual, const Vector3& expected, float eps) {
  EXPECT_NEAR(Mathf::DeltaAngle(actual.x, expected.x), 0.0f, eps) << actual << " vs " << expected;
  EXPECT_NEAR(Mathf::DeltaAngle(actual.y, expected.y), 0.0f, eps) << actual << " vs " << expected;
  EXPECT_NEAR(Mathf::DeltaAngle(actual.z, expected.z), 0.0f, eps) << actual << " vs " << expected;
}

TEST(Quaternion, RotationDirectionsFollowTheLeftHandedConventions) {
  // These signs fix the conventions the other tests build on: yaw takes forward to right, pitch
  // takes forward down and roll takes right to up.
  EXPECT_TRUE(approximately(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right(), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::AngleAxis(90, Vector3::right()) * Vector3::forward(), Vector3::down(), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::AngleAxis(90, Vector3::forward()) * Vector3::right(), Vector3::up(), 1e-6f));
  // The same through Euler, one axis at a time.
  EXPECT_TRUE(approximately(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right(), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down(), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up(), 1e-6f));
  // The axis need not be unit length.
  EXPECT_TRUE(approximately(Quaternion::AngleAxis(90, {0, 5, 0}) * Vector3::forward(), Vector3::right(), 1e-6f));
  // A zero axis has no direction to turn about, so the angle is ignored.
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero()), Quaternion::identity());
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
  Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
  Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
  // pitch first takes forward to down, which yaw leaves alone.
  EXPECT_TRUE(approximately((yaw * pitch) * Vector3::forward(), Vector3::down(), 1e-6f));
  // yaw first takes forward to right, which pitch leaves alone.
  EXPECT_TRUE(approximately((pitch * yaw) * Vector3::forward(), Vector3::right(), 1e-6f));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // The last case goes past a full turn on each axis, so angles need not be wrapped by the caller.
  const Vector3 cases[] = {{30, 40, 50}, {-75, 200, 10}, {89.9f, -30, 120}, {400, -370, 725}};
  for (const Vector3& e : cases) {
    // The rightmost factor acts first, which gives the order z, x, y.
    Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
    EXPECT_TRUE(approximately(Quaternion::Euler(e), expected, 1e-6f)) << e;
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  struct Case {
    Vector3 in, out;
  };
  // Angles come back in 0 to 360, with x kept within 90 degrees of level: -725 plus two turns is
  // -5, reported as 355.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, -20, -30}, {350, 340, 330}},
      {{45, 135, 270}, {45, 135, 270}},
      {{400, 370, -360}, {40, 10, 0}},
      {{-725, 1080, 90.5f}, {355, 0, 90.5f}},
      {{89.9f, 30, 10}, {89.9f, 30, 10}},
      {{-89.9f, 200, 300}, {270.1f, 200, 300}},
      // Past the pole x folds back and y, z turn half way round.
      {{100, 0, 0}, {80, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    Quaternion q = Quaternion::Euler(c.in);
    Vector3 e = q.eulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f) << c.in;
      // The upper end is excluded, so a tiny negative angle must not round up to 360 itself.
      EXPECT_LT(e[i], 360.0f) << c.in;
    }
    // The tolerance is wide because close to a pole, as at 89.9, a small float error moves the
    // angles much further.
    expectSameAngles(e, c.out, 0.02f);
    // The angles may differ from the input, but must rebuild the same rotation. They may rebuild
    // it negated: 400 and 40 degrees have half angles of 200 and 20, whose sines and cosines have
    // opposite signs.
    EXPECT_TRUE(approximately(Quaternion::Euler(e), q, 1e-5f)) << c.in << " -> " << e;
  }
}

TEST(Quaternion, EulerAnglesAtThePolesKeepTheRotation) {
  for (float x : {90.0f, -90.0f}) {
    Quaternion q = Quaternion::Euler(x, 30, 20);
    Vector3 e = q.eulerAngles();
    // At a pole the y and z turns share one line, so many pairs give the same rotation. Only x and
    // the whole rotation are compared.
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, x), 0.0f, 1e-3f);
    EXPECT_TRUE(approximately(Quaternion::Euler(e), q, 1e-5f)) << x << " -> " << e;
  }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  EXPECT_TRUE(approximately(Quaternion::LookRotation(Vector3::forward()), Quaternion::identity(), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0), 1e-6f));
  // The direction need not have unit length.
  EXPECT_TRUE(approximately(Quaternion::LookRotation({1, 0, 1}), Quaternion::Euler(0, 45, 0), 1e-6f));
  // Up as the roll: up on the right means a -90 turn about forward.
  EXPECT_TRUE(approximately(Quaternion::LookRotation(Vector3::forward(), Vector3::right()),
                            Quaternion::Euler(0, 0, -90), 1e-6f));

  Vector3 dir = Vector3(3, -2, 5).normalized();
  Quaternion q = Quaternion::LookRotation(dir, Vector3::up());
  EXPECT_TRUE(approximately(q * Vector3::forward(), dir, 1e-5f));
  Vector3 up = q * Vector3::up();
  // Forward is exact, so up cannot stay vertical. It must be perpendicular to forward and still
  // lean upwards.
  EXPECT_NEAR(Vector3::Dot(up, dir), 0.0f, 1e-5f);
  EXPECT_GT(up.y, 0.0f);
  EXPECT_NEAR((q * Vector3::right()).y, 0.0f, 1e-5f);  // no roll
}

TEST(Quaternion, LookRotationAlongUpStillFacesForward) {
  // Here the direction is parallel to the default up, and their cross product gives no right axis.
  // The roll is then arbitrary, so only forward is checked.
  for (Vector3 dir : {Vector3::up(), Vector3::down()}) {
    EXPECT_TRUE(approximately(Quaternion::LookRotation(dir) * Vector3::forward(), dir, 1e-5f)) << dir;
  }
}

TEST(Quaternion, FromToRotationTakesOneDirectionToTheOther) {
  // The opposite pairs have a zero cross product and need some perpendicular axis chosen for them.
  // The last pair differs only in length, which calls for no turn.
  const std::pair<Vector3, Vector3> cases[] = {
      {Vector3::forward(), Vector3::right()},
      {{1, 2, 3}, {-4, 0.5f, 2}},
      {Vector3::forward(), Vector3::back()},
      {Vector3::right(), Vector3::left()},
      {{0, 3, 0}, {0, 1, 0}},
  };
  for (auto [from, to] : cases) {
    Quaternion q = Quaternion::FromToRotation(from, to);
    // The result must be a unit quaternion, or rotating with it would also scale.
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    EXPECT_TRUE(approximately(q * from.normalized(), to.normalized(), 1e-5f)) << from << " -> " << to;
  }
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::FromToRotation({1, 0, 0}, {1, 1, 0})), 45.0f,
              1e-4f);
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::Euler(20, -50, 75);
  EXPECT_TRUE(approximately(Quaternion::Inverse(q) * q, Quaternion::identity(), 1e-6f));
  Vector3 v{1, -2, 3};
  EXPECT_TRUE(approximately(Quaternion::Inverse(q) * (q * v), v, 1e-5f));
}

TEST(Quaternion, SlerpMidpointAndEnds) {
  Quaternion a = Quaternion::identity();
  Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
  EXPECT_TRUE(approximately(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(45, Vector3::up()), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::Slerp(a, b, 0.25f), Quaternion::AngleAxis(22.5f, Vector3::up()), 1e-6f));
  EXPECT_TRUE(approximately(Quaternion::Slerp(a, b, 2.0f), b, 1e-6f));  // t clamps
  // Unclamped, t = 2 carries the 90 degree turn on to 180.
  EXPECT_TRUE(approximately(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::AngleAxis(180, Vector3::up()), 1e-6f));
  // The shorter way round even when b is given as its negation.
  Quaternion negB{-b.x, -b.y, -b.z, -b.w};
  // The dot product with the negated end is negative. Without flipping a sign the blend would go
  // the long way, 270 degrees, and be at -135 half way.
  EXPECT_TRUE(approximately(Quaternion::Slerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()), 1e-6f));
  // At the midpoint a normalized straight blend agrees with Slerp by symmetry; elsewhere between
  // the ends the two differ slightly.
  EXPECT_TRUE(approximately(Quaternion::Lerp(a, negB, 0.5f), Quaternion::AngleAxis(45, Vector3::up()), 1e-6f));
}

TEST(Quaternion, AngleAndRotateTowards) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion b = Quaternion::Euler(0, 100, 0);
  EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(a, a), 0.0f, 1e-6f);
  // The cosine of half this angle rounds to 1 in a float, so an arc cosine of the dot product
  // would give 0 here.
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Euler(0, 10.01f, 0)), 0.01f, 1e-4f);
  // 270 degrees one way is 90 the other, and the smaller angle is reported.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 270, 0)), 90.0f, 1e-4f);

  Quaternion step = Quaternion::RotateTowards(a, b, 30);
  EXPECT_TRUE(approximately(step, Quaternion::Euler(0, 40, 0), 1e-5f));
  // The gap is 90, less than the 120 allowed, so b itself comes back and can be compared exactly.
  EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b);  // never past the target
}

TEST(Quaternion, ToAngleAxisGivesBackAngleAxis) {
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(70, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 70.0f, 1e-4f);
  EXPECT_TRUE(approximately(axis, Vector3(1, 1, 0).normalized(), 1e-5f));
  // angle and axis still hold the previous result, so both must be written. With no turn there is
  // no real axis, and right stands in for it.
  Quaternion::identity().ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right());
}

TEST(Quaternion, ApproximatelyTreatsNegationAsEqual) {
  Quaternion q = Quaternion::Euler(10, 20, 30);
  // Negating all four components keeps the rotation; negating x alone, as below, makes a different
  // one.
  EXPECT_TRUE(approximately(q, Quaternion{-q.x, -q.y, -q.z, -q.w}));
  EXPECT_FALSE(approximately(q, Quaternion::Euler(10, 21, 30)));
  EXPECT_FALSE(approximately(q, Quaternion{-q.x, q.y, q.z, q.w}));
  // The length is sqrt(1.25), about 1.118, so 0.5 becomes 0.44721 and 1 becomes 0.89443.
  EXPECT_EQ(Quaternion(0, 0.5f, 0, 1).normalized().toString(), "(0.00000, 0.44721, 0.00000, 0.89443)");
}

}  // namespace
}  // namespace engine
