#include "cutscene/items/portrait_items.h"

#include "cutscene/runtime/cutscene.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/anim/animator.h"
#include "engine/meta/convert.h"

using engine::meta::Convert;
using engine::meta::Value;

namespace {

void raise(const std::string& name, const std::vector<Value>& args) {
  if (BattleRootBase* root = CutSceneUtility::GetBattleRoot()) root->StartEvent(name, args);
}

bool inPreview(const VOvuvevuz::TimelineItem& item) {
  VOvuvevuz::Cutscene* cutscene = item.GetCutscene();
  return cutscene && cutscene->State() == VOvuvevuz::CutsceneState::PreviewPlaying;
}

}  // namespace

// ---- LiHuiEvent ----

void LiHuiEvent::Trigger() {
  raise("LihuiStart", {Value(int32_t(sceneObject()->instanceId())), Convert<std::vector<std::string>>::to(imgPaths),
                       Convert<std::vector<std::string>>::to(animationNames),
                       Convert<std::vector<std::string>>::to(animationNames_pos),
                       Convert<std::vector<std::string>>::to(tags), Convert<std::vector<std::string>>::to(Ress),
                       Convert<std::vector<engine::Vector2>>::to(Anchor),
                       Convert<std::vector<engine::Vector2>>::to(Pivot), Value(topColor), Value(bottomColor)});
}

void LiHuiEvent::sendEnd() {
  raise("LihuiEnd", {Value(int32_t(sceneObject()->instanceId())), Convert<std::vector<std::string>>::to(imgPaths),
                     Convert<std::vector<std::string>>::to(tags), Convert<std::vector<std::string>>::to(Ress)});
}

void LiHuiEvent::End() { sendEnd(); }

void LiHuiEvent::Stop() { sendEnd(); }

void LiHuiEvent::SetTime(float time, float deltaTime) {
  if (time >= 0 && time <= duration) UpdateTime(time, deltaTime);
}

// ---- LiHui2Event ----

void LiHui2Event::Trigger() {
  raise("LihuiStart", {Value(int32_t(sceneObject()->instanceId())), Value(static_cast<engine::Object*>(lihui.get()))});
}

void LiHui2Event::UpdateTime(float time, float) {
  if (!inPreview(*this)) return;
  if (engine::SceneObject* preview = instantiate.get()) {
    if (auto* animator = preview->getComponent<engine::Animator>()) animator->Update(time - updateTime);
  }
  updateTime = time;
}

void LiHui2Event::sendEnd() { raise("LihuiEnd", {Value(int32_t(sceneObject()->instanceId()))}); }

void LiHui2Event::End() { sendEnd(); }

void LiHui2Event::Stop() { sendEnd(); }

void LiHui2Event::ReverseEnd() { sendEnd(); }

void LiHui2Event::SetTime(float time, float deltaTime) {
  if (time >= 0 && time <= duration) {
    UpdateTime(time, deltaTime);
  } else {
    sendEnd();
  }
}

// ---- PlayVideoEvent ----

void PlayVideoEvent::Trigger() { raise("PlayVideo", {}); }
