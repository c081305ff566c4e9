// The marker rules and the layout steps of MyExtensions, on real renderers, materials and rects.
#include <gtest/gtest.h>

#include "common/markers.h"
#include "common/my_extensions.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using orvel::MyExtensions;

class MyExtensionsTest : public ::testing::Test {
 protected:
  void SetUp() override { world.clock().fixedDeltaTime = 0; }

  // An object with a mesh renderer on a material that has "_Color" (Standard) or not.
  engine::MeshRenderer* renderer(const char* name, engine::Transform* parent, bool withColor = true) {
    SceneObject* o = world.createObject(name, parent);
    auto* r = o->addComponent<engine::MeshRenderer>();
    auto shader = engine::Shader::Find(withColor ? "Standard" : "Unlit/Texture");
    r->setSharedMaterial(std::make_shared<engine::Material>(shader));
    return r;
  }
  // Reads the renderer's own material, the instance the fades write to, and not the one it was
  // given as shared.
  static float alphaOf(engine::Renderer* r) { return r->material()->color().a; }

  engine::World world;
};

// The marker sits two levels above the renderer, so the search has to climb past mid. While it is
// enabled the leaf keeps its alpha of 1; once it is disabled the same call writes 0.25.
TEST_F(MyExtensionsTest, DontFadeOnAGrandparentCountsOnlyWhenEnabled) {
  SceneObject* root = world.createObject("root");
  SceneObject* grand = world.createObject("grand", root->transform());
  SceneObject* mid = world.createObject("mid", grand->transform());
  auto* r = renderer("leaf", mid->transform());
  auto* marker = grand->addComponent<orvel::DontFade>();

  MyExtensions::SetToAlpha(root, 0.25f);
  EXPECT_FLOAT_EQ(alphaOf(r), 1.0f);
  marker->setEnabled(false);
  MyExtensions::SetToAlpha(root, 0.25f);
  EXPECT_FLOAT_EQ(alphaOf(r), 0.25f);
}

// SetToColor treats the marker differently from SetToAlpha: it looks only at the element's own
// object and ignores whether the marker is enabled. Here root keeps white despite a disabled
// marker, while below turns red under an enabled one.
TEST_F(MyExtensionsTest, SetToColorSkipsOnlyElementsCarryingDontFadeThemselves) {
  SceneObject* root = world.createObject("root");
  auto* own = root->addComponent<engine::Image>();
  root->addComponent<orvel::DontFade>()->setEnabled(false);  // disabled, still skips its own object
  SceneObject* childObject = world.createObject("child", root->transform());
  auto* child = childObject->addComponent<engine::Image>();
  SceneObject* marked = world.createObject("marked", root->transform());
  marked->addComponent<orvel::DontFade>();
  auto* below = world.createObject("below", marked->transform())->addComponent<engine::Image>();

  MyExtensions::SetToColor(root, Color::red());
  EXPECT_EQ(own->color(), Color::white());
  EXPECT_EQ(child->color(), Color::red());
  EXPECT_EQ(below->color(), Color::red());  // an enabled marker on a parent does not count here
}

// ToAlpha is an upper limit, not a target: asking for 1.0 writes 0.6, and asking for 0.3 writes
// 0.3.
TEST_F(MyExtensionsTest, AlphaCapsAndMaterialTests) {
  SceneObject* root = world.createObject("root");
  auto* capped = renderer("capped", root->transform());
  capped->sceneObject()->addComponent<orvel::FadeToThisAlpha>()->ToAlpha = 0.6f;
  auto* plain = renderer("noColor", root->transform(), false);
  // The material has no such property, so this records whatever the read returns; the later check
  // needs only that it stays the same.
  const Color before = plain->material()->GetColor("_Color");

  struct Case {
    float asked;
    float written;
  };
  for (Case c : {Case{1.0f, 0.6f}, Case{0.3f, 0.3f}}) {
    MyExtensions::SetChildAlpha(root, c.asked);
    EXPECT_FLOAT_EQ(alphaOf(capped), c.written) << "asked " << c.asked;
  }
  MyExtensions::SetAllChildAlpha(root, 0.1f);
  EXPECT_EQ(plain->material()->GetColor("_Color"), before) << "a material without _Color is left alone";
  EXPECT_EQ(capped->sharedMaterial(), capped->material()) << "the renderer's own instance is what changes";
}

