// A head bar drawn over its character: the scene through a perspective camera, the HUD overlay
// on top, read back from the screen through the real GL driver.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/ui_follow_target.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Vector2;
using engine::Vector3;

struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  bool empty() const { return x1 < 0; }
  float cx() const { return (x0 + x1) * 0.5f; }
  float cy() const { return (y0 + y1) * 0.5f; }
};

template <class Test>
Box boxOf(const engine::Texture2D& t, Test test) {
  Box b;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      if (!test(engine::Color32(t.GetPixel(x, y)))) continue;
      b.x0 = std::min(b.x0, x);
      b.y0 = std::min(b.y0, y);
      b.x1 = std::max(b.x1, x);
      b.y1 = std::max(b.y1, y);
    }
  }
  return b;
}

class HeadBarRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    engine::Application::setScreenSize(160, 90);
    engine::SceneObject* cam = world_.createObject("Main Camera");
    cam->setTag("MainCamera");
    camera_ = cam->addComponent<engine::Camera>();
    camera_->setClearFlags(engine::CameraClearFlags::SolidColor);
    camera_->setBackgroundColor(engine::Color(0, 0, 0, 1));
    // The HUD's camera maps screen pixels onto the overlay canvas; it draws nothing itself.
    engine::SceneObject* hudCam = world_.createObject("HudCamera");
    hudCam->transform()->setPosition(Vector3(80, 45, -100));
    hudCamera_ = hudCam->addComponent<engine::Camera>();
    hudCamera_->setOrthographic(true);
    hudCamera_->setOrthographicSize(45);
    hudCamera_->setCullingMask(0);
    hudCamera_->setClearFlags(engine::CameraClearFlags::Nothing);
    hudCamera_->setDepth(1);

    character_ = world_.createObject("character");
    character_->transform()->setPosition(Vector3(1.5f, -0.5f, 10));
    character_->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::quad());
    auto* r = character_->addComponent<engine::MeshRenderer>();
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    m->SetColor("_Color", engine::Color(0, 0, 1, 1));
    r->setSharedMaterial(m);
    head_ = world_.createObject("head", character_->transform());
    head_->transform()->setLocalPosition(Vector3(0, 0.9f, 0));

    engine::SceneObject* hud = world_.createObject("HUD");
    canvas_ = hud->addComponent<engine::Canvas>();
    engine::SceneObject* bar = world_.createObject("bar", hud->transform());
    bar->addComponent<engine::RectTransform>()->setSizeDelta(Vector2(16, 3));
    bar->addComponent<engine::Image>()->setColor(engine::Color(1, 0, 0, 1));
    auto* follow = bar->addComponent<UUIFollowTarget>();
    follow->target = head_->transform();
    follow->targetCamera = camera_;
    follow->uiCamera = hudCamera_;
    follow->canvas = canvas_;
  }

  std::shared_ptr<engine::Texture2D> frame() {
    world_.step(1.0f / 60);
    return engine::Graphics::readPixels(nullptr);
  }
  static bool blue(const engine::Color32& c) { return c.b > 128 && c.r < 100; }
  static bool red(const engine::Color32& c) { return c.r > 128 && c.b < 100; }

  engine::World world_;
  engine::Camera* camera_ = nullptr;
  engine::Camera* hudCamera_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
  engine::SceneObject* character_ = nullptr;
  engine::SceneObject* head_ = nullptr;
};

TEST_F(HeadBarRenderTest, BarIsDrawnOverItsCharacterAndFollowsIt) {
  for (const Vector3& at : {Vector3(1.5f, -0.5f, 10), Vector3(-2, 0.5f, 12)}) {
    character_->transform()->setPosition(at);
    auto image = frame();
    ASSERT_NE(image, nullptr);
    const Box body = boxOf(*image, blue);
    const Box bar = boxOf(*image, red);
    ASSERT_FALSE(body.empty()) << "the character is drawn";
    ASSERT_FALSE(bar.empty()) << "the bar is drawn";
    EXPECT_NEAR(bar.cx(), body.cx(), 1.5f) << "centred over the character";
    EXPECT_GT(bar.y0, body.y1) << "above its top";
    EXPECT_LE(bar.x1 - bar.x0 + 1, 17);
    // Where the camera puts the head point.
    const Vector3 screen = camera_->WorldToScreenPoint(head_->transform()->position());
    EXPECT_NEAR(bar.cx(), screen.x - 0.5f, 1.5f);
    EXPECT_NEAR(bar.cy(), screen.y - 0.5f, 1.5f);
  }
}

}  // namespace
