#pragma once
// The player components on the root of a cutscene object: which stage it plays on, and the start
// of its Cutscene with the speed of the sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/stage/cutscene_data.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/meta/value.h"

class CutScenePlay : public engine::Behaviour {
 public:
  using PlayEnd = std::function<void(engine::Object* sender, VOvuvevuz::CutsceneEventArgs e, CutScenePlay* player)>;
  // Told when the played cutscene finishes. Sender is null when there was no cutscene to play.
  PlayEnd playEnd;
  engine::Ref<VOvuvevuz::Cutscene> currCutScene;

  void awake() override;
  void update() override;
  void onDestroy() override;

  virtual void preHandle(bool isRunTime) {}
  // The stage this cutscene is placed on.
  virtual engine::SceneObject* getRoot();
  virtual VOvuvevuz::Cutscene* PrePlay(CutSceneData* data, engine::SceneObject* battleRoot,
                                       engine::SceneObject* cutscene);
  virtual void Play(CutSceneData* data, engine::SceneObject* battleRoot, engine::SceneObject* cutscene, float speed);
  virtual void Pause();
  virtual void Resume();
  virtual void Next();
  virtual void ReSetDuration(float duration);

  void playCutScene(VOvuvevuz::Cutscene* cutScene, float speed);
  void PlayFinished(engine::Object* sender, VOvuvevuz::CutsceneEventArgs e);

 private:
  std::shared_ptr<engine::meta::HandlerAccess> finished_;
  // A cutscene started from Inactive prepares for two frames and then sets itself playing, which
  // would undo a pause made meanwhile: such a pause waits until it plays.
  bool preparing_ = false;
  bool pausePending_ = false;
};

class CutSceneStartPlay : public CutScenePlay {};

// Moves everything back to the battle stage before it plays.
class CutSceneEndPlay : public CutScenePlay {
 public:
  void preHandle(bool isRunTime) override;
};

// Plays on the animation stage, which it creates from the data's template when there is none.
class CutSceneAnimationPlay : public CutScenePlay {
 public:
  enum class AttackPos : int32_t { Attack_1 = 0, Attack_2 = 1, Attack_3 = 2, Attack_4 = 3, Attack_5 = 4 };
  enum class AttackedPos : int32_t { Attacked_1 = 0, Attacked_2 = 1, Attacked_3 = 2, Attacked_4 = 3, Attacked_5 = 4 };
  struct AttackedPosData {
    engine::Vector3 pos;
  };
  // The slot names: "Attack_1" for 0 ... "Attack_5" for 4, the number itself beyond.
  static std::string attackPosName(int pos);
  static std::string attackedPosName(int pos);

  int AttackNum = 1;
  int AttackedNum = 1;
  std::vector<AttackedPosData> attackedPos;
  std::string AnimationRootPath;
  std::string startAniName;

  void preHandle(bool isRunTime) override;
  engine::SceneObject* getRoot() override;
};
