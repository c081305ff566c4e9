#include "cutscene/runtime/register_types.h"

#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/item_registration.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;
using namespace VOvuvevuz;

namespace {

template <class T, class B>
void item(ClassBuilder<T, B>& b) {
  b.property("firetime", [](T& t) { return static_cast<float>(t.firetime); }, [](T& t, float v) { t.firetime = v; })
      .field("custemColor", &TimelineItem::custemColor)
      .field("des", &TimelineItem::des)
      .property("Firetime", &TimelineItem::Firetime, &TimelineItem::setFiretime)
      .property("CustemColor", &TimelineItem::CustemColor)
      .property("Des", [](T& t) { return t.des; }, [](T& t, std::string v) { t.des = std::move(v); });
}

// The numbers are written out beside the names, so a change to an enumerator in the C++ enum has
// to be repeated here.
void registerEnums(engine::meta::Registry& r) {
  using engine::meta::enumeration;
  enumeration<CutsceneState>(r, "VOvuvevuz.CutsceneState",
                             {{"Inactive", 0}, {"Playing", 1}, {"PreviewPlaying", 2}, {"Scrubbing", 3}, {"Paused", 4}});
  // The values combine as bits: RuntimeAndEdit is 3, which is Runtime (1) together with EditMode
  // (2).
  enumeration<PlaybackMode>(r, "VOvuvevuz.PlaybackMode",
                            {{"Disabled", 0}, {"Runtime", 1}, {"EditMode", 2}, {"RuntimeAndEdit", 3}});
  // Revert is 0 and is also the mode a RevertInfo reports when its owner is gone.
  enumeration<RevertMode>(r, "VOvuvevuz.RevertMode", {{"Revert", 0}, {"Finalize", 1}});
  enumeration<CutsceneItemGenre>(r, "VOvuvevuz.CutsceneItemGenre",
                                 {{"ActorItem", 0}, {"AudioClipItem", 1}, {"CameraShot", 2}, {"CurveClipItem", 3},
                                  {"GlobalItem", 4}, {"MecanimItem", 5}, {"MultiActorCurveClipItem", 6},
                                  {"TransformItem", 7}, {"ComponentItem", 8}});
  enumeration<TimelineTrackGenre>(r, "VOvuvevuz.TimelineTrackGenre",
                                  {{"GlobalTrack", 0}, {"ActorTrack", 1}, {"MultiActorTrack", 2},
                                   {"CharacterTrack", 3}, {"ShotTrack", 4}});
  // None is 2 here, so a zero value means OnStart and not "no start method".
  enumeration<StartMethod>(r, "VOvuvevuz.StartMethod", {{"OnStart", 0}, {"OnTrigger", 1}, {"None", 2}});
  // None sits at 5 in the middle of the list, so a zero value reads as Color; code that means "no
  // type" has to set None explicitly.
  enumeration<PropertyTypeInfo>(r, "VOvuvevuz.PropertyTypeInfo",
                                {{"Color", 0}, {"Double", 1}, {"Float", 2}, {"Int", 3}, {"Long", 4}, {"None", 5},
                                 {"Quaternion", 6}, {"Vector2", 7}, {"Vector3", 8}, {"Vector4", 9}});
}

// Holds only what every group shares. Actor references and revert modes are added by the caller on
// the same builder afterwards, because TrackGroup itself has no such members.
template <class T, class B>
void group(ClassBuilder<T, B>& b) {
  b.field("ordinal", &TrackGroup::ordinal)
      .field("canOptimize", &TrackGroup::canOptimize)
      .field("hasBeenOptimized", &TrackGroup::hasBeenOptimized)
      .property("Ordinal", &TrackGroup::Ordinal, &TrackGroup::setOrdinal)
      .component();
}

}  // namespace

