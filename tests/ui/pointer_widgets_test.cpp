#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/render/texture.h"
#include "tests/engine/ui/event_fixture.h"
#include "ui/pointer_widgets.h"

namespace orvel {
namespace {

using engine::Input;
using engine::Vector2;
using engine::Vector3;

class WidgetTest : public engine::ui_test::EventFixture {
 protected:
  engine::Button* button(const std::string& name, float x, float y, float w, float h, int* clicks,
                         engine::Transform* parent = nullptr) {
    auto* b = image(name, x, y, w, h, parent)->sceneObject()->addComponent<engine::Button>();
    b->onClick().AddListener([clicks] { ++*clicks; });
    return b;
  }
  void tap(float x, float y) {
    Input::Press(0, {x, y});
    Input::Release(0, {x, y});
    step(2);
  }
};

TEST_F(WidgetTest, AHoleLetsClicksThroughItsRectOnly) {
  int below = 0, shade = 0;
  button("Below", 400, 300, 100, 100, &below);
  // The hole's rect is 100 x 100 at the centre; its child shades the whole screen.
  engine::Image* holeImage = image("Hole", 400, 300, 100, 100);
  auto* hole = holeImage->sceneObject()->addComponent<Hole>();
  holeImage->setRaycastTarget(false);
  button("Shade", 400, 300, 800, 600, &shade, holeImage->transform());
  tap(400, 300);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(shade, 0);
  tap(100, 100);
  EXPECT_EQ(shade, 1);
  // Off, the hole lets nothing through.
  hole->setEnabled(false);
  tap(400, 300);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(shade, 2);
}

TEST_F(WidgetTest, APolygonTakesRaycastsOnlyInsideItself) {
  int below = 0, poly = 0;
  button("Below", 400, 300, 200, 200, &below);
  engine::SceneObject* o = world.createObject("Poly", canvasObject->transform());
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta({200, 200});
  rt->setPosition({400, 300, 0});
  auto* collider = o->addComponent<engine::PolygonCollider2D>();
  // A triangle filling the lower-left half of the rect (local coordinates, pivot at the centre).
  collider->setPoints({{-100, -100}, {100, -100}, {-100, 100}});
  auto* polygon = o->addComponent<UIPolygon>();
  o->addComponent<engine::Button>()->onClick().AddListener([&] { ++poly; });
  tap(350, 250);  // inside the triangle
  EXPECT_EQ(poly, 1);
  tap(470, 370);  // inside the rect, outside the triangle
  EXPECT_EQ(below, 1);
  EXPECT_EQ(poly, 1);
  EXPECT_EQ(polygon->polygon(), collider);
  collider->setOffset({100, 100});  // the triangle moves up and right
  tap(470, 370);
  EXPECT_EQ(poly, 2);
}

TEST_F(WidgetTest, JustRaycastIsAnInvisibleTarget) {
  int below = 0, invisible = 0;
  button("Below", 400, 300, 200, 200, &below);
  engine::SceneObject* o = world.createObject("Catcher", canvasObject->transform());
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta({100, 100});
  rt->setPosition({400, 300, 0});
  o->addComponent<JustRaycast>();
  o->addComponent<engine::Button>()->onClick().AddListener([&] { ++invisible; });
  tap(400, 300);
  EXPECT_EQ(invisible, 1);
  EXPECT_EQ(below, 0);
}

TEST_F(WidgetTest, PassUIEventSubmitsToTheFirstObjectBelow) {
  int below = 0, top = 0, bottom = 0;
  button("Bottom", 400, 300, 300, 300, &bottom);
  button("Below", 400, 300, 200, 200, &below);
  engine::Button* t = button("Top", 400, 300, 100, 100, &top);
  t->sceneObject()->addComponent<PassUIEvent>();
  tap(400, 300);
  EXPECT_EQ(top, 1);
  EXPECT_EQ(below, 1);
  EXPECT_EQ(bottom, 0);
}

TEST_F(WidgetTest, ScaleButtonShrinksWhilePressed) {
  int clicks = 0;
  engine::Image* img = image("Scale", 400, 300, 100, 100);
  auto* b = img->sceneObject()->addComponent<ScaleButton>();
  b->onClick().AddListener([&] { ++clicks; });
  Input::Press(0, {400, 300});
  step(10);
  EXPECT_TRUE(b->is_down);
  EXPECT_TRUE(engine::ui_test::near(b->baseScale, Vector3::one()));
  EXPECT_TRUE(engine::ui_test::near(b->transform()->localScale(), {0.95f, 0.95f, 0.95f}));
  Input::Release(0, {400, 300});
  step(10);
  EXPECT_FALSE(b->is_down);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(engine::ui_test::near(b->transform()->localScale(), Vector3::one()));
}

TEST_F(WidgetTest, MaskButtonReportsReleaseAndExit) {
  engine::Image* img = image("M", 400, 300, 100, 100);
  auto* b = img->sceneObject()->addComponent<MaskButton>();
  int ups = 0;
  b->onPointerUp->AddListener([&] { ++ups; });
  Input::Press(0, {400, 300});
  step();
  EXPECT_FALSE(b->is_exit);
  Input::Move(0, {700, 300});
  step();
  EXPECT_TRUE(b->is_exit);
  Input::Release(0, {700, 300});
  step();
  EXPECT_EQ(ups, 1);
}

TEST_F(WidgetTest, PopupWndButtonSwapsObjectsOrSprites) {
  engine::Image* img = image("Popup", 400, 300, 100, 100);
  engine::SceneObject* off = world.createObject("off", img->transform());
  engine::SceneObject* on = world.createObject("on", img->transform());
  auto* p = img->sceneObject()->addComponent<PopupWndButton>();
  p->use_game_obj = true;
  p->off_obj = off;
  p->on_obj = on;
  p->SetIsOnWithoutNotify(false);
  step();
  EXPECT_FALSE(p->isMissingObj);
  tap(400, 300);
  EXPECT_TRUE(p->is_on);
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  tap(400, 300);
  EXPECT_FALSE(p->is_on);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());