// DontColor sits on the parent of the skipped renderer, so an enabled marker shields what is below
// it. The callback must run once for the whole call, not once per object.
TEST_F(MyExtensionsTest, ColorToSkipsEnabledDontColorAndCallsBackOnTheLastTween) {
  SceneObject* root = world.createObject("root");
  auto* painted = renderer("painted", root->transform());
  SceneObject* kept = world.createObject("kept", root->transform());
  kept->addComponent<orvel::DontColor>();
  auto* skipped = renderer("skipped", kept->transform());
  int done = 0;
  MyExtensions::ColorTo(root, Color::blue(), 0.5f, [&] { ++done; });
  // 40 steps of 1/60 s make about 0.67 s, enough to finish the 0.5 s tween with some to spare.
  for (int i = 0; i < 40; ++i) world.step(1.0f / 60);
  EXPECT_EQ(done, 1);
  // The tweened colour is compared with a tolerance, as it is the result of interpolation. The
  // skipped one was never written, so it must match exactly.
  EXPECT_TRUE(engine::approximately(painted->material()->color(), Color::blue()));
  EXPECT_EQ(skipped->material()->color(), Color::white());
}

TEST_F(MyExtensionsTest, FadeInOnAUiRectUsesAGroupOnUnscaledTime) {
  SceneObject* panel = world.createObject("panel");
  panel->addComponent<engine::Canvas>();
  // With game time stopped, a tween on scaled time would never advance and done would stay false.
  engine::Time::setTimeScale(0);
  bool done = false;
  auto tween = MyExtensions::FadeIn(panel, 0.5f, [&] { done = true; });
  // The test adds no CanvasGroup, so finding one shows that FadeIn created it. Its alpha is
  // already 0 before the first step, so the panel does not show at full strength for a frame.
  auto* group = panel->getComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
  for (int i = 0; i < 40; ++i) world.step(1.0f / 60);
  EXPECT_TRUE(done) << "game time is frozen; the fade runs on real time";
  EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

// Each step is compared with the corners left by the step before it, as SetSize changes them on
// purpose. The 1e-3 tolerance absorbs rounding in the conversions.
TEST_F(MyExtensionsTest, LayoutStepsKeepTheRectOnScreen) {
  SceneObject* parentObject = world.createObject("parent");
  auto* parent = parentObject->addComponent<engine::RectTransform>();
  parent->setSizeDelta({400, 300});
  auto* rect = world.createObject("rect", parent)->addComponent<engine::RectTransform>();
  rect->setSizeDelta({100, 50});
  rect->setAnchoredPosition({30, 20});
  auto before = rect->GetWorldCorners();

  // Moving the pivot alone would shift the rect, so setPivot has to make up for it in the
  // position; all four corners must stay where they were.
  MyExtensions::setPivot(rect, {0, 1});
  auto after = rect->GetWorldCorners();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(engine::approximately(before[i], after[i], 1e-3f)) << "corner " << i;

  // Growth starts from the pivot, now at the upper left: going from 100 x 50 to 160 x 80 adds 60
  // on the right and 30 at the bottom. That is why only corner 1 is compared.
  MyExtensions::SetSize(rect, {160, 80});
  engine::Rect r = rect->rect();
  EXPECT_FLOAT_EQ(r.width, 160);
  EXPECT_FLOAT_EQ(r.height, 80);
  auto grown = rect->GetWorldCorners();
  EXPECT_TRUE(engine::approximately(grown[1], after[1], 1e-3f)) << "the pivot corner (upper left) stays";

  // The reference is now grown, so this checks that the new anchor keeps both the enlarged size
  // and the position.
  MyExtensions::setAnchorMax(rect, {1, 1});
  auto anchored = rect->GetWorldCorners();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(engine::approximately(grown[i], anchored[i], 1e-3f)) << "corner " << i;
}

// An inactive child keeps its layer 0 while root and the active child move to 8. An unknown layer
// name changes nothing, so root still has 8 after the second call.
TEST_F(MyExtensionsTest, SetLayerReachesActiveDescendantsOnly) {
  engine::Layers::Define(8, "Floor");
  SceneObject* root = world.createObject("root");
  SceneObject* on = world.createObject("on", root->transform());
  SceneObject* off = world.createObject("off", root->transform());
  off->SetActive(false);
  MyExtensions::SetLayer(root, "Floor");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(on->layer(), 8);
  EXPECT_EQ(off->layer(), 0);
  MyExtensions::SetLayer(root, "NoSuchLayer");
  EXPECT_EQ(root->layer(), 8);
}

// The scale and the anchored position start away from their defaults, so the checks fail if
// SetParent only changes the parent. Both are reset: the scale from 2 to 1, and the anchored
// position from 40 to 0.
TEST_F(MyExtensionsTest, SetParentResetsThePoseAndTheAnchoredPosition) {
  SceneObject* parent = world.createObject("parent");
  parent->transform()->setPosition({5, 5, 5});
  SceneObject* child = world.createObject("child");
  auto* rect = child->addComponent<engine::RectTransform>();
  rect->setAnchoredPosition({40, 40});
  child->transform()->setLocalScale({2, 2, 2});
  MyExtensions::SetParent(child, parent->transform());
  EXPECT_EQ(child->transform()->parent(), parent->transform());
  EXPECT_EQ(child->transform()->localScale(), engine::Vector3::one());
  EXPECT_EQ(rect->anchoredPosition(), Vector2::zero());
}

}  // namespace
