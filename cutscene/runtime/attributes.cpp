/*
 * Answers what label, category and genres belong to a timeline class, given its short name. Three
 * lookup functions, for tracks, track groups and items, each own a constant table that is built on
 * the first call and then kept for the rest of the program. All of them go through one shared
 * search helper that returns a pointer into the table, or null. The tables are linked by genre
 * values only: a group lists track genres, a track lists both track and item genres, and an item
 * lists item genres.
 */
#include "cutscene/runtime/attributes.h"

#include <map>

namespace VOvuvevuz {

namespace {
using IG = CutsceneItemGenre;
using TG = TimelineTrackGenre;

// Shared by the three tables. The transparent comparator std::less<> lets the map be searched with
// a string_view directly, without building a temporary std::string for each lookup.
template <class A>
const A* find(const std::map<std::string, A, std::less<>>& table, std::string_view name) {
  auto it = table.find(name);
  // The pointer refers to the entry inside the table. It stays valid because the tables are
  // function-local statics that are never changed once built, and callers must not delete it.
  return it == table.end() ? nullptr : &it->second;
}
}  // namespace

const TimelineTrackAttribute* trackAttribute(std::string_view name) {
  // Keys are class names, since labels are not unique: CurveTrack and MultiCurveTrack both show
  // "Curve Track" but differ in track and item genres. Each entry holds the label, then the track
  // genres, then the item genres.
  static const std::map<std::string, TimelineTrackAttribute, std::less<>> table = {
      {"ActorItemTrack", {"Actor Track", {TG::ActorTrack, TG::MultiActorTrack}, {IG::ActorItem}}},
      {"AudioTrack", {"Audio Track", {TG::GlobalTrack}, {IG::AudioClipItem}}},
      {"CurveTrack", {"Curve Track", {TG::ActorTrack}, {IG::CurveClipItem}}},
      {"DialogueTrack", {"Dialogue Track", {TG::CharacterTrack}, {IG::AudioClipItem}}},
      {"GlobalItemTrack", {"Global Track", {TG::GlobalTrack}, {IG::GlobalItem}}},
      {"MecanimTrack", {"Mecanim Track", {TG::CharacterTrack}, {IG::MecanimItem}}},
      {"MultiCurveTrack", {"Curve Track", {TG::MultiActorTrack}, {IG::MultiActorCurveClipItem}}},
      {"ShotTrack", {"Shot Track", {TG::GlobalTrack}, {IG::CameraShot}}},
      {"TransformTrack", {"Transform Track", {TG::CharacterTrack}, {IG::TransformItem}}},
  };
  return find(table, name);
}

const TrackGroupAttribute* groupAttribute(std::string_view name) {
  // A group is tied to tracks through a common genre. CharacterTrackGroup lists CharacterTrack,
  // which DialogueTrack, MecanimTrack and TransformTrack list too.
  static const std::map<std::string, TrackGroupAttribute, std::less<>> table = {
      {"TrackGroup", {"Track Group", {TG::GlobalTrack}}},
      {"DirectorGroup", {"Director Group", {TG::GlobalTrack}}},
      {"ActorTrackGroup", {"Actor Track Group", {TG::ActorTrack}}},
      {"CharacterTrackGroup", {"Character Track Group", {TG::CharacterTrack}}},
      {"MultiActorTrackGroup", {"MultiActor Track Group", {TG::MultiActorTrack}}},
  };
  return find(table, name);
}

const CutsceneItemAttribute* itemAttribute(std::string_view name) {
  // The lambda is called once, on the first lookup, and its result becomes the constant table.
  // This allows the entries to be added in batches instead of repeating category and genres for
  // each class.
  static const std::map<std::string, CutsceneItemAttribute, std::less<>> table = [] {
    std::map<std::string, CutsceneItemAttribute, std::less<>> t;
    // Adds a batch of classes that share one category and one genre list, each pair being class
    // name and label. The required object type is left empty.
    auto add = [&t](const char* category, std::vector<std::pair<const char*, const char*>> items,
                    std::vector<IG> genres) {
      // Assignment through operator[] means that a class name listed twice keeps the later entry
      // without any warning. Names must match the class spelling exactly, because the lookup is
      // case-sensitive.
      for (const auto& [cls, label] : items) t[cls] = {category, label, genres, {}};
    };
    add("DAction",
        {{"CameraChangeEvent", "Camera Change"}, {"CameraChangeTimeEvent", "Camera Change Time"},
         {"CameraMoveEvent", "Camera Move"}, {"CameraPullEvent", "Camera Pull"},
         {"CharacterMoveEvent", "Character Move"}, {"CharactorRevertEvent", "Character Revert"},
         {"CovertEvent", "Covert"}, {"CustomEvent", "Custom Event"}, {"DamageStartEvent", "Damage Start"},
         {"DeadStartEvent", "Dead Start"}, {"FadeInEvent", "Fade In"}, {"FadeOutEvent", "Fade Out"},
         {"LiHuiEvent", "LiHui"}, {"LiHui2Event", "LiHui2"}, {"MaskInEvent", "Mask In"},
         {"PlayVideoEvent", "PlayVideo Event"}, {"PostProcessEvent", "PostProcess"},
         {"SceneVisibleEvent", "Scene Visble"}, {"SetAttackIdleEvent", "Set Attack Idle"},
         {"ShaderZWriteOnEvent", "Shader ZWrite"}, {"SkipTimeEvent", "Skip Time"}, {"TimeScaleEvent", "TimeScale"},
         {"HideEvent", "Hide"}, {"PlaySimpleAudioEvent", "Play Simple Audio"}},
        {IG::GlobalItem});
    // Same category as the batch above, but a separate call, because one genre list applies to a
    // whole batch and these are actor items. Other categories are split for the same reason.
    add("DAction",
        {{"CharacterAnimationChangeEvent", "Character Animation Change"}, {"FadeInCustomEvent", "Fade In Custom"},
         {"FadeOutCustomEvent", "Fade Out Custom"}, {"ShakeEvent", "Shake"},
         {"SpineAnimationChangeEvent", "Spine Animation Change"},
         {"SpineAnimationChangeFixEvent", "Spine Animation Change Fix"}},
        {IG::ActorItem});
    add("Audio Source",
        {{"PauseAudioEvent", "Pause Audio"}, {"PlayAudioEvent", "Play Audio"},
         {"PlayOneShotAudioEvent", "Play One Shot"}, {"StopAudioEvent", "Stop Audio"}},
        {IG::ActorItem});
    add("Audio Source", {{"PlayClipAtPointAudioEvent", "Play Clip At Point"}}, {IG::GlobalItem});
    add("Game Object",
        {{"DisableBehaviour", "Disable Behaviour"}, {"DisableGameObject", "Disable"},
         {"EnableBehaviour", "Enable Behaviour"}, {"EnableGameObject", "Enable"},
         {"EnableGameObjectAction", "Temporary Enable"}, {"SendMessageGameObject", "Send Message"}},
        {IG::ActorItem});
    add("Game Object",
        {{"DisableGameObjectGlobal", "Disable Game Object"}, {"EnableGameObjectGlobal", "Enable Game Object"}},
        {IG::GlobalItem});
    add("Particle System",
        {{"PauseParticleSystemEvent", "Pause"}, {"PlayParticleSystemEvent", "Play"},
         {"StopParticleSystemEvent", "Stop"}},
        {IG::ActorItem});
    add("Transform",
        {{"AttachChildrenEvent", "Attach Children"}, {"DetachChildrenEvent", "Detach Children"},
         {"SetLocalPositionEvent", "Set LocalPosition"}, {"SetParent", "Set Parent"},
         {"SetPositionEvent", "Set Position"}, {"SetRelativePositionEvent", "Set Relative Position"}},
        {IG::ActorItem});
    add("Transform", {{"SetTransformEvent", "Set Transform"}}, {IG::TransformItem});
    // The one item with two genres, so it matches tracks that take actor items, such as
    // ActorItemTrack, as well as TransformTrack.
    add("Transform", {{"TransformLookAtAction", "Look At"}}, {IG::ActorItem, IG::TransformItem});
    add("Cutscene",
        {{"PauseCutscene", "Pause Cutscene"}, {"PlayCutscene", "Play Cutscene"}, {"StopCutscene", "Stop Cutscene"}},
        {IG::GlobalItem});
    add("Debug",
        {{"DebugLogErrorEvent", "Log Error"}, {"DebugLogMessageEvent", "Log Message"},
         {"DebugLogWarningEvent", "Log Warning"}},
        {IG::GlobalItem});
    add("Transitions",
        {{"ColorTransition", "Color Transition"}, {"FadeFromBlack", "Fade from Black"},
         {"FadeFromWhite", "Fade from White"}, {"FadeToBlack", "Fade to Black"}, {"FadeToWhite", "Fade to White"}},
        {IG::GlobalItem});
    // Written directly instead of through add, because it is the only entry that names a required
    // object type.
    t["VOvuvevuzAudio"] = {"Audio", "Play Audio", {IG::AudioClipItem}, "engine.AudioClip"};
    add("Shots", {{"VOvuvevuzShot", "Shot"}}, {IG::CameraShot});
    add("Curve Clip", {{"VOvuvevuzActorClipCurve", "Actor Curve Clip"}}, {IG::CurveClipItem});
    add("Curve Clip", {{"VOvuvevuzMultiActorCurveClip", "MultiActor Curve Clip"}}, {IG::MultiActorCurveClipItem});
    return t;
  }();
  return find(table, name);
}

}  // namespace VOvuvevuz
