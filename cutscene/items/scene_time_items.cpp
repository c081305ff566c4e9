#include "cutscene/items/scene_time_items.h"

#include "common/my_extensions.h"
#include "cutscene/runtime/cutscene.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/convert.h"

using engine::meta::HandlerAccess;
using engine::meta::Value;
using VOvuvevuz::Helpers::RevertInfo;

// ---- SceneVisibleEvent ----

engine::SceneObject* SceneVisibleEvent::findScenery() {
  engine::Transform* build = nullptr;
  if (AnimationRoot* ani = CutSceneUtility::GetAnimationRoot()) {
    build = orvel::MyExtensions::FindInChild(ani->sceneObject(), CutSceneUtility::BuildName);
  }
  if (!build) {
    if (BattleRootBase* root = CutSceneUtility::GetBattleRoot()) {
      build = orvel::MyExtensions::FindInChild(root->sceneObject(), CutSceneUtility::BuildName);
    }
  }
  return build ? build->sceneObject() : nullptr;
}

void SceneVisibleEvent::Trigger() {
  if (engine::SceneObject* build = findScenery()) build->SetActive(visible);
}

std::vector<RevertInfo> SceneVisibleEvent::CacheState() {
  std::vector<RevertInfo> records;
  if (engine::SceneObject* build = findScenery()) records.emplace_back(this, build, "SetActive", Value(build->activeSelf()));
  return records;
}

// ---- TimeScaleEvent ----

void TimeScaleEvent::Trigger() {
  revertScale = engine::Time::timeScale();
  engine::Time::setTimeScale(scale);
}

void TimeScaleEvent::SetTime(float time, float deltaTime) {
  if (time >= 0 && time <= duration) UpdateTime(time, deltaTime);
}

void TimeScaleEvent::revert() { engine::Time::setTimeScale(revertScale); }

// ---- SkipTimeEvent ----

void SkipTimeEvent::Trigger() {
  VOvuvevuz::Cutscene* cutscene = GetCutscene();
  if (cutscene && toTime > cutscene->RunningTime()) cutscene->SetRunningTime(toTime);
}

// ---- PostProcessEvent ----

void PostProcessEvent::Trigger() { orvel::PostProcessMgr::Instance()->Open(type); }

void PostProcessEvent::End() {
  if (orvel::PostProcessMgr::HasInstance()) orvel::PostProcessMgr::Instance()->Close(type);
}

void PostProcessEvent::revert() {
  // The editor preview leaves the effect to the editor; the game closes it.
  VOvuvevuz::Cutscene* cutscene = GetCutscene();
  if (cutscene && cutscene->State() == VOvuvevuz::CutsceneState::PreviewPlaying) return;
  if (orvel::PostProcessMgr::HasInstance()) orvel::PostProcessMgr::Instance()->Close(type);
}

// ---- Trigger2DEvent ----

void Trigger2DEvent::TriggerEvent::Add(std::shared_ptr<HandlerAccess> handler) {
  if (handler) handlers_.push_back(std::move(handler));
}

void Trigger2DEvent::TriggerEvent::Add(const Value& handler) {
  if (const auto* h = handler.as<std::shared_ptr<HandlerAccess>>()) Add(*h);
}

void Trigger2DEvent::TriggerEvent::Remove(const Value& handler) {
  const auto* h = handler.as<std::shared_ptr<HandlerAccess>>();
  if (!h || !*h) return;
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (*it == *h || (*it)->same(**h)) {
      handlers_.erase(std::next(it).base());
      return;
    }
  }
}

void Trigger2DEvent::TriggerEvent::Invoke(engine::Collider2D* other) const {
  const auto handlers = handlers_;  // handlers may add or remove others while they run
  for (const auto& h : handlers) {
    if (!h->alive()) continue;
    std::string error;
    const Value args[] = {engine::meta::Convert<engine::Object*>::to(other)};
    if (!h->call(args, nullptr, &error)) {
      engine::Log::error("Trigger2DEvent handler failed: " + error);
    }
  }
}
