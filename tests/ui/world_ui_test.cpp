// UI over the world: PosConvertHelper placing an element over a target, CurvePosUpdate bending
// a position by its distance to the main camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/world_ui_helpers.h"

namespace {

using engine::Vector2;
using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class WorldUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setScreenSize(1920, 1080);
    engine::SceneObject* cam = world_.createObject("Main Camera");
    cam->setTag("MainCamera");
    camera_ = cam->addComponent<engine::Camera>();
  }
  engine::World world_;
  engine::Camera* camera_ = nullptr;
};

TEST_F(WorldUiTest, CurvedPositionDropsWithTheSquareOfTheDistance) {
  engine::SceneObject* o = world_.createObject("click target");
  auto* c = o->addComponent<CurvePosUpdate>();
  c->SetPosition(0, 0, 100);
  expectNear(c->olpPos, Vector3(0, 0, 100));
  expectNear(o->transform()->position(), Vector3(0, 0.25f - 20, 100));  // d = 1
  c->SetPosition(0, 0, 50);
  expectNear(o->transform()->position(), Vector3(0, 0.25f - 20 * 0.25f, 50));  // d = 0.5

  // The offset is in the camera's axes: a rolled camera bends sideways.
  camera_->transform()->setEulerAngles(Vector3(0, 0, 90));
  world_.step(0.016f);
  expectNear(o->transform()->position(), Vector3(-(0.25f - 5), 0, 50));
  EXPECT_EQ(c->vPos, o->transform()->position());

  // The map's offset changes: the next frame follows.
  c->QOffset = Vector3(0, -40, 0);
  world_.step(0.016f);
  expectNear(o->transform()->position(), Vector3(-(0.25f - 10), 0, 50));
}

TEST_F(WorldUiTest, CurvedPositionNeedsAMainCamera) {
  engine::Object::DestroyImmediate(camera_->sceneObject());
  engine::SceneObject* o = world_.createObject("click target");
  auto* c = o->addComponent<CurvePosUpdate>();
  c->SetPosition(1, 2, 3);
  expectNear(o->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(WorldUiTest, PlacesTheElementOverItsTargetOnce) {
  engine::SceneObject* canvasObject = world_.createObject("Canvas");
  canvasObject->addComponent<engine::Canvas>();
  engine::Canvas::ForceUpdateCanvases();
  engine::SceneObject* label = world_.createObject("label", canvasObject->transform());
  label->addComponent<engine::RectTransform>();
  auto* helper = label->addComponent<PosConvertHelper>();
  EXPECT_EQ(helper->rect.get(), label->transform());
  engine::SceneObject* target = world_.createObject("chest");
  const float halfWidth = 10 * std::tan(30.0f * 3.14159265f / 180) * 1920 / 1080;
  target->transform()->setPosition(Vector3(halfWidth * 0.5f, 0, 10));
  helper->target = target->transform();
  helper->offset = Vector2(0, 30);
  helper->StartTrace();
  EXPECT_EQ(helper->targetCamera.get(), camera_);
  ASSERT_TRUE(helper->cachedPos.has_value());
  expectNear(label->transform()->localPosition(), Vector3(480, 30, 0), 0.05f);
  target->transform()->setPosition(Vector3(0, 0, 10));
  world_.step(0.016f);
  expectNear(label->transform()->localPosition(), Vector3(480, 30, 0), 0.05f);  // once, not per frame
}

TEST_F(WorldUiTest, PlacingNeedsACameraAndACanvas) {
  engine::SceneObject* label = world_.createObject("label");
  label->addComponent<engine::RectTransform>();
  auto* helper = label->addComponent<PosConvertHelper>();
  helper->target = world_.createObject("chest")->transform();
  engine::LogCapture log;
  helper->StartTrace();
  EXPECT_TRUE(log.contains("no canvas in parent"));
  engine::Object::DestroyImmediate(camera_->sceneObject());
  helper->targetCamera = nullptr;
  helper->StartTrace();
  EXPECT_TRUE(log.contains("targetCamera is null"));
  EXPECT_FALSE(helper->cachedPos.has_value());
}

}  // namespace
