#pragma once
// The root of the battle stage: plays a skill as a sequence of cutscenes, with the camera put
// back and the stage cleaned when the sequence ends, and relays the cutscene items' events to the
// scripts. It also owns the screen-mask flash.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cutscene/stage/battle_stage.h"
#include "cutscene/stage/cutscene_data.h"
#include "cutscene/stage/cutscene_play.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/meta/value.h"
#include "engine/ui/graphic.h"

class BattleRoot : public BattleRootBase {
 public:
  struct NodeData {
    CutSceneData::Camp camp;
    engine::Ref<engine::SceneObject> player;
  };

  static inline bool isPlaySkill = false;

  std::function<void()> AnimationStart;
  std::function<void()> AnimationFinish;
  std::function<void(int)> PlayStart;
  std::function<void(float)> DamageStart;
  std::function<void()> DeadStart;
  engine::Ref<engine::Transform> FriendTeamCenter;
  engine::Ref<engine::Transform> EnemyTeamCenter;
  std::vector<engine::Ref<engine::SceneObject>> CutscenePrefabs;
  std::shared_ptr<engine::meta::HandlerAccess> eventFunc;
  float maskFadeLerpFactor = 0.2f;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

  void StartCutScene(CutSceneData* data, const engine::Vector3& offset);
  void Pause();
  void Resume();
  void Next();
  void StartEvent(const std::string& eventName, const std::vector<engine::meta::Value>& args) override;
  void DamageStartEvent(float currTime, float percent) override;
  void DeadStartEvent(float currTime) override;
  void MaskFadeInEvent(const engine::Color& maskColor, float duration, bool needInAlpha, bool needOutAlpha) override;
  void PreloadBattleEffect(const std::vector<std::string>& effectPathList,
                           const std::function<void(std::vector<engine::meta::Value>)>& loaded_cb) {}
  void clear();
  // The teardown that runs when the component is destroyed.
  void OnDestroy();
  void ReSetDuration(float duration);

  // Read-only views for tests and scripts.
  int currentIndex() const { return index; }
  bool paused() const { return bPause; }
  CutScenePlay* currentPlayer() const { return cutScenePlay.get(); }
  bool maskFading() const { return maskFadeStart; }
  std::vector<NodeData> getNodeData() const;

 private:
  void PreStart();
  void StartPlay();
  void FinishEnd();
  void CutsceneQueue_CutsceneFinished(engine::Object* sender, VOvuvevuz::CutsceneEventArgs e, CutScenePlay* playEnd);
  engine::Routine MaskFadeOut(float duration, bool needOutAlpha);

  int index = 0;
  bool bPause = false;
  engine::Ref<CutScenePlay> cutScenePlay;
  engine::Ref<engine::Image> maskImage;
  bool maskFadeStart = false;
  engine::Color maskFadeTargetColor;
};
