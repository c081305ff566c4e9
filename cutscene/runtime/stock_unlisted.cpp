#include "cutscene/runtime/stock_unlisted.h"

#include "engine/core/world.h"
#include "engine/meta/class.h"
#include "engine/meta/convert.h"
#include "engine/render/light.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace VOvuvevuz {

using engine::meta::Convert;
using engine::meta::Value;
using Helpers::RevertInfo;

namespace {
template <class F>
void eachActor(std::vector<engine::Ref<engine::Transform>>* actors, F&& f) {
  if (!actors) return;
  for (const auto& a : *actors) {
    if (engine::Transform* t = a.get()) f(t->sceneObject());
  }
}

std::vector<RevertInfo> timeScaleRecord(Helpers::IRevertable* owner) {
  const engine::meta::Class* time = engine::meta::Registry::get().find("engine.Time");
  if (!time) return {};
  return {RevertInfo(owner, time, "timeScale", Value(engine::World::current().clock().timeScale))};
}
}  // namespace

std::vector<RevertInfo> UnlistedActorRecorder::CacheState() {
  std::vector<RevertInfo> out;
  eachActor(GetActors(), [&](engine::SceneObject* actor) { record(actor, out); });
  return out;
}

void SetLightColour::record(engine::SceneObject* actor, std::vector<RevertInfo>& out) {
  if (auto* light = actor->getComponent<engine::Light>()) {
    out.emplace_back(this, light, "color", Convert<engine::Color>::to(light->color()));
  }
}

void SetIntensityLight::record(engine::SceneObject* actor, std::vector<RevertInfo>& out) {
  if (auto* light = actor->getComponent<engine::Light>()) {
    out.emplace_back(this, light, "intensity", Value(light->intensity()));
  }
}

void SetIsInteractable::record(engine::SceneObject* actor, std::vector<RevertInfo>& out) {
  if (auto* selectable = actor->getComponent<engine::Selectable>()) {
    out.emplace_back(this, selectable, "interactable", Value(selectable->interactable()));
  }
}

std::vector<RevertInfo> TextGenerationEvent::CacheState() {
  std::vector<RevertInfo> out;
  eachActor(GetActors(), [&](engine::SceneObject* actor) {
    if (auto* text = actor->getComponentInChildren<engine::Text>(false)) {
      out.emplace_back(this, text, "text", Value(text->text()));
    }
  });
  return out;
}

std::vector<RevertInfo> SetTimeScaleEvent::CacheState() { return timeScaleRecord(this); }
std::vector<RevertInfo> TimeScaleCurveAction::CacheState() { return timeScaleRecord(this); }

std::vector<RevertInfo> MassDisabler::CacheState() {
  std::vector<RevertInfo> out;
  for (const auto& o : gameObjects) {
    if (engine::SceneObject* s = o.get()) out.emplace_back(this, s, "SetActive", Value(s->activeSelf()));
  }
  return out;
}

}  // namespace VOvuvevuz
