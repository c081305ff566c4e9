#pragma once
// SceneAnimaCtrl: the intro sequence of a screen. The camera animation starts; its animation
// events start the scene objects' animation, then the curtain's, then the game logic.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SceneAnimaCtrl : public engine::Behaviour {
 public:
  // State-machine animators, driven through their reflected SetTrigger(name).
  engine::Ref<engine::Component> curtainAnimator;
  engine::Ref<engine::Component> sceneObjAnimator;
  engine::Ref<engine::Component> cameraAnimator;
  std::function<void()> gameLogicRun;

  void BeginAnimation();
  void SceneBegine();
  void CurtainBegine();
  void GameBegine();
  void clear();

  // Sets trigger `name` on an animator; false (and a log line) when it has no SetTrigger.
  static bool SetTrigger(engine::Component* animator, const char* name);
};
