#include "ui/scaling.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

void Scaling::onEnable() {
  if (!remembered_) {
    srcScale = transform()->localScale();
    remembered_ = true;
  }
  transform()->setLocalScale(srcScale);
}

std::shared_ptr<engine::Tween> Scaling::scaleTo(const engine::Vector3& to) {
  // A new press or release takes over from the one still running.
  if (outTween) outTween->Kill();
  if (andTween) andTween->Kill();
  outTween.reset();
  andTween.reset();
  engine::Ref<engine::Transform> t = transform();
  auto tween = engine::Tweens::To([t] { return t ? t->localScale() : engine::Vector3(); },
                                  [t](const engine::Vector3& v) {
                                    if (t) t->setLocalScale(v);
                                  },
                                  to, time);
  tween->SetEase(ease).SetTarget(transform());
  return tween;
}

void Scaling::OnDown() { outTween = scaleTo(engine::Vector3(srcScale.x * downValue, srcScale.y * downValue, 0)); }

void Scaling::OnUp() { andTween = scaleTo(srcScale); }

void Scaling::onDestroy() {
  if (outTween) outTween->Kill();
  if (andTween) andTween->Kill();
}
