#include "cutscene/stage/cutscene_play.h"

#include "cutscene/stage/cutscene_utility.h"
#include "engine/meta/convert.h"

using engine::SceneObject;

void CutScenePlay::awake() { CutSceneUtility::addCutScenePlay(this); }

void CutScenePlay::onDestroy() {
  if (currCutScene && finished_) currCutScene->CutsceneFinished->Remove(finished_);
  CutSceneUtility::removeCutScenePlay(this);
}

SceneObject* CutScenePlay::getRoot() {
  BattleRootBase* root = CutSceneUtility::GetBattleRoot();
  return root ? root->sceneObject() : nullptr;
}

VOvuvevuz::Cutscene* CutScenePlay::PrePlay(CutSceneData*, SceneObject*, SceneObject* cutscene) {
  return cutscene ? cutscene->getComponentInChildren<VOvuvevuz::Cutscene>(false) : nullptr;
}

void CutScenePlay::Play(CutSceneData* data, SceneObject* battleRoot, SceneObject* cutscene, float speed) {
  currCutScene = PrePlay(data, battleRoot, cutscene);
  playCutScene(currCutScene.get(), speed);
}

void CutScenePlay::update() {
  if (!preparing_) return;
  VOvuvevuz::Cutscene* cs = currCutScene.get();
  if (!cs || cs->State() != VOvuvevuz::CutsceneState::Inactive) {
    preparing_ = false;
    // Playing now, after only its zero-length first step: the held pause takes effect.
    if (pausePending_ && cs && cs->State() == VOvuvevuz::CutsceneState::Playing) cs->Pause();
    pausePending_ = false;
  }
}

void CutScenePlay::Pause() {
  if (!currCutScene) return;
  if (preparing_ && currCutScene->State() == VOvuvevuz::CutsceneState::Inactive) {
    pausePending_ = true;
    return;
  }
  currCutScene->Pause();
}

void CutScenePlay::Resume() {
  pausePending_ = false;
  if (currCutScene) currCutScene->Play();
}

void CutScenePlay::Next() {
  if (currCutScene) currCutScene->Stop(true);
}

void CutScenePlay::ReSetDuration(float duration) {
  if (currCutScene) currCutScene->setDuration(duration);
}

void CutScenePlay::playCutScene(VOvuvevuz::Cutscene* cutScene, float speed) {
  if (!cutScene) {
    if (auto end = playEnd) end(nullptr, VOvuvevuz::CutsceneEventArgs{}, this);
    return;
  }
  // Cumulative: a second play of the same instance multiplies again.
  cutScene->playbackSpeed *= speed;
  preparing_ = cutScene->State() == VOvuvevuz::CutsceneState::Inactive;
  pausePending_ = false;
  cutScene->Play();
  if (!finished_) {
    engine::Ref<CutScenePlay> self(this);
    finished_ = std::make_shared<engine::meta::NativeHandler<void, engine::Object*, VOvuvevuz::CutsceneEventArgs>>(
        [self](engine::Object* sender, VOvuvevuz::CutsceneEventArgs e) {
          if (self) self->PlayFinished(sender, e);
        });
  }
  // One subscription per cutscene, however often it is played.
  cutScene->CutsceneFinished->Remove(finished_);
  cutScene->CutsceneFinished->Add(finished_);
}

void CutScenePlay::PlayFinished(engine::Object* sender, VOvuvevuz::CutsceneEventArgs e) {
  // A copy: the receiver usually unsubscribes itself while it runs.
  if (auto end = playEnd) end(sender, e, this);
}

void CutSceneEndPlay::preHandle(bool) { CutSceneUtility::changeToBattleRoot(); }

std::string CutSceneAnimationPlay::attackPosName(int pos) {
  return pos >= 0 && pos <= 4 ? "Attack_" + std::to_string(pos + 1) : std::to_string(pos);
}

std::string CutSceneAnimationPlay::attackedPosName(int pos) {
  return pos >= 0 && pos <= 4 ? "Attacked_" + std::to_string(pos + 1) : std::to_string(pos);
}

SceneObject* CutSceneAnimationPlay::getRoot() {
  AnimationRoot* root = CutSceneUtility::GetAnimationRoot();
  return root ? root->sceneObject() : nullptr;
}

void CutSceneAnimationPlay::preHandle(bool isRunTime) {
  AnimationRoot* existing = CutSceneUtility::GetAnimationRoot();
  CutSceneData* data = CutSceneUtility::GetCutSceneData(isRunTime);
  if (!existing && data && data->animationRoot) {
    // The stage's AnimationRoot component registers it while it is created.
    if (SceneObject* stage = data->animationRoot->instantiate()) {
      stage->setName(CutSceneUtility::animationRoot);
      CutSceneUtility::changeToAnimationRoot(true);
    }
  }
  if (isRunTime && existing) return;
  AnimationRoot* root = CutSceneUtility::GetAnimationRoot();
  if (!root || !data) return;
  for (size_t i = 0; i < attackedPos.size(); ++i) {
    engine::Transform* slot = CutSceneUtility::getAttackedNode(root->transform(), static_cast<int>(i));
    if (slot && i >= data->Attacked.size()) slot->sceneObject()->SetActive(false);
  }
}
