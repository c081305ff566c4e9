#include "cutscene/items/shake_event.h"

#include "cutscene/runtime/cutscene.h"
#include "engine/meta/convert.h"

using VOvuvevuz::Helpers::RevertInfo;

bool ShakeEvent::inPreview() const {
  VOvuvevuz::Cutscene* cutscene = GetCutscene();
  return cutscene && cutscene->State() == VOvuvevuz::CutsceneState::PreviewPlaying;
}

void ShakeEvent::Initialize() { preTime = 0; }

void ShakeEvent::Trigger(engine::SceneObject* actor) {
  if (!actor) return;
  shakeMgr = ShakeManager::Instance();
  float speed = 1;
  if (VOvuvevuz::Cutscene* cutscene = GetCutscene()) speed = cutscene->playbackSpeed;
  shakeMgr->SetShake(actor->transform(), angle, amplitude, shakeCount, shakeTime / speed, dir, type, false);
}

void ShakeEvent::UpdateTime(engine::SceneObject*, float time, float) {
  if (!inPreview()) return;
  if (shakeMgr) shakeMgr->Shake(time - preTime);
  preTime = time;
}

void ShakeEvent::endEvent() {
  UpdateTime(nullptr, duration + 0.01f, 0);
  shakeMgr = nullptr;
}

void ShakeEvent::End(engine::SceneObject*) { endEvent(); }

void ShakeEvent::Stop(engine::SceneObject*) { endEvent(); }

void ShakeEvent::SetTime(engine::SceneObject* actor, float time, float deltaTime) {
  if (time < 0 || time > duration) return;
  if (!shakeMgr) Trigger(actor);
  UpdateTime(actor, time, deltaTime);
}

void ShakeEvent::EditorPreUpdate() { shakeTime = duration; }

std::vector<RevertInfo> ShakeEvent::CacheState() {
  std::vector<RevertInfo> records;
  auto* actors = GetActors();
  if (!actors || actors->empty()) return records;
  engine::Transform* actor = (*actors)[0].get();
  if (!actor) return records;
  using engine::meta::Convert;
  records.emplace_back(this, actor, "position", Convert<engine::Vector3>::to(actor->position()));
  records.emplace_back(this, actor, "localPosition", Convert<engine::Vector3>::to(actor->localPosition()));
  return records;
}
