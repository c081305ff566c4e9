#include "cutscene/runtime/stock_hide.h"

#include "common/my_extensions.h"
#include "cutscene/stage/cutscene_utility.h"
#include "ui/ui_motion.h"

namespace VOvuvevuz {

namespace {
HideNodes* hideNodesBelow(engine::SceneObject* root) {
  engine::Transform* build = orvel::MyExtensions::FindInChild(root, CutSceneUtility::BuildName);
  return build ? build->sceneObject()->getComponentInChildren<HideNodes>(false) : nullptr;
}
}  // namespace

HideNodes* HideEvent::FindHideNodes() {
  HideNodes* found = nullptr;
  if (AnimationRoot* animation = CutSceneUtility::GetAnimationRoot()) found = hideNodesBelow(animation->sceneObject());
  if (BattleRootBase* battle = CutSceneUtility::GetBattleRoot()) {
    // A battle root with a "Build" node decides, even when that node has no list.
    if (orvel::MyExtensions::FindInChild(battle->sceneObject(), CutSceneUtility::BuildName)) {
      found = hideNodesBelow(battle->sceneObject());
    }
  }
  return found;
}

void HideEvent::Trigger() {
  HideNodes* hide = FindHideNodes();
  if (!hide) return;  // the records of the last trigger stay
  data.clear();
  const float toAlpha = bHide ? 0.0f : 1.0f;
  for (const auto& node : hide->nodes) TransitionUtil::GetTransitionData(data, node.get(), toAlpha);
}

void HideEvent::apply(float time) const {
  // A zero-length item has no ramp: it is at its target.
  const float k = duration > 0 ? time / duration : 1.0f;
  for (const TransitionData& d : data) d.setAplha(d.revertAlpha + k * (d.toAlpha - d.revertAlpha));
}

void HideEvent::UpdateTime(float time, float) { apply(time); }

void HideEvent::End() {
  for (const TransitionData& d : data) d.setAplha(d.toAlpha);
}

void HideEvent::SetTime(float time, float) {
  if (time >= 0 && time <= duration) apply(time);
}

std::vector<Helpers::RevertInfo> HideEvent::CacheState() {
  std::vector<Helpers::RevertInfo> list;
  HideNodes* hide = FindHideNodes();
  if (!hide) return list;
  for (const auto& node : hide->nodes) TransitionUtil::GetRevertTransitionData(this, list, node.get());
  return list;
}

}  // namespace VOvuvevuz
