#pragma once
// Press feedback: UIEffectShow is what a press recogniser drives (down, held, up, shown or not);
// Scaling shrinks the element a little while it is pressed.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"

namespace engine {
class RectTransform;
class Tween;
}  // namespace engine

class UIEffectShow : public engine::Behaviour {
 public:
  virtual void OnDown() {}
  virtual void OnPress() {}
  virtual void OnUp() {}
  virtual void SetShowState(bool show) {}
};

class Scaling : public UIEffectShow {
 public:
  engine::Vector3 srcScale;
  float time = 0.05f;
  engine::Ease ease = engine::Ease::Linear;
  float downValue = 0.95f;
  std::shared_ptr<engine::Tween> outTween;  // the press-down tween
  std::shared_ptr<engine::Tween> andTween;  // the release tween

  void OnDown() override;
  void OnUp() override;

  void onEnable() override;
  void onDestroy() override;

 private:
  std::shared_ptr<engine::Tween> scaleTo(const engine::Vector3& to);
  bool remembered_ = false;
};
