// A scroll list drawn through the UI renderer, pixels read back: the cells move with the drag
// and the view's rect mask clips them.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace orvel {
namespace {

using engine::Color32;
using engine::Input;
using engine::RectTransform;

class ScrollRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    width_ = engine::Application::screenWidth();
    height_ = engine::Application::screenHeight();
    engine::Application::setScreenSize(64, 48);
    Input::Reset();
    Input::setTouchSupported(true);
    engine::SceneObject* cam = world.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform()->setPosition({0, 0, -10});
    auto* c = cam->addComponent<engine::Camera>();
    c->setClearFlags(engine::CameraClearFlags::SolidColor);
    c->setBackgroundColor(engine::Color(0, 0, 1, 1));
  }
  void TearDown() override {
    Input::Reset();
    Input::resetTouchSupported();
    engine::Application::setScreenSize(width_, height_);
  }

  Color32 at(int x, int y) {
    auto t = engine::Graphics::readPixels(nullptr);
    return t ? Color32(t->GetPixel(x, y)) : Color32();
  }
  RectTransform* rect(const char* name, engine::Transform* parent, float w, float h) {
    engine::SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta({w, h});
    return rt;
  }
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world.step(1.0f / 60);
  }

  engine::World world;
  int width_ = 0, height_ = 0;
};

TEST_F(ScrollRenderTest, ADraggedListShowsItsNextCellInsideTheMask) {
  engine::SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<RectTransform>();
  canvas->addComponent<engine::Canvas>();
  canvas->addComponent<engine::GraphicRaycaster>();
  world.createObject("EventSystem")->addComponent<engine::EventSystem>();
  // A 40 x 20 view at the screen's centre; its image only catches the pointer.
  RectTransform* view = rect("View", canvas->transform(), 40, 20);
  view->sceneObject()->addComponent<engine::Image>()->setColor(engine::Color(1, 1, 1, 0));
  view->sceneObject()->addComponent<engine::RectMask2D>();
  auto* scroll = view->sceneObject()->addComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  scroll->inertia = false;
  RectTransform* content = rect("Content", view, 40, 40);
  content->setAnchorMin({0.5f, 1});
  content->setAnchorMax({0.5f, 1});
  content->setPivot({0.5f, 1});
  content->setAnchoredPosition({0, 0});
  scroll->setContent(content);
  // A red cell on top, a green one under it (outside the view at first).
  RectTransform* red = rect("Red", content, 40, 20);
  red->setAnchorMin({0.5f, 1});
  red->setAnchorMax({0.5f, 1});
  red->setPivot({0.5f, 1});
  red->setAnchoredPosition({0, 0});
  red->sceneObject()->addComponent<engine::Image>()->setColor(engine::Color(1, 0, 0, 1));
  RectTransform* green = rect("Green", content, 40, 20);
  green->setAnchorMin({0.5f, 1});
  green->setAnchorMax({0.5f, 1});
  green->setPivot({0.5f, 1});
  green->setAnchoredPosition({0, -20});
  green->sceneObject()->addComponent<engine::Image>()->setColor(engine::Color(0, 1, 0, 1));
  step();
  Color32 inside = at(32, 24), below = at(32, 8), left = at(6, 24);
  EXPECT_GT(inside.r, 200) << inside.toString();
  EXPECT_LT(inside.g, 60);
  EXPECT_GT(below.b, 200) << "the green cell is clipped: " << below.toString();
  EXPECT_GT(left.b, 200) << left.toString();

  // Drag the list up by its cell height.
  Input::Press(0, {32, 24});
  step();
  Input::Move(0, {32, 34});  // past the drag threshold: the drag starts here
  step();
  Input::Move(0, {32, 54});
  step();
  EXPECT_NEAR(content->anchoredPosition().y, 20, 1e-3);
  inside = at(32, 24);
  EXPECT_GT(inside.g, 200) << inside.toString();
  EXPECT_LT(inside.r, 60);
  Color32 above = at(32, 40);
  EXPECT_GT(above.b, 200) << "the red cell is clipped above the view: " << above.toString();
  Input::Release(0, {32, 54});
  step();
}

}  // namespace
}  // namespace orvel
