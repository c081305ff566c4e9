#pragma once
// Scaling: press feedback that shrinks the element a little while it is pressed.
#include <memory>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "ui/ui_effect_show.h"

namespace engine {
class Tween;
}

class Scaling : public orvel::UIEffectShow {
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
