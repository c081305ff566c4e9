#pragma once
// A world on an 800x600 screen with the UI classes registered, and helpers to build rects.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

namespace engine::ui_test {

class UiFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.ui", &registerUiTypes); }

  void SetUp() override {
    screenWidth_ = Application::screenWidth();
    screenHeight_ = Application::screenHeight();
    Application::setScreenSize(800, 600);
  }
  void TearDown() override { Application::setScreenSize(screenWidth_, screenHeight_); }

  // A new object with a rect, under `parent` (a root when null).
  RectTransform* rect(const std::string& name, Transform* parent = nullptr) {
    SceneObject* o = world.createObject(name, parent);
    return o->addComponent<RectTransform>();
  }

  // A root rect of exactly `width` x `height`, centred on the screen.
  RectTransform* panel(const std::string& name, float width, float height) {
    RectTransform* rt = rect(name);
    rt->setSizeDelta({width, height});
    return rt;
  }

  World world;
  LogCapture log;

 private:
  int screenWidth_ = 0;
  int screenHeight_ = 0;
};

// Exact-enough comparisons that print both sides.
inline ::testing::AssertionResult near(const Vector2& a, const Vector2& b, float eps = 1e-3f) {
  if (approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.toString() << " != " << b.toString();
}
inline ::testing::AssertionResult near(const Vector3& a, const Vector3& b, float eps = 1e-3f) {
  if (approximately(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << a.toString() << " != " << b.toString();
}
inline ::testing::AssertionResult near(const Rect& a, const Rect& b, float eps = 1e-3f) {
  if (approximately(a.position(), b.position(), eps) && approximately(a.size(), b.size(), eps)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a.toString() << " != " << b.toString();
}

}  // namespace engine::ui_test
