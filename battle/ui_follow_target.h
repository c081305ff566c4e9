#pragma once
// UUIFollowTarget: keeps a UI element over a world object, projecting the object through its
// camera into the canvas every frame. While the screen shakes it can hold the element still, so
// that bars do not jitter with the shaken camera.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "ui/ui_zorder.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

class UUIFollowTarget : public engine::Behaviour, public IUIFollower {
 public:
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Camera> targetCamera;  // main camera when unset at init
  engine::Ref<engine::Camera> uiCamera;      // main camera when unset at init
  engine::Ref<engine::Transform> ui;         // own transform when unset at init
  engine::Ref<engine::Canvas> canvas;
  bool destroyUIWhenTargetDestroy = false;
  bool changeScaleForDistance = false;
  bool justCreateFollow = false;
  bool isShakingStop = true;

  void Init();

  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  engine::Transform* FollowedTarget() const override { return target.get(); }
  bool updated() const { return updated_; }
  float Fomat() const { return Fomat_; }

 private:
  void place();

  float Fomat_ = 0;
  bool updated_ = false;
  engine::Vector3 targetPos_;
  engine::Ref<engine::RectTransform> rect_;
};