void registerCutsceneRuntimeTypes(engine::meta::Registry& r) {
  registerEnums(r);

  ClassBuilder<CutsceneEventArgs>(r, "VOvuvevuz.CutsceneEventArgs").constructor();
  ClassBuilder<CutsceneEvent>(r, "VOvuvevuz.CutsceneEvent")
      .method("Add", [](CutsceneEvent& e, Value fn) { e.Add(fn); }, {arg("handler")})
      .method("Remove", [](CutsceneEvent& e, Value fn) { e.Remove(fn); }, {arg("handler")})
      .property("Count", [](CutsceneEvent& e) { return static_cast<int32_t>(e.Count()); });

  {
    ClassBuilder<TimelineItem, engine::Behaviour> b(r, "VOvuvevuz.TimelineItem");
    item(b);
  }
  ClassBuilder<VOvuvevuzGlobalEvent, TimelineItem>(r, "VOvuvevuz.VOvuvevuzGlobalEvent");
  ClassBuilder<VOvuvevuzActorEvent, TimelineItem>(r, "VOvuvevuz.VOvuvevuzActorEvent");
  ClassBuilder<TimelineAction, TimelineItem>(r, "VOvuvevuz.TimelineAction")
      .field("duration", &TimelineAction::duration)
      .property("Duration", &TimelineAction::Duration, &TimelineAction::setDuration)
      .property("EndTime", &TimelineAction::EndTime);
  ClassBuilder<VOvuvevuzGlobalAction, TimelineAction>(r, "VOvuvevuz.VOvuvevuzGlobalAction");
  ClassBuilder<VOvuvevuzActorAction, TimelineAction>(r, "VOvuvevuz.VOvuvevuzActorAction");
  ClassBuilder<TimelineActionFixed, TimelineAction>(r, "VOvuvevuz.TimelineActionFixed")
      .field("inTime", &TimelineActionFixed::inTime)
      .field("outTime", &TimelineActionFixed::outTime)
      .field("itemLength", &TimelineActionFixed::itemLength)
      .property("InTime", &TimelineActionFixed::InTime, &TimelineActionFixed::setInTime)
      .property("OutTime", &TimelineActionFixed::OutTime, &TimelineActionFixed::setOutTime)
      .property("ItemLength", &TimelineActionFixed::ItemLength, &TimelineActionFixed::setItemLength)
      .component();
  ClassBuilder<VOvuvevuzTween, TimelineAction>(r, "VOvuvevuz.VOvuvevuzTween").component();
  ClassBuilder<VOvuvevuzClipCurve, TimelineAction>(r, "VOvuvevuz.VOvuvevuzClipCurve").component();

  {
    ClassBuilder<TimelineTrack, engine::Behaviour> b(r, "VOvuvevuz.TimelineTrack");
    VOvuvevuz::registerTrack(b);
  }
  {
    ClassBuilder<GlobalItemTrack, TimelineTrack> b(r, "VOvuvevuz.GlobalItemTrack");
    VOvuvevuz::registerTrack(b);
  }
  {
    ClassBuilder<ActorItemTrack, TimelineTrack> b(r, "VOvuvevuz.ActorItemTrack");
    VOvuvevuz::registerTrack(b);
  }
  {
    ClassBuilder<TransformTrack, ActorItemTrack> b(r, "VOvuvevuz.TransformTrack");
    VOvuvevuz::registerTrack(b);
  }
  {
    ClassBuilder<MecanimTrack, ActorItemTrack> b(r, "VOvuvevuz.MecanimTrack");
    VOvuvevuz::registerTrack(b);
  }

  {
    ClassBuilder<TrackGroup, engine::Behaviour> b(r, "VOvuvevuz.TrackGroup");
    group(b);
  }
  {
    ClassBuilder<DirectorGroup, TrackGroup> b(r, "VOvuvevuz.DirectorGroup");
    group(b);
  }
  {
    ClassBuilder<ActorTrackGroup, TrackGroup> b(r, "VOvuvevuz.ActorTrackGroup");
    group(b);
    b.field("actor", &ActorTrackGroup::actor).property("Actor", &ActorTrackGroup::Actor, &ActorTrackGroup::setActor);
  }
  {
    ClassBuilder<CharacterTrackGroup, ActorTrackGroup> b(r, "VOvuvevuz.CharacterTrackGroup");
    group(b);
    b.field("editorRevertMode", &CharacterTrackGroup::editorRevertMode)
        .field("runtimeRevertMode", &CharacterTrackGroup::runtimeRevertMode)
        .field("hasBeenBaked", &CharacterTrackGroup::hasBeenBaked);
  }
  {
    ClassBuilder<MultiActorTrackGroup, TrackGroup> b(r, "VOvuvevuz.MultiActorTrackGroup");
    group(b);
    b.field("actors", &MultiActorTrackGroup::actors);
  }

  ClassBuilder<Cutscene, engine::Behaviour>(r, "VOvuvevuz.Cutscene")
      .field("duration", &Cutscene::duration)
      .field("playbackSpeed", &Cutscene::playbackSpeed)
      .field("isSkippable", &Cutscene::isSkippable)
      .field("isLooping", &Cutscene::isLooping)
      .field("isFinishRevert", &Cutscene::isFinishRevert)
      .field("canOptimize", &Cutscene::canOptimize)
      .field("runningTime", &Cutscene::runningTime)
      .field("hasBeenOptimized", &Cutscene::hasBeenOptimized)
      .field("hasBeenInitialized", &Cutscene::hasBeenInitialized)
      .property("Duration", &Cutscene::Duration, &Cutscene::setDuration)
      .property("RunningTime", &Cutscene::RunningTime, &Cutscene::setRunningTimeValue)
      .property("State", &Cutscene::State)
      .property("IsSkippable", &Cutscene::IsSkippable, &Cutscene::setIsSkippable)
      .property("IsLooping", &Cutscene::IsLooping, &Cutscene::setIsLooping)
      .property("CanOptimize", &Cutscene::CanOptimize, &Cutscene::setCanOptimize)
      .property("CutsceneFinished", [](Cutscene& c) { return c.CutsceneFinished; })
      .property("CutscenePaused", [](Cutscene& c) { return c.CutscenePaused; })
      .method("Play", &Cutscene::Play)
      .method("Pause", &Cutscene::Pause)
      .method("Stop", &Cutscene::Stop, {arg("bEnd")})
      .method("Skip", &Cutscene::Skip)
      .method("SetRunningTime", &Cutscene::SetRunningTime, {arg("time")})
      .method("ScrubToTime", &Cutscene::ScrubToTime, {arg("newTime")})
      .method("UpdateCutscene", &Cutscene::UpdateCutscene, {arg("deltaTime")})
      .method("Optimize", &Cutscene::Optimize)
      .component();

  ClassBuilder<CutsceneQueue, engine::Behaviour>(r, "VOvuvevuz.CutsceneQueue")
      .field("Cutscenes", &CutsceneQueue::Cutscenes)
      .field("index", &CutsceneQueue::index)
      .component();

  ClassBuilder<CutsceneTrigger, engine::Behaviour>(r, "VOvuvevuz.CutsceneTrigger")
      .field("StartMethod", &CutsceneTrigger::startMethod)
      .field("Cutscene", &CutsceneTrigger::cutscene)
      .field("TriggerObject", &CutsceneTrigger::TriggerObject)
      .field("SkipButtonName", &CutsceneTrigger::SkipButtonName)
      .field("Delay", &CutsceneTrigger::Delay)
      .field("hasTriggered", &CutsceneTrigger::hasTriggered)
      .component();
  ClassBuilder<StartTrigger, engine::Behaviour>(r, "VOvuvevuz.StartTrigger")
      .field("Cutscene", &StartTrigger::cutscene)
      .field("TriggerObject", &StartTrigger::TriggerObject)
      .field("Delay", &StartTrigger::Delay)
      .field("hasTriggered", &StartTrigger::hasTriggered)
      .component();

  // The registry travels as a record; the helper's slot does not own it.
  using Shared = std::shared_ptr<VOvuvevuzClass>;
  auto unowned = [](VOvuvevuzClass* c) { return c ? Shared(c, [](VOvuvevuzClass*) {}) : Shared(); };
  ClassBuilder<VOvuvevuzClass>(r, "VOvuvevuz.VOvuvevuzClass")
      .staticProperty("Instance", [unowned]() { return unowned(VOvuvevuzClass::Instance()); });
  ClassBuilder<DirectorRuntimeHelper>(r, "VOvuvevuz.DirectorRuntimeHelper")
      .staticProperty(
          "DirectorClass",
          [unowned]() { return unowned(dynamic_cast<VOvuvevuzClass*>(DirectorRuntimeHelper::DirectorClass)); },
          [](Shared c) { DirectorRuntimeHelper::DirectorClass = c ? VOvuvevuzClass::Instance() : nullptr; });

  ClassBuilder<Helpers::RevertInfo>(r, "VOvuvevuz.Helpers.RevertInfo")
      .method("Revert", &Helpers::RevertInfo::Revert)
      .field("value", &Helpers::RevertInfo::value);
}

}  // namespace orvel
