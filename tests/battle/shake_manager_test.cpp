// The shake service: the offset formulas, the inserted "shakeNode" and its removal, the random
// point walk, restarts and hand-overs, clear and the CanShake gate.
#include "battle/shake_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

namespace {

using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-5f, const char* what = "") {
  SCOPED_TRACE(what);
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class ShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Random::setSeed(7);
    root_ = world_.createObject("stage");
    cam_ = world_.createObject("camera", root_->transform());
    cam_->transform()->setLocalPosition(Vector3(1, 2, -10));
    mgr_ = ShakeManager::Instance();
    mgr_->setCanShake(true);
  }
  engine::World world_;
  engine::SceneObject* root_ = nullptr;
  engine::SceneObject* cam_ = nullptr;
  ShakeManager* mgr_ = nullptr;
};

TEST(ShakeFormula, OffsetsAtChosenRemainingTimes) {
  struct Case {
    ShakeType type;
    float c, t, a;
    int n;
    float expected;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      // fix: a × cos(π n c / T + π/2)
      {ShakeType::fix, 0.25f, 1, 2, 2, -2},     // cos(π)
      {ShakeType::fix, 0.5f, 1, 2, 2, 0},       // cos(3π/2)
      {ShakeType::fix, 0.75f, 1, 1, 1, -h},     // cos(5π/4)
      {ShakeType::fix, 1, 2, 3, 1, -3},        // c/T = 1/2, n = 1: cos(π)
      {ShakeType::fix, 1, 4, 3, 1, -3 * h},    // c/T = 1/4: cos(3π/4)
      // timeSlow: a × cos(π n (c / T)² + π/2)
      {ShakeType::timeSlow, 0.5f, 1, 2, 2, -2},  // (1/2)² × 2π = π/2 → cos(π)
      {ShakeType::timeSlow, 1, 1, 1, 1, 0},      // cos(3π/2)
      {ShakeType::timeSlow, 0.5f, 1, 4, 1, -4 * h},  // cos(π/4 + π/2)
      // amplitudeSlow: (c / T) × a × cos(π n c / T + π/2)
      {ShakeType::amplitudeSlow, 0.25f, 1, 2, 2, -0.5f},
      {ShakeType::amplitudeSlow, 0.75f, 1, 1, 1, -0.75f * h},
      {ShakeType::none, 0.5f, 1, 5, 3, 0},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(ShakeManager::Offset(k.type, k.c, k.t, k.a, k.n), k.expected, 1e-5f)
        << "type " << static_cast<int>(k.type) << " c " << k.c << " T " << k.t;
  }
  // The single-precision constants, exactly.
  EXPECT_EQ(ShakeManager::kPi, 3.1415927f);
  EXPECT_EQ(ShakeManager::kHalfPi, 1.5707964f);
}

TEST(ShakeFormula, TurnRotatesInTheXYPlane) {
  expectNear(ShakeManager::Turn(Vector3(1, 0, 0), 90), Vector3(0, -1, 0));
  expectNear(ShakeManager::Turn(Vector3(0, 1, 5), 90), Vector3(1, 0, 5));
  expectNear(ShakeManager::Turn(Vector3(1, 0, 0), 0), Vector3(1, 0, 0));
}

