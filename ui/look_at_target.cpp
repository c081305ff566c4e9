#include "ui/look_at_target.h"

void LookAtTarget::start() { SetEulerAngle(); }

void LookAtTarget::lateUpdate() { SetEulerAngle(); }

void LookAtTarget::SetEulerAngle() {
  if (engine::Transform* t = target.get()) transform()->setRotation(t->rotation());
}
