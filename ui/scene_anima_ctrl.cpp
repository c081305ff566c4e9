#include "ui/scene_anima_ctrl.h"

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/meta/value.h"

bool SceneAnimaCtrl::SetTrigger(engine::Component* animator, const char* name) {
  if (!animator) return false;
  const engine::meta::Class* cls = engine::meta::Registry::get().classOf(*animator);
  const std::vector<engine::meta::Method>* methods = cls ? cls->findMethods("SetTrigger") : nullptr;
  if (!methods || methods->empty()) {
    engine::Log::error(animator->toString() + " has no SetTrigger");
    return false;
  }
  std::string error;
  for (const auto& m : *methods) {
    if (m.inCount() != 1 || m.isStatic) continue;
    void* self = cls->selfFor(animator, m.owner);
    if (!self) continue;
    std::vector<engine::meta::Value> args{engine::meta::Value(std::string(name))};
    engine::meta::Value result;
    if (m.invoke(self, args, result, &error)) return true;
  }
  engine::Log::error(animator->toString() + ".SetTrigger(\"" + name + "\") failed: " + error);
  return false;
}

void SceneAnimaCtrl::BeginAnimation() { SetTrigger(cameraAnimator.get(), "begin"); }
void SceneAnimaCtrl::SceneBegine() { SetTrigger(sceneObjAnimator.get(), "begin"); }
void SceneAnimaCtrl::CurtainBegine() { SetTrigger(curtainAnimator.get(), "begin"); }
void SceneAnimaCtrl::GameBegine() {
  if (gameLogicRun) gameLogicRun();
}
void SceneAnimaCtrl::clear() { gameLogicRun = nullptr; }