TEST_F(ShakeTest, RegularShakeMovesAnInsertedNodeAndTakesItOutAtTheEnd) {
  engine::Transform* ts = cam_->transform();
  mgr_->SetShake(ts, 0, 2, 2, 1, Vector3(3, 0, 0), ShakeType::fix, false);
  ASSERT_TRUE(mgr_->isShaking());
  engine::Ref<engine::SceneObject> node = mgr_->ShakeNode();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->name(), "shakeNode");
  EXPECT_EQ(node->transform()->parent(), root_->transform());
  EXPECT_EQ(ts->parent(), node->transform());
  expectNear(node->transform()->localPosition(), Vector3::zero());
  expectNear(ts->localPosition(), Vector3(1, 2, -10));
  expectNear(mgr_->ShakeDir(), Vector3(1, 0, 0));

  // After 0.75 s: c = 0.25, fix offset = 2 cos(π) = −2 along x.
  mgr_->Shake(0.75f);
  expectNear(node->transform()->localPosition(), Vector3(-2, 0, 0));
  expectNear(ts->localPosition(), Vector3(1, 2, -10), 1e-5f, "the shaken transform's own position is untouched");
  expectNear(ts->position(), Vector3(-1, 2, -10));

  mgr_->Shake(0.25f);
  EXPECT_FALSE(mgr_->isShaking());
  EXPECT_EQ(mgr_->ShakeNode(), nullptr);
  EXPECT_FALSE(static_cast<bool>(node)) << "destroyed at once";
  EXPECT_EQ(ts->parent(), root_->transform());
  expectNear(ts->localPosition(), Vector3(1, 2, -10));
  EXPECT_EQ(root_->transform()->childCount(), 1);
}

TEST_F(ShakeTest, AfterFrameUpdateAdvancesByTheFrameTime) {
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 0.1f, Vector3(0, 1, 0), ShakeType::fix, false);
  engine::Ref<engine::SceneObject> node = mgr_->ShakeNode();
  world_.step(0.05f);
  EXPECT_TRUE(mgr_->isShaking());
  // c = 0.05, T = 0.1, n = 1: cos(π/2 + π/2) = −1.
  expectNear(node->transform()->localPosition(), Vector3(0, -1, 0));
  world_.step(0.05f);
  EXPECT_FALSE(mgr_->isShaking());
  EXPECT_FALSE(static_cast<bool>(node));
  EXPECT_EQ(cam_->transform()->parent(), root_->transform());
}

