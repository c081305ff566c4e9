#include "battle/head_ui.h"

#include "battle/ui_follow_target.h"
#include "common/dutil.h"
#include "common/my_extensions.h"
#include "engine/core/instantiate.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "ui/ui_zorder.h"

void UHeadUIEntry::HpChange(float percent) {
  if (hp) hp->setFillAmount(percent);
}

void UHeadUIEntry::MpChange(float percent) {
  if (mp) mp->setFillAmount(percent);
}

engine::SceneObject* UHeadUI::Init() {
  if (!headUIPrefab || uiRootName.empty()) return head.get();
  engine::Transform* container =
      orvel::DUtil::createGameObjects(uiRootName, true, sceneRoot ? sceneRoot->transform() : nullptr);
  engine::SceneObject* bar = engine::Instantiate(headUIPrefab.get());
  if (!container || !bar) return head.get();
  head = bar;
  orvel::MyExtensions::AddChild(container->sceneObject(), bar);
  headUIEntry_ = bar->getComponent<UHeadUIEntry>();
  if (!container->sceneObject()->getComponent<UIZOrderForSiblingIndex>()) {
    container->sceneObject()->addComponent<UIZOrderForSiblingIndex>();
  }
  if (!bar->getComponent<UUIFollowTarget>()) {
    auto* follow = bar->addComponent<UUIFollowTarget>();
    follow->target = target;
    follow->targetCamera = sceneCamera;
    follow->uiCamera = hudCamera;
    follow->ui = bar->transform();
    follow->canvas = sceneCanvas;
    follow->destroyUIWhenTargetDestroy = true;
    // Bars keep following while the screen shakes.
    follow->isShakingStop = false;
  }
  return bar;
}

void UHeadUI::HpChange(float percent) {
  if (headUIEntry_) headUIEntry_->HpChange(percent);
}

void UHeadUI::MpChange(float percent) {
  if (headUIEntry_) headUIEntry_->MpChange(percent);
}

void UHeadUI::DestroyHeadUI() {
  if (head) engine::Object::DestroyImmediate(head.get());
}
