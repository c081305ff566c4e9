#include "cutscene/items/fade_items.h"

#include "cutscene/stage/cutscene_utility.h"

using engine::SceneObject;
using engine::Transform;
using VOvuvevuz::TransitionUtil;
using VOvuvevuz::Helpers::RevertInfo;
using Camp = CutSceneData::CutSceneCamp;
using Pos = CutSceneData::CampPosition;

std::vector<SceneObject*> FadeRoles::nodes() const {
  std::vector<SceneObject*> out;
  BattleRootBase* battle = CutSceneUtility::GetBattleRoot();
  AnimationRoot* animation = CutSceneUtility::GetAnimationRoot();
  CutSceneData* data = CutSceneUtility::GetCutSceneData(true);
  // Without an attacker there is no attacking side to tell the roles apart.
  if (!data || (!battle && !animation) || data->Attack.empty()) return out;
  const Camp attackingSide = data->Attack[0].camp;
  const Camp camps[] = {Camp::Friend, Camp::Enemy};
  auto firstIndex = [](const std::vector<CutSceneData::Camp>& list, Pos pos) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].pos == pos) return static_cast<int>(i);
    }
    return -1;
  };
  if (battle) {
    for (Camp camp : camps) {
      for (int p = 1; p <= 5; ++p) {
        const Pos pos = static_cast<Pos>(p);
        const bool attacking = camp == attackingSide;
        const bool participant = firstIndex(attacking ? data->Attack : data->Attacked, pos) >= 0;
        const bool flag = attacking ? (participant ? attack : attackOther) : (participant ? attacked : attackedOther);
        if (!flag) continue;
        if (Transform* node = CutSceneUtility::getPlayerRotationNode(battle->transform(), camp, pos)) {
          out.push_back(node->sceneObject());
        }
      }
    }
  }
  if (animation) {
    for (Camp camp : camps) {
      for (int p = 1; p <= 5; ++p) {
        const Pos pos = static_cast<Pos>(p);
        const bool attacking = camp == attackingSide;
        const int index = firstIndex(attacking ? data->Attack : data->Attacked, pos);
        if (index < 0 || !(attacking ? attack : attacked)) continue;
        Transform* node = attacking ? CutSceneUtility::getAttackNode(animation->transform(), index)
                                    : CutSceneUtility::getAttackedNode(animation->transform(), index);
        if (node) out.push_back(node->sceneObject());
      }
    }
  }
  return out;
}

namespace {
void applyCurve(const std::vector<VOvuvevuz::TransitionData>& data, const engine::AnimationCurve& curve, float time,
                float duration) {
  const float k = curve.Evaluate(duration > 0 ? time / duration : 1.0f);
  for (const auto& d : data) d.setAplha(d.revertAlpha + k * (d.toAlpha - d.revertAlpha));
}
void applyEnd(const std::vector<VOvuvevuz::TransitionData>& data) {
  for (const auto& d : data) d.setAplha(d.toAlpha);
}
}  // namespace

// ---- role fades ----

void FadeEventBase::gather(float toAlpha) {
  data.clear();
  for (SceneObject* node : roles().nodes()) TransitionUtil::GetTransitionData(data, node, toAlpha);
  isTriggered = true;
}

void FadeEventBase::UpdateTime(float time, float) { applyCurve(data, Curver, time, duration); }

void FadeEventBase::End() { applyEnd(data); }

void FadeEventBase::SetTime(float time, float deltaTime) {
  if (time >= 0 && time <= duration) UpdateTime(time, deltaTime);
}

std::vector<RevertInfo> FadeEventBase::CacheState() {
  std::vector<RevertInfo> records;
  for (SceneObject* node : roles().nodes()) TransitionUtil::GetRevertTransitionData(this, records, node);
  return records;
}

void FadeInEvent::Trigger() { gather(1); }

void FadeOutEvent::TriggerInit() {
  if (isTriggered) return;
  gather(0);
}

void FadeOutEvent::End() {
  TriggerInit();
  FadeEventBase::End();
}

// ---- actor fades ----

void FadeCustomEventBase::Trigger(SceneObject* actor) {
  if (!actor) return;
  data.clear();
  TransitionUtil::GetTransitionData(data, actor, toAlpha());
  isTriggered = true;
}

void FadeCustomEventBase::UpdateTime(SceneObject*, float time, float) { applyCurve(data, Curver, time, duration); }

void FadeCustomEventBase::End(SceneObject*) { applyEnd(data); }

void FadeCustomEventBase::SetTime(SceneObject* actor, float time, float deltaTime) {
  if (time >= 0 && time <= duration) UpdateTime(actor, time, deltaTime);
}

std::vector<RevertInfo> FadeCustomEventBase::CacheState() {
  std::vector<RevertInfo> records;
  auto* actors = GetActors();
  if (!actors || actors->empty() || !actors->front()) return records;
  TransitionUtil::GetRevertTransitionData(this, records, actors->front()->sceneObject());
  return records;
}

// ---- mask ----

void MaskInEvent::Trigger() {
  if (BattleRootBase* battle = CutSceneUtility::GetBattleRoot()) {
    battle->MaskFadeInEvent(CustemColor(), duration, needInAlpha, needOutAlpha);
  }
}
