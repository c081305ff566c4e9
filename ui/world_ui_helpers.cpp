#include "ui/world_ui_helpers.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

void PosConvertHelper::awake() { rect = dynamic_cast<engine::RectTransform*>(transform()); }

void PosConvertHelper::StartTrace() {
  if (!targetCamera) targetCamera = engine::Camera::main();
  if (!canvas) canvas = sceneObject()->getComponentInParent<engine::Canvas>();
  if (!targetCamera) {
    engine::Log::error("targetCamera is null");
    return;
  }
  if (!canvas) {
    engine::Log::error("no canvas in parent");
    return;
  }
  if (!target) return;
  cachedPos = target->position();
  const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(targetCamera.get(), *cachedPos);
  auto* canvasRect = dynamic_cast<engine::RectTransform*>(canvas->transform());
  Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, screen, canvas->worldCamera(),
                                                                       local)) {
    return;
  }
  transform()->setLocalPosition(Vector3(local.x + offset.x, local.y + offset.y, 0));
}

void CurvePosUpdate::SetPosition(float x, float y, float z) {
  transform()->setLocalPosition(Vector3(x, y, z));
  olpPos = transform()->position();
  DoUpdate();
}

void CurvePosUpdate::DoUpdate() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const float d = Vector3::Distance(olpPos, camera->transform()->position()) / Dist;
  const float d2 = d * d;
  const Vector3 offset(d2 * QOffset.x, offsetValue + d2 * QOffset.y, d2 * QOffset.z);
  mt = camera->cameraToWorldMatrix();
  vPos = olpPos + mt.MultiplyVector(offset);
  transform()->setPosition(vPos);
}

void CurvePosUpdate::lateUpdate() { DoUpdate(); }
