#pragma once
// SceneAnimaCtrl: the intro sequence of a screen. The camera animation starts; its animation
// events start the scene objects' animation, then the curtain's, then the game logic.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
}

class SceneAnimaCtrl : public engine::Behaviour {
 public:
  engine::Ref<engine::Animator> curtainAnimator;
  engine::Ref<engine::Animator> sceneObjAnimator;
  engine::Ref<engine::Animator> cameraAnimator;
  std::function<void()> gameLogicRun;

  void BeginAnimation();
  void SceneBegine();
  void CurtainBegine();
  void GameBegine();
  void clear();
};
