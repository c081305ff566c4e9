// Skeletons and particles drawn through the real GL driver (EGL surfaceless Mesa), pixels read back.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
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

TEST_F(AnimDrawingTest, AMeshAttachmentDrawsItsTrianglesWithItsRegion) {
  SceneObject* o = world.createObject("Banner");
  o->transform()->setPosition({0, -1, 0});
  o->transform()->setLocalScale({0.2f, 0.2f, 0.2f});  // 2 pixels a skeleton unit
  auto* spine = o->addComponent<SkeletonAnimation>();
  spine->setSkeletonDataAsset(content::Resources::Load<SkeletonData>("anim/mesh.skeleton"));
  ASSERT_TRUE(spine->Initialize());
  spine->setPause(true);
  Skeleton* sk = spine->skeleton();
  sk->SetAttachment("body", "");
  sk->SetAttachment("head", "");
  ASSERT_TRUE(sk->SetAttachment("cape", "flag"));
  sk->FindSlot("cape")->color = Color::white();
  // The triangle (5, 0), (5, 10), (-5, 0) on the turned arm, from the rotated yellow region:
  // pixels (42, 14), (42, 34), (22, 14).
  auto t = frame();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(*t, 38, 18, Color32(220, 220, 40, 255)));
  EXPECT_TRUE(near(*t, 40, 30, Color32(220, 220, 40, 255)));
  EXPECT_TRUE(near(*t, 26, 30, Color32(0, 0, 0, 255)));  // across the long edge: outside
  EXPECT_TRUE(near(*t, 45, 18, Color32(0, 0, 0, 255)));
}

TEST_F(AnimDrawingTest, AnAttachmentOnAnotherPageDrawsWithThatPagesMaterialInSlotOrder) {
  SceneObject* o = world.createObject("Banner");
  o->transform()->setPosition({0, -1.5f, 0});
  o->transform()->setLocalScale({0.15f, 0.15f, 0.15f});
  auto* spine = o->addComponent<SkeletonAnimation>();
  auto data = content::Resources::Load<SkeletonData>("anim/mesh.skeleton");
  spine->setSkeletonDataAsset(data);
  ASSERT_TRUE(spine->Initialize());
  spine->setPause(true);
  Skeleton* sk = spine->skeleton();
  Slot* cape = sk->FindSlot("cape");
  cape->color = Color::white();
  auto* renderer = o->getComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  // The renderer's own copy of the page material, dimmed: it stays in the page's place.
  std::shared_ptr<Material> own = renderer->material();
  ASSERT_NE(own, data->pages()[0]->material);
  own->setColor(Color(0.5f, 0.5f, 0.5f, 1));

  // The cape on a page of its own: a blue texture and its material.
  auto blue = std::make_shared<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) blue->SetPixel(x, y, Color(0, 0, 1, 1));
  }
  blue->Apply();
  auto page = std::make_shared<AtlasPage>("blue");
  page->texture = blue;
  page->width = page->height = 4;
  page->material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
  page->material->setMainTexture(blue);
  auto region = std::make_shared<AtlasRegion>("blue");
  region->page = page;
  auto mesh = std::dynamic_pointer_cast<MeshAttachment>(sk->ownAttachment(cape->sharedAttachment()));
  ASSERT_NE(mesh, nullptr);
  mesh->region = region;
  mesh->updateUVs();

  // Body, cape and head in slot order: three runs, the page's material (here the renderer's
  // copy) for the first and the last, the blue one between.
  auto t = frame();
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(spine->mesh().batches.size(), 3u);
  EXPECT_EQ(spine->drawMesh()->subMeshCount(), 3);
  ASSERT_EQ(renderer->sharedMaterials().size(), 3u);
  EXPECT_EQ(renderer->sharedMaterials()[0], own);
  EXPECT_EQ(renderer->sharedMaterials()[1], page->material);
  EXPECT_EQ(renderer->sharedMaterials()[2], own);
  // Skeleton (sx, sy) lies at pixel (32 + 1.5 sx, 9 + 1.5 sy): the cape x 32..39, y 9..24 over
  // the body x 20..44, y 9..33; the head above, y 33..45.
  EXPECT_TRUE(near(*t, 36, 16, Color32(0, 0, 255, 255)));   // the cape, drawn after the body
  EXPECT_TRUE(near(*t, 24, 16, Color32(100, 20, 20, 255)));  // the body, with the dimmed copy
  EXPECT_TRUE(near(*t, 32, 40, Color32(20, 100, 20, 255)));  // the head, with it again
  EXPECT_TRUE(near(*t, 50, 16, Color32(0, 0, 0, 255)));

  // A replaced page material shows at the next frame.
  page->material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
  page->material->setMainTexture(blue);
  page->material->setColor(Color(0, 0, 0.5f, 1));
  t = frame();
  EXPECT_EQ(renderer->sharedMaterials()[1], page->material);
  EXPECT_TRUE(near(*t, 36, 16, Color32(0, 0, 128, 255)));

  // Back on the file's page: one run again, still the renderer's copy.
  mesh->region = data->regions().at("body");
  mesh->updateUVs();
  t = frame();
  ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
  EXPECT_EQ(renderer->sharedMaterials()[0], own);
  EXPECT_EQ(spine->drawMesh()->subMeshCount(), 1);
  EXPECT_TRUE(near(*t, 36, 16, Color32(100, 10, 20, 255)));  // the cape's own tint halves green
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
