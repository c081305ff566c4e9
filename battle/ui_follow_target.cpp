#include "battle/ui_follow_target.h"

#include <cmath>

#include "battle/shake_manager.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

using engine::Vector2;
using engine::Vector3;

void UUIFollowTarget::Init() {
  if (target) {
    if (!targetCamera) targetCamera = engine::Camera::main();
    if (!uiCamera) uiCamera = engine::Camera::main();
    if (!ui) ui = transform();
    rect_ = dynamic_cast<engine::RectTransform*>(ui.get());
    // Off screen until the first placement.
    if (rect_) rect_->setAnchoredPosition(Vector2(10000, 10000));
    Fomat_ = targetCamera ? Vector3::Distance(target->position(), targetCamera->transform()->position()) : 0;
    if (justCreateFollow) targetPos_ = target->position();
  }
  updated_ = false;
}

void UUIFollowTarget::start() { Init(); }
void UUIFollowTarget::onEnable() { Init(); }
void UUIFollowTarget::onDisable() { updated_ = false; }

void UUIFollowTarget::update() {
  // While the screen shakes, a placed element holds still instead of following the shaken view.
  const bool shaking = ShakeManager::HasInstance() && ShakeManager::Instance()->isShaking();
  if (shaking && updated_ && isShakingStop) return;
  place();
  updated_ = true;
}

void UUIFollowTarget::place() {
  if (!target) {
    if (destroyUIWhenTargetDestroy && ui) engine::Object::Destroy(ui->sceneObject());
    return;
  }
  const Vector3 p = justCreateFollow ? targetPos_ : target->position();
  if (ui && canvas) {
    const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(targetCamera.get(), p);
    Vector2 local;
    auto* canvasRect = dynamic_cast<engine::RectTransform*>(canvas->transform());
    if (engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, screen, uiCamera.get(), local)) {
      if (!rect_) rect_ = dynamic_cast<engine::RectTransform*>(ui.get());
      if (rect_) rect_->setAnchoredPosition(local);
    }
  }
  if (changeScaleForDistance && ui && targetCamera) {
    const float d = Vector3::Distance(p, targetCamera->transform()->position());
    if (d != 0 && !std::isnan(d)) ui->setLocalScale(Vector3::one() * (Fomat_ / d));
  }
}