  // Sprite mode: the image shows on_image or off_image at its size.
  engine::Image* img2 = image("Popup2", 100, 100, 10, 10);
  auto* q = img2->sceneObject()->addComponent<PopupWndButton>();
  q->off_image = std::make_shared<engine::Texture2D>(20, 10);
  q->on_image = std::make_shared<engine::Texture2D>(40, 30);
  q->SetIsOnWithoutNotify(false);
  step();
  EXPECT_EQ(img2->sprite(), q->off_image);
  tap(100, 100);
  EXPECT_EQ(img2->sprite(), q->on_image);
  EXPECT_TRUE(engine::ui_test::near(img2->rectTransform()->sizeDelta(), {40, 30}));
}

TEST_F(WidgetTest, HoleImageUsesANotEqualStencilInsideAMask) {
  engine::Image* outer = image("Outer", 400, 300, 300, 300);
  outer->sceneObject()->addComponent<engine::Mask>();
  engine::Image* inner = image("Inner", 400, 300, 200, 200, outer->transform());
  inner->sceneObject()->addComponent<engine::Mask>();
  engine::SceneObject* o = world.createObject("HoleImage", inner->transform());
  auto* hi = o->addComponent<HoleImage>();
  auto base = hi->material();
  auto m = hi->GetModifiedMaterial(base);
  ASSERT_NE(m, base);
  EXPECT_EQ(hi->stencilDepth(), 2);
  EXPECT_EQ(m->GetInt("_Stencil"), 3);
  EXPECT_EQ(m->GetInt("_StencilReadMask"), 3);
  EXPECT_EQ(m->GetInt("_StencilWriteMask"), 0);
  EXPECT_EQ(m->GetInt("_StencilComp"), 6);
  EXPECT_EQ(m->GetInt("_StencilOp"), 0);
  EXPECT_EQ(m->GetInt("_ColorMask"), 15);
  // Drawn again unchanged, it keeps its variant; moved under one mask only, it follows.
  EXPECT_EQ(hi->GetModifiedMaterial(base), m);
  o->transform()->setParent(outer->transform());
  auto m1 = hi->GetModifiedMaterial(base);
  EXPECT_EQ(hi->stencilDepth(), 1);
  EXPECT_EQ(m1->GetInt("_Stencil"), 1);
  EXPECT_EQ(m1->GetInt("_StencilReadMask"), 1);
  o->transform()->setParent(inner->transform());
  // Outside any mask it draws as a plain image.
  o->transform()->setParent(canvasObject->transform());
  hi->SetMaterialDirty();
  EXPECT_EQ(hi->GetModifiedMaterial(base), base);
  // Not maskable: plain too.
  o->transform()->setParent(inner->transform());
  hi->maskable = false;
  hi->SetMaterialDirty();
  EXPECT_EQ(hi->GetModifiedMaterial(base), base);
}

}  // namespace
}  // namespace orvel
