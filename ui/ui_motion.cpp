#include "ui/ui_motion.h"

#include <cmath>

#include "engine/core/world.h"
#include "engine/math/quaternion.h"
#include "engine/ui/graphic.h"

using engine::Vector3;

// ---- UIFarNearOffset ----

void UIFarNearOffset::start() {
  if (targetCamera) oldCameraPosition = targetCamera->localPosition();
}

void UIFarNearOffset::update() {
  if (!targetCamera) return;
  const float x = -(targetCamera->localPosition().x - oldCameraPosition.x) * cameraFix;
  if (x != transform()->localPosition().x) transform()->setLocalPosition(Vector3(x, 0, 0));
}

// ---- UIImageMove2 ----

void UIImageMove2::update() {
  engine::Transform* t = transform();
  Vector3 p = t->localPosition();
  Vector3 dir;
  switch (moveDir) {
    case MoveDirection::Left:
      if (p.x < left) p.x = right;
      dir = Vector3(-1, 0, 0);
      break;
    case MoveDirection::Right:
      if (p.x > right) p.x = left;
      dir = Vector3(1, 0, 0);
      break;
    case MoveDirection::Up:
      if (p.y > up) p.y = down;
      dir = Vector3(0, 1, 0);
      break;
    case MoveDirection::Down:
      if (p.y < down) p.y = up;
      dir = Vector3(0, -1, 0);
      break;
  }
  if (p != t->localPosition()) t->setLocalPosition(p);
  t->Translate(dir * (engine::Time::deltaTime() * speed), true);
}

// ---- UIFillAmountChangeEffect ----

void UIFillAmountChangeEffect::SetNum(int32_t start, int32_t end, int32_t len) {
  startNum = start;
  endNum = end;
  length = len;
  if (start != end) isStart = true;
}

float UIFillAmountChangeEffect::FillFor(float v) const {
  const float n = static_cast<float>(length);
  const float rest = std::fmod(v, n);
  if (v != 0 && rest == 0) return endNum > startNum ? 1.0f : 0.0f;
  return rest / n;
}

void UIFillAmountChangeEffect::update() {
  if (!isStart) return;
  if (timer > aniTotalTime) {
    isStart = false;
    timer = 0;
    return;
  }
  timer += engine::Time::deltaTime();
  // A bar without a length has nothing to count in.
  if (!img || length <= 0) return;
  const float v = static_cast<float>(startNum) +
                  static_cast<float>(endNum - startNum) * std::min(timer, 1.0f);
  img->setFillAmount(FillFor(v));
}

// ---- FullRotation ----

engine::Vector3 FullRotation::Rotation() {
  const engine::Quaternion kept = engine::Quaternion::Euler(rotation);
  if (!inited || engine::Quaternion::Angle(kept, transform()->localRotation()) > 1e-3f) {
    rotation = transform()->localEulerAngles();
    inited = true;
  }
  return rotation;
}

void FullRotation::setRotation(const engine::Vector3& euler) {
  rotation = euler;
  inited = true;
  transform()->setLocalEulerAngles(euler);
}

// ---- OrientToPath ----

void OrientToPath::start() { lastPos = transform()->position(); }

void OrientToPath::update() {
  const Vector3 now = transform()->position();
  const Vector3 moved = now - lastPos;
  if (moved.sqrMagnitude() > 0) transform()->setRotation(engine::Quaternion::LookRotation(moved));
  lastPos = now;
}

// ---- TweenRotation ----

void TweenRotation::start() { _vec = Vector3(0, 0, static_cast<float>(rotateZ)); }

void TweenRotation::update() {
  _vec = Vector3(0, 0, static_cast<float>(rotateZ));
  transform()->Rotate(_vec, true);
}
