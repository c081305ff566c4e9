#pragma once
// A world driven by hand, and a float that tweens can animate.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/core/world.h"
#include "engine/tween/tween.h"

namespace tween_test {

// A value with a getter and setter that count their calls.
struct Prop {
  float value = 0;
  int sets = 0;
  std::function<float()> getter() {
    return [this] { return value; };
  }
  std::function<void(float)> setter() {
    return [this](float v) {
      value = v;
      ++sets;
    };
  }
};

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { world.clock().fixedDeltaTime = 0; }
  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step(dt);
  }
  std::shared_ptr<engine::Tween> to(Prop& p, float end, float duration) {
    return engine::Tweens::To(p.getter(), p.setter(), end, duration);
  }
  engine::World world;
};

}  // namespace tween_test
