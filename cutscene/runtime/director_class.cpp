/*
 * Decides which track classes a group may collect and which item classes a track may collect. Two
 * tables of class names are resolved against the reflection registry when the single
 * VOvuvevuzClass is constructed, and later queries are lookups by class pointer. The static helper
 * turns a live object into its reflected class and forwards to the installed IDirectorClass. Types
 * therefore have to be registered before the first Instance() call, since names that do not
 * resolve then are left out and nothing here retries them.
 */
#include "cutscene/runtime/director_class.h"

#include "engine/core/log.h"
#include "engine/meta/class.h"

namespace VOvuvevuz {

using engine::meta::Registry;

IDirectorClass* DirectorRuntimeHelper::DirectorClass = nullptr;

ClassList DirectorRuntimeHelper::GetAllowedTrackTypes(const engine::Object& group) {
  if (!DirectorClass) {
    engine::Log::error("DirectorClass NULL");
    return {};
  }
  // The lookup uses the object's exact class, with no fallback to a base class, so a derived group
  // needs its own row in the table.
  return DirectorClass->GetAllowedTrackTypes(Registry::get().classOf(group));
}

ClassList DirectorRuntimeHelper::GetAllowedItemTypes(const engine::Object& track) {
  if (!DirectorClass) {
    engine::Log::error("DirectorClass NULL");
    return {};
  }
  return DirectorClass->GetAllowedItemTypes(Registry::get().classOf(track));
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& VOvuvevuzClass::TrackTable() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"ActorTrackGroup", {"ActorItemTrack", "CurveTrack"}},
      {"CharacterTrackGroup", {"DialogueTrack", "MecanimTrack", "TransformTrack"}},
      {"DirectorGroup", {"AudioTrack", "GlobalItemTrack", "ShotTrack"}},
      {"MultiActorTrackGroup", {"ActorItemTrack", "MultiCurveTrack"}},
  };
  return table;
}

// A row with no items, such as MecanimTrack, still creates a key, so its lookup returns an empty
// list without logging a missing key.
const std::vector<std::pair<std::string, std::vector<std::string>>>& VOvuvevuzClass::ItemTable() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"ActorItemTrack",
       {"CharacterAnimationChangeEvent", "FadeInCustomEvent", "FadeOutCustomEvent", "ShakeEvent",
        "SpineAnimationChangeEvent", "SpineAnimationChangeFixEvent", "PauseAudioEvent", "PlayAudioEvent",
        "PlayOneShotAudioEvent", "StopAudioEvent", "DisableBehaviour", "DisableGameObject", "EnableBehaviour",
        "EnableGameObject", "EnableGameObjectAction", "SendMessageGameObject", "PauseParticleSystemEvent",
        "PlayParticleSystemEvent", "StopParticleSystemEvent", "AttachChildrenEvent", "DetachChildrenEvent",
        "SetLocalPositionEvent", "SetParent", "SetPositionEvent", "SetRelativePositionEvent",
        "TransformLookAtAction"}},
      {"AudioTrack", {"VOvuvevuzAudio"}},
      {"CurveTrack", {"VOvuvevuzActorClipCurve"}},
      {"DialogueTrack", {"VOvuvevuzAudio"}},
      {"GlobalItemTrack",
       {"CameraChangeEvent", "CameraChangeTimeEvent", "CameraMoveEvent", "CameraPullEvent", "CharacterMoveEvent",
        "CharactorRevertEvent", "CovertEvent", "CustomEvent", "DamageStartEvent", "DeadStartEvent", "FadeInEvent",
        "FadeOutEvent", "HideEvent", "LiHui2Event", "LiHuiEvent", "PlayVideoEvent", "PostProcessEvent",
        "SceneVisibleEvent", "SetAttackIdleEvent", "ShaderZWriteOnEvent", "SkipTimeEvent", "TimeScaleEvent",
        "MaskInEvent", "PlayClipAtPointAudioEvent", "PlaySimpleAudioEvent", "PauseCutscene", "PlayCutscene",
        "StopCutscene", "DebugLogErrorEvent", "DebugLogMessageEvent", "DebugLogWarningEvent",
        "DisableGameObjectGlobal", "EnableGameObjectGlobal", "ColorTransition", "FadeFromBlack", "FadeFromWhite",
        "FadeToBlack", "FadeToWhite"}},
      {"MecanimTrack", {}},
      {"MultiCurveTrack", {"VOvuvevuzMultiActorCurveClip"}},
      {"ShotTrack", {"VOvuvevuzShot"}},
      {"TransformTrack", {"SetTransformEvent", "TransformLookAtAction"}},
  };
  return table;
}

namespace {
// Runtime classes are reflected under the runtime's namespace, game items at the top level.
const engine::meta::Class* resolve(const std::string& name) {
  const Registry& r = Registry::get();
  // The namespaced name wins when both exist: "ShotTrack" is tried as "VOvuvevuz.ShotTrack" first,
  // then as "ShotTrack". Null means neither is registered.
  if (const auto* c = r.find("VOvuvevuz." + name)) return c;
  return r.find(name);
}

void build(const std::vector<std::pair<std::string, std::vector<std::string>>>& table,
           std::map<const engine::meta::Class*, ClassList>& out) {
  for (const auto& [key, names] : table) {
    const auto* keyClass = resolve(key);
    // An unresolved key must not reach the map, or the row would be stored under null and answer
    // lookups for a null class.
    if (!keyClass) continue;
    ClassList list;
    for (const auto& n : names) {
      if (const auto* c = resolve(n)) list.push_back(c);
    }
    // Assignment replaces, so if two rows resolved to the same class the later list would win;
    // they are not merged.
    out[keyClass] = std::move(list);
  }
}
}  // namespace

VOvuvevuzClass::VOvuvevuzClass() {
  build(TrackTable(), AllowedTrackTypesDic);
  build(ItemTable(), AllowedItemTypesDic);
}

VOvuvevuzClass* VOvuvevuzClass::Instance() {
  // Created on first use and never deleted, so the raw pointers handed out stay valid until the
  // process ends.
  static VOvuvevuzClass* instance = new VOvuvevuzClass();
  return instance;
}

const ClassList& VOvuvevuzClass::GetAllowedTrackTypes(const engine::meta::Class* groupClass) {
  auto it = AllowedTrackTypesDic.find(groupClass);
  if (it == AllowedTrackTypesDic.end()) {
    engine::Log::error("AllowedTrackTypesDic No Key");
    // The function returns a reference, so the miss case needs a member that outlives the call; a
    // temporary list would dangle.
    return empty_;
  }
  return it->second;
}

const ClassList& VOvuvevuzClass::GetAllowedItemTypes(const engine::meta::Class* trackClass) {
  auto it = AllowedItemTypesDic.find(trackClass);
  if (it == AllowedItemTypesDic.end()) {
    engine::Log::error("AllowedItemTypesDic No Key");
    return empty_;
  }
  return it->second;
}

}  // namespace VOvuvevuz
