#pragma once
// What the staging service and the cutscene items need of the battle root. The battle root
// (battle/battle_root.h) derives from it, so this layer does not depend on the battle layer.
#include <functional>
#include <string>
#include <vector>

#include "cutscene/stage/cutscene_data.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/meta/value.h"

class BattleRootBase : public engine::Behaviour {
 public:
  float CameraX = 0;
  float CameraY = 0;
  float CameraZ = 0;
  float AniSpeed = 1;
  // Called by the staging service each time it moves a character back to the battle stage.
  std::function<void()> BackToBattleRoot;
  engine::Ref<engine::SceneObject> mMainCamera;
  engine::Vector3 cameraOffset;

  CutSceneData* DATA() const { return data.get(); }
  void setDATA(CutSceneData* d) { data = d; }

  // Relays from the cutscene items to the scripts.
  virtual void StartEvent(const std::string& eventName, const std::vector<engine::meta::Value>& args) = 0;
  virtual void DamageStartEvent(float currTime, float percent) = 0;
  virtual void DeadStartEvent(float currTime) = 0;
  virtual void MaskFadeInEvent(const engine::Color& maskColor, float duration, bool needInAlpha,
                               bool needOutAlpha) = 0;

 protected:
  engine::Ref<CutSceneData> data;
};
