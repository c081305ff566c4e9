#pragma once
// A battle view for the head-up display tests: a 1920 × 1080 screen, a perspective scene camera
// at the origin looking down +z, and an overlay HUD canvas seen by an orthographic camera that
// maps screen pixels one to one onto the canvas plane.
#include <gtest/gtest.h>

#include "battle/register_shake_hud.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/render/render_types.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace hud_test {

class HudTest : public ::testing::Test {
 protected:
  // Templates are cloned through reflection: the HUD's classes and the engine's UI must be known.
  static void SetUpTestSuite() {
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.render", &engine::registerRenderTypes);
    r.addModule("engine.ui", &engine::registerUiTypes);
    r.addModule("battle.shake_hud", &orvel::registerShakeHudTypes);
  }
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    engine::Application::setScreenSize(1920, 1080);
    engine::SceneObject* cam = world_.createObject("Main Camera");
    cam->setTag("MainCamera");
    sceneCamera_ = cam->addComponent<engine::Camera>();
    sceneCamera_->setFieldOfView(60);

    engine::SceneObject* hudCam = world_.createObject("HudCamera");
    hudCamera_ = hudCam->addComponent<engine::Camera>();
    hudCamera_->setOrthographic(true);
    hudCamera_->setOrthographicSize(540);
    hudCam->transform()->setPosition(engine::Vector3(960, 540, -100));

    engine::SceneObject* hud = world_.createObject("HUD");
    canvas_ = hud->addComponent<engine::Canvas>();
    engine::Canvas::ForceUpdateCanvases();
  }
  void TearDown() override { engine::Log::setStderrLevel(engine::LogLevel::Info); }

  void step(float dt = 1.0f / 60, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.step(dt);
  }
  engine::RectTransform* uiChild(const char* name, engine::Transform* parent) {
    engine::SceneObject* o = world_.createObject(name, parent);
    return o->addComponent<engine::RectTransform>();
  }
  engine::Transform* character(const engine::Vector3& at) {
    engine::SceneObject* c = world_.createObject("character");
    c->transform()->setPosition(at);
    return c->transform();
  }
  // Half the view's width and height at distance z from the scene camera (fov 60, 16:9).
  static float halfHeightAt(float z) { return z * std::tan(30.0f * 3.14159265f / 180); }
  static float halfWidthAt(float z) { return halfHeightAt(z) * 1920.0f / 1080.0f; }

  engine::World world_;
  engine::Camera* sceneCamera_ = nullptr;
  engine::Camera* hudCamera_ = nullptr;
  engine::Canvas* canvas_ = nullptr;
};

}  // namespace hud_test
