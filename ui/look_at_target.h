#pragma once
// Keeps an object turned like its target: copies the target's world rotation when it starts and
// after every frame.
#include "engine/core/component.h"
#include "engine/core/transform.h"

class LookAtTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  bool enemy = false;  // kept for content; nothing reads it

  void start() override;
  void lateUpdate() override;
  void SetEulerAngle();
};
