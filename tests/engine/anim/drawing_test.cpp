// Skeletons and particles drawn through the real GL driver (EGL surfaceless Mesa), pixels read back.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

::testing::AssertionResult near(const Texture2D& t, int x, int y, Color32 want, int tolerance = 3) {
  Color32 got(t.GetPixel(x, y));
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") got " << got.toString() << ", want "
                                       << want.toString();
}

class AnimDrawingTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    ASSERT_TRUE(GlContext::available()) << GlContext::error();
    Application::setScreenSize(64, 48);
    SceneObject* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform()->setPosition({0, 0, -10});
    auto* c = o->addComponent<Camera>();
    c->setClearFlags(CameraClearFlags::SolidColor);
    c->setBackgroundColor(Color(0, 0, 0, 1));
    c->setOrthographic(true);
    c->setOrthographicSize(2.4f);  // 10 pixels a unit; the origin at pixel (32, 24)
  }
  std::shared_ptr<Texture2D> frame() {
    world.step(1.0f / 60);
    auto t = Graphics::readPixels(nullptr);
    EXPECT_NE(t, nullptr);
    return t;
  }
};

TEST_F(AnimDrawingTest, ASkeletonDrawsItsRegionsWhereItsBonesPutThem) {
  SceneObject* o = world.createObject("Model");
  o->transform()->setPosition({0, -1.5f, 0});
  o->transform()->setLocalScale({0.1f, 0.1f, 0.1f});
  auto* spine = o->addComponent<SkeletonAnimation>();
  spine->setSkeletonDataAsset(content::Resources::Load<SkeletonData>("anim/hero.skeleton"));
  ASSERT_TRUE(spine->Initialize());
  spine->setPause(true);
  auto t = frame();
  ASSERT_NE(t, nullptr);
  // Body (red region) from x -0.8..0.8, y -1.0..0.6; head (green) above it up to 1.4.
  EXPECT_TRUE(near(*t, 26, 20, Color32(200, 40, 40, 255)));
  EXPECT_TRUE(near(*t, 32, 34, Color32(40, 200, 40, 255)));
  // The weapon (yellow, slot alpha 0.5) lies over the body, turned up the arm.
  EXPECT_TRUE(near(*t, 36, 19, Color32(210, 130, 40, 255)));
  EXPECT_TRUE(near(*t, 32, 44, Color32(0, 0, 0, 255)));
  EXPECT_TRUE(near(*t, 45, 20, Color32(0, 0, 0, 255)));

  // Another skin shows another region for the head; a cleared slot draws nothing.
  spine->skeleton()->SetSkin("red");
  spine->skeleton()->SetAttachment("weapon", "");
  t = frame();
  EXPECT_TRUE(near(*t, 32, 34, Color32(40, 40, 200, 255)));
  EXPECT_TRUE(near(*t, 36, 19, Color32(200, 40, 40, 255)));
}

TEST_F(AnimDrawingTest, ParticlesDrawAsBillboardsAtTheirPositions) {
  SceneObject* o = world.createObject("Fx");
  o->transform()->setPosition({1, 0.5f, 0});
  auto* ps = o->addComponent<ParticleSystem>();
  ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
  ps->shape().enabled = false;
  ps->main().startSpeed = 1.0f;  // along +z, away from the camera: the position on screen stays
  ps->main().startSize = 1.0f;
  ps->main().startColor = Color(0, 1, 0, 1);
  ps->emission().rateOverTime = 0;
  ps->emission().bursts = {{0.0f, 1}};
  ps->Simulate(0.1f);
  ASSERT_EQ(ps->particleCount(), 1);
  auto t = frame();
  ASSERT_NE(t, nullptr);
  // A 1 × 1 quad around (1, 0.5): pixels 37..47 across, 24..34 up.
  EXPECT_TRUE(near(*t, 42, 29, Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(*t, 38, 25, Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(*t, 35, 29, Color32(0, 0, 0, 255)));
  EXPECT_TRUE(near(*t, 42, 36, Color32(0, 0, 0, 255)));
  ps->Clear();
  t = frame();
  EXPECT_TRUE(near(*t, 42, 29, Color32(0, 0, 0, 255)));
}

}  // namespace
}  // namespace engine::anim_test