TEST_F(ShakeTest, RestartOfTheSameTransformKeepsOneNodeAndStartsFromZero) {
  engine::Transform* ts = cam_->transform();
  mgr_->SetShake(ts, 0, 2, 2, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  engine::Ref<engine::SceneObject> node = mgr_->ShakeNode();
  mgr_->Shake(0.75f);
  ASSERT_NE(node->transform()->localPosition().x, 0);

  mgr_->SetShake(ts, 0, 4, 1, 2, Vector3(0, 0, 1), ShakeType::fix, false);
  EXPECT_EQ(mgr_->ShakeNode(), node);
  expectNear(node->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(mgr_->CurrentTime(), 2);
  EXPECT_EQ(ts->parent(), node->transform());
  EXPECT_EQ(root_->transform()->childCount(), 1) << "no second node";
  // c = 1.5 of 2, n = 1: 4 cos(3π/4 + π/2) = 4 cos(5π/4).
  mgr_->Shake(0.5f);
  expectNear(node->transform()->localPosition(), Vector3(0, 0, -4 * std::sqrt(0.5f)));
}

TEST_F(ShakeTest, ShakingAnotherTransformHandsTheFirstBackBeforeInsertingANewNode) {
  engine::SceneObject* hero = world_.createObject("hero", root_->transform());
  hero->transform()->setLocalPosition(Vector3(5, 0, 0));
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  engine::Ref<engine::SceneObject> first = mgr_->ShakeNode();
  mgr_->Shake(0.25f);

  mgr_->SetShake(hero->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  EXPECT_FALSE(static_cast<bool>(first));
  EXPECT_EQ(cam_->transform()->parent(), root_->transform()) << "the first transform is not destroyed with a node";
  EXPECT_TRUE(cam_->alive());
  expectNear(cam_->transform()->localPosition(), Vector3(1, 2, -10));
  ASSERT_NE(mgr_->ShakeNode(), nullptr);
  EXPECT_EQ(hero->transform()->parent(), mgr_->ShakeNode()->transform());

  mgr_->Shake(2);
  EXPECT_EQ(hero->transform()->parent(), root_->transform());
  expectNear(hero->transform()->localPosition(), Vector3(5, 0, 0));
  EXPECT_EQ(root_->transform()->childCount(), 2);
}

TEST_F(ShakeTest, ZeroDirectionGivesNoMovement) {
  mgr_->SetShake(cam_->transform(), 30, 5, 3, 1, Vector3::zero(), ShakeType::timeSlow, false);
  for (int i = 0; i < 5; ++i) {
    mgr_->Shake(0.1f);
    expectNear(mgr_->ShakeNode()->transform()->localPosition(), Vector3::zero());
  }
  mgr_->SetShake(cam_->transform(), 30, 5, 3, 1, Vector3::zero(), ShakeType::timeSlow, true);
  // Every point but the start is zero: 0.125 s is halfway through the first of four segments.
  mgr_->Shake(0.125f);
  expectNear(cam_->transform()->localPosition(), Vector3(0.5f, 1, -5), 1e-5f, "halfway from start to zero");
  mgr_->Shake(0.5f);
  expectNear(cam_->transform()->localPosition(), Vector3::zero());
}

TEST_F(ShakeTest, LargeFrameEndsTheShakeAndRestoresTheHierarchy) {
  mgr_->SetShake(cam_->transform(), 10, 1, 4, 0.3f, Vector3(1, 1, 0), ShakeType::amplitudeSlow, false);
  world_.step(1.0f / 3);
  EXPECT_FALSE(mgr_->isShaking());
  EXPECT_EQ(mgr_->CurrentTime(), 0);
  EXPECT_EQ(cam_->transform()->parent(), root_->transform());
  expectNear(cam_->transform()->localPosition(), Vector3(1, 2, -10));
}

TEST_F(ShakeTest, RandomFormWalksItsPointsAndReturnsToZero) {
  engine::Transform* ts = cam_->transform();
  const int32_t seed = engine::Random::seed();
  mgr_->SetShake(ts, 0, 3, 3, 1, Vector3(2, 0, 0), ShakeType::fix, true);
  EXPECT_EQ(mgr_->ShakeNode(), nullptr) << "the random form moves the transform itself";
  const auto& points = mgr_->RandomList();
  ASSERT_EQ(points.size(), 5u);
  expectNear(points[0], Vector3(1, 2, -10));
  // Falling size k × A / n with alternating sides; angle 0 keeps the direction.
  expectNear(points[1], Vector3(3, 0, 0));
  expectNear(points[2], Vector3(-2, 0, 0));
  expectNear(points[3], Vector3(1, 0, 0));
  expectNear(points[4], Vector3::zero());
  EXPECT_EQ(engine::Random::seed(), seed + 0 + 33 + 66) << "seed steps (100 s) / 3";

  // m = 5 points over 1 s: segments of 0.25 s. After 0.375 s: halfway from point 1 to 2.
  mgr_->Shake(0.375f);
  expectNear(ts->localPosition(), Vector3(0.5f, 0, 0));
  mgr_->Shake(0.5f);  // 0.875: halfway from point 3 to 4
  expectNear(ts->localPosition(), Vector3(0.5f, 0, 0));
  mgr_->Shake(0.2f);
  EXPECT_FALSE(mgr_->isShaking());
  expectNear(ts->localPosition(), Vector3::zero());
  EXPECT_EQ(ts->parent(), root_->transform());
}

TEST_F(ShakeTest, RandomAnglesAreReproducibleForASeedAndStayInRange) {
  auto run = [&](int32_t seed) {
    engine::Random::setSeed(seed);
    mgr_->SetShake(cam_->transform(), 20, 1, 6, 1, Vector3(1, 0, 0), ShakeType::fix, true);
    return mgr_->RandomList();
  };
  const auto a = run(123);
  const auto b = run(123);
  const auto c = run(124);
  ASSERT_EQ(a.size(), 8u);
  for (size_t i = 0; i < a.size(); ++i) expectNear(a[i], b[i], 0);
  bool differs = false;
  for (size_t i = 1; i + 1 < a.size(); ++i) {
    const float size = static_cast<float>(6 - (i - 1)) / 6;
    EXPECT_NEAR(a[i].magnitude(), size, 1e-5f);
    // Within 20° of ±x, on alternating sides.
    const float cosToAxis = a[i].x / a[i].magnitude() * ((i % 2 == 1) ? 1 : -1);
    EXPECT_GE(cosToAxis, std::cos(20 * ShakeManager::kDeg2Rad) - 1e-5f);
    if (std::fabs(a[i].x - c[i].x) > 1e-6f) differs = true;
  }
  EXPECT_TRUE(differs) << "another seed gives other angles";
}

TEST_F(ShakeTest, RandomFormWithoutCountHasStartAndZero) {
  mgr_->SetShake(cam_->transform(), 0, 3, 0, 1, Vector3(1, 0, 0), ShakeType::fix, true);
  ASSERT_EQ(mgr_->RandomList().size(), 2u);
  mgr_->Shake(0.5f);
  expectNear(cam_->transform()->localPosition(), Vector3(0.5f, 1, -5));
  mgr_->Shake(0.5f);
  expectNear(cam_->transform()->localPosition(), Vector3::zero());
}

TEST_F(ShakeTest, RandomShakeTakesOutANodeLeftByARegularOne) {
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  engine::Ref<engine::SceneObject> node = mgr_->ShakeNode();
  mgr_->Shake(0.25f);
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, true);
  EXPECT_FALSE(static_cast<bool>(node));
  EXPECT_EQ(cam_->transform()->parent(), root_->transform());
}

TEST_F(ShakeTest, ClearStopsAndLocksUntilCanShakeIsSetAgain) {
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  engine::Ref<engine::SceneObject> node = mgr_->ShakeNode();
  mgr_->Shake(0.25f);
  const Vector3 held = node->transform()->localPosition();
  mgr_->clear();
  EXPECT_FALSE(mgr_->isShaking());
  EXPECT_EQ(mgr_->ShakenTransform(), nullptr);
  world_.step(0.1f);
  expectNear(node->transform()->localPosition(), held, 1e-5f, "clear neither moves nor unwinds");
  EXPECT_EQ(cam_->transform()->parent(), node->transform());

  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  EXPECT_FALSE(mgr_->isShaking()) << "ignored without CanShake";
  mgr_->setCanShake(true);
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  EXPECT_TRUE(mgr_->isShaking());
  EXPECT_EQ(mgr_->ShakeNode(), node) << "the node left in place is reused for the same transform";
  mgr_->Shake(1);
  EXPECT_EQ(cam_->transform()->parent(), root_->transform());
}

TEST_F(ShakeTest, AnAbsurdRandomPointCountIsRefusedWithAnError) {
  engine::LogCapture log;
  mgr_->SetShake(cam_->transform(), 0, 1, 2147483647, 1, Vector3(1, 0, 0), ShakeType::fix, true);
  EXPECT_FALSE(mgr_->isShaking());
  EXPECT_TRUE(log.contains("too large for a random shake"));
  mgr_->SetShake(cam_->transform(), 0, 1, 2147483647, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  EXPECT_TRUE(mgr_->isShaking()) << "the regular form has no points to store";
}

TEST(ShakeGate, NothingShakesBeforeCanShakeIsSet) {
  engine::World world;
  engine::SceneObject* o = world.createObject("target");
  ShakeManager* mgr = ShakeManager::Instance();
  EXPECT_EQ(mgr->sceneObject()->name(), "ShakeManager");
  engine::LogCapture log;
  mgr->SetShake(o->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::fix, false);
  EXPECT_FALSE(mgr->isShaking());
  EXPECT_EQ(mgr->ShakeNode(), nullptr);
  EXPECT_TRUE(log.lines().empty()) << "ignored without a message";
}

TEST_F(ShakeTest, NoneTypeLogsAtEveryStepAndStaysStill) {
  engine::LogCapture log;
  mgr_->SetShake(cam_->transform(), 0, 1, 1, 1, Vector3(1, 0, 0), ShakeType::none, false);
  mgr_->Shake(0.25f);
  mgr_->Shake(0.25f);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.contains("没有这个类型的晃动"));
  expectNear(mgr_->ShakeNode()->transform()->localPosition(), Vector3::zero());
}

}  // namespace
