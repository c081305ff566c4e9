#include "ui/scene_anima_ctrl.h"

#include "engine/anim/animator.h"

void SceneAnimaCtrl::BeginAnimation() {
  if (cameraAnimator) cameraAnimator->SetTrigger("begin");
}

void SceneAnimaCtrl::SceneBegine() {
  if (sceneObjAnimator) sceneObjAnimator->SetTrigger("begin");
}

void SceneAnimaCtrl::CurtainBegine() {
  if (curtainAnimator) curtainAnimator->SetTrigger("begin");
}

void SceneAnimaCtrl::GameBegine() {
  if (gameLogicRun) gameLogicRun();
}

void SceneAnimaCtrl::clear() { gameLogicRun = nullptr; }
