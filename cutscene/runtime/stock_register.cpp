#include "cutscene/runtime/stock_register.h"

#include "cutscene/runtime/stock_audio.h"
#include "cutscene/runtime/stock_control.h"
#include "cutscene/runtime/stock_fades.h"
#include "cutscene/runtime/stock_hide.h"
#include "cutscene/runtime/stock_objects.h"
#include "cutscene/runtime/stock_shot.h"
#include "cutscene/runtime/stock_unlisted.h"
#include "cutscene/runtime/item_registration.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;
using namespace VOvuvevuz;

namespace {

template <class T, class B>
void globalEvent(ClassBuilder<T, B>& b) {
  b.method("Trigger", [](T& t) { t.Trigger(); }).method("Reverse", [](T& t) { t.Reverse(); }).component();
}

template <class T, class B>
void actorEvent(ClassBuilder<T, B>& b) {
  b.method("Trigger", [](T& t, engine::SceneObject* actor) { t.Trigger(actor); }, {arg("actor")})
      .method("Reverse", [](T& t, engine::SceneObject* actor) { t.Reverse(actor); }, {arg("actor")})
      .component();
}

template <class T, class B>
void globalAction(ClassBuilder<T, B>& b) {
  b.method("Trigger", [](T& t) { t.Trigger(); })
      .method("UpdateTime", [](T& t, float time, float dt) { t.UpdateTime(time, dt); }, {arg("time"), arg("deltaTime")})
      .method("End", [](T& t) { t.End(); })
      .method("SetTime", [](T& t, float time, float dt) { t.SetTime(time, dt); }, {arg("time"), arg("deltaTime")})
      .method("ReverseTrigger", [](T& t) { t.ReverseTrigger(); })
      .method("ReverseEnd", [](T& t) { t.ReverseEnd(); })
      .component();
}

template <class T, class B>
void actorAction(ClassBuilder<T, B>& b) {
  using engine::SceneObject;
  b.method("Trigger", [](T& t, SceneObject* a) { t.Trigger(a); }, {arg("actor")})
      .method("UpdateTime", [](T& t, SceneObject* a, float time, float dt) { t.UpdateTime(a, time, dt); },
              {arg("actor"), arg("time"), arg("deltaTime")})
      .method("End", [](T& t, SceneObject* a) { t.End(a); }, {arg("actor")})
      .method("SetTime", [](T& t, SceneObject* a, float time, float dt) { t.SetTime(a, time, dt); },
              {arg("actor"), arg("time"), arg("deltaTime")})
      .component();
}

void registerAudio(engine::meta::Registry& r) {
  ClassBuilder<VOvuvevuzAudio, TimelineActionFixed>(r, "VOvuvevuz.VOvuvevuzAudio")
      .field("wasPlaying", &VOvuvevuzAudio::wasPlaying)
      .method("UpdateTime", [](VOvuvevuzAudio& a, float t, float dt) { a.UpdateTime(t, dt); },
              {arg("time"), arg("deltaTime")})
      .method("SetTime", [](VOvuvevuzAudio& a, float t, float dt) { a.SetTime(t, dt); }, {arg("time"), arg("deltaTime")})
      .method("End", [](VOvuvevuzAudio& a) { a.End(); })
      .method("Stop", [](VOvuvevuzAudio& a) { a.Stop(); })
      .method("Pause", [](VOvuvevuzAudio& a) { a.Pause(); })
      .method("Resume", [](VOvuvevuzAudio& a) { a.Resume(); })
      .component();
  {
    ClassBuilder<AudioTrack, TimelineTrack> b(r, "VOvuvevuz.AudioTrack");
    VOvuvevuz::registerTrack(b);
    b.property("AudioClips", [](AudioTrack& t) {
      std::vector<engine::Ref<VOvuvevuzAudio>> out;
      for (auto* a : t.AudioClips()) out.emplace_back(a);
      return out;
    });
  }
  {
    ClassBuilder<DialogueTrack, AudioTrack> b(r, "VOvuvevuz.DialogueTrack");
    VOvuvevuz::registerTrack(b);
    b.field("anchor", &DialogueTrack::anchor);
  }
  {
    ClassBuilder<PlaySimpleAudioEvent, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.PlaySimpleAudioEvent");
    b.field("Clip", &PlaySimpleAudioEvent::Clip);
    globalEvent(b);
  }
  {
    ClassBuilder<PlayClipAtPointAudioEvent, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.PlayClipAtPointAudioEvent");
    b.field("Clip", &PlayClipAtPointAudioEvent::Clip)
        .field("Position", &PlayClipAtPointAudioEvent::Position)
        .field("VolumeScale", &PlayClipAtPointAudioEvent::VolumeScale);
    globalEvent(b);
  }
  {
    ClassBuilder<PauseAudioEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.PauseAudioEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<StopAudioEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.StopAudioEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<PlayOneShotAudioEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.PlayOneShotAudioEvent");
    b.field("Clip", &PlayOneShotAudioEvent::Clip).field("VolumeScale", &PlayOneShotAudioEvent::VolumeScale);
    actorEvent(b);
  }
  {
    ClassBuilder<PlayAudioEvent, VOvuvevuzActorAction> b(r, "VOvuvevuz.PlayAudioEvent");
    b.field("audioClip", &PlayAudioEvent::audioClip)
        .field("loop", &PlayAudioEvent::loop)
        .field("wasPlaying", &PlayAudioEvent::wasPlaying);
    actorAction(b);
  }
}

void registerShots(engine::meta::Registry& r) {
  ClassBuilder<ShotEventArgs>(r, "VOvuvevuz.ShotEventArgs").constructor().field("shot", &ShotEventArgs::shot);
  ClassBuilder<ShotEvent>(r, "VOvuvevuz.ShotEvent")
      .method("Add", [](ShotEvent& e, Value fn) { e.Add(fn); }, {arg("handler")})
      .method("Remove", [](ShotEvent& e, Value fn) { e.Remove(fn); }, {arg("handler")})
      .property("Count", [](ShotEvent& e) { return static_cast<int32_t>(e.Count()); });
  {
    ClassBuilder<VOvuvevuzShot, VOvuvevuzGlobalAction> b(r, "VOvuvevuz.VOvuvevuzShot");
    b.field("shotCamera", &VOvuvevuzShot::shotCamera)
        .field("cachedState", &VOvuvevuzShot::cachedState)
        .property("CutTime", &VOvuvevuzShot::CutTime, &VOvuvevuzShot::setCutTime)
        .property("ShotLength", &VOvuvevuzShot::ShotLength, &VOvuvevuzShot::setShotLength)
        .method("Initialize", [](VOvuvevuzShot& s) { s.Initialize(); })
        .method("Stop", [](VOvuvevuzShot& s) { s.Stop(); });
    globalAction(b);
  }
  {
    ClassBuilder<ShotTrack, TimelineTrack> b(r, "VOvuvevuz.ShotTrack");
    VOvuvevuz::registerTrack(b);
    b.property("ShotBegins", [](ShotTrack& t) { return t.ShotBegins; })
        .property("ShotEnds", [](ShotTrack& t) { return t.ShotEnds; });
  }
}

void registerHideAndControl(engine::meta::Registry& r) {
  {
    ClassBuilder<HideEvent, VOvuvevuzGlobalAction> b(r, "VOvuvevuz.HideEvent");
    b.field("bHide", &HideEvent::bHide);
    VOvuvevuz::registerRevertable(b);
    globalAction(b);
  }
  {
    ClassBuilder<PlayCutscene, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.PlayCutscene");
    b.field("cutscene", &PlayCutscene::cutscene);
    globalEvent(b);
  }
  {
    ClassBuilder<PauseCutscene, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.PauseCutscene");
    b.field("cutscene", &PauseCutscene::cutscene);
    globalEvent(b);
  }
  {
    ClassBuilder<StopCutscene, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.StopCutscene");
    b.field("cutscene", &StopCutscene::cutscene);
    globalEvent(b);
  }
  ClassBuilder<DebugLogEvent, VOvuvevuzGlobalEvent>(r, "VOvuvevuz.DebugLogEvent").field("message", &DebugLogEvent::message);
  {
    ClassBuilder<DebugLogErrorEvent, DebugLogEvent> b(r, "VOvuvevuz.DebugLogErrorEvent");
    globalEvent(b);
  }
  {
    ClassBuilder<DebugLogMessageEvent, DebugLogEvent> b(r, "VOvuvevuz.DebugLogMessageEvent");
    globalEvent(b);
  }
  {
    ClassBuilder<DebugLogWarningEvent, DebugLogEvent> b(r, "VOvuvevuz.DebugLogWarningEvent");
    globalEvent(b);
  }
}

void registerObjects(engine::meta::Registry& r) {
  engine::meta::enumeration<SendMessageValueType>(
      r, "VOvuvevuz.SendMessageValueType",
      {{"None", 0}, {"Int", 1}, {"Float", 2}, {"Double", 3}, {"Bool", 4}, {"String", 5}});
  {
    ClassBuilder<SetLocalPositionEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SetLocalPositionEvent");
    b.field("Position", &SetLocalPositionEvent::Position);
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<SetRelativePositionEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SetRelativePositionEvent");
    b.field("Position", &SetRelativePositionEvent::Position).field("trans", &SetRelativePositionEvent::trans);
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<SetPositionEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SetPositionEvent");
    b.field("Position", &SetPositionEvent::Position);
    actorEvent(b);
  }
  {
    ClassBuilder<AttachChildrenEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.AttachChildrenEvent");
    b.field("Children", &AttachChildrenEvent::Children);
    actorEvent(b);
  }
  {
    ClassBuilder<DetachChildrenEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.DetachChildrenEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<SetParent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SetParent");
    b.field("parent", &SetParent::parent);
    actorEvent(b);
  }
  {
    ClassBuilder<SetTransformEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SetTransformEvent");
    b.field("Transform", &SetTransformEvent::Transform);
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<TransformLookAtAction, VOvuvevuzActorAction> b(r, "VOvuvevuz.TransformLookAtAction");
    b.field("LookAtTarget", &TransformLookAtAction::LookAtTarget);
    VOvuvevuz::registerRevertable(b);
    actorAction(b);
  }
  ClassBuilder<BehaviourSwitch, VOvuvevuzActorEvent>(r, "VOvuvevuz.BehaviourSwitch")
      .field("Behaviour", &BehaviourSwitch::Behaviour);
  {
    ClassBuilder<DisableBehaviour, BehaviourSwitch> b(r, "VOvuvevuz.DisableBehaviour");
    actorEvent(b);
  }
  {
    ClassBuilder<EnableBehaviour, BehaviourSwitch> b(r, "VOvuvevuz.EnableBehaviour");
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<DisableGameObject, VOvuvevuzActorEvent> b(r, "VOvuvevuz.DisableGameObject");
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<EnableGameObject, VOvuvevuzActorEvent> b(r, "VOvuvevuz.EnableGameObject");
    VOvuvevuz::registerRevertable(b);
    actorEvent(b);
  }
  {
    ClassBuilder<EnableGameObjectAction, VOvuvevuzActorAction> b(r, "VOvuvevuz.EnableGameObjectAction");
    VOvuvevuz::registerRevertable(b);
    actorAction(b);
  }
  ClassBuilder<GameObjectGlobalSwitch, VOvuvevuzGlobalEvent>(r, "VOvuvevuz.GameObjectGlobalSwitch")
      .field("target", &GameObjectGlobalSwitch::target)
      .field("previousState", &GameObjectGlobalSwitch::previousState);
  {
    ClassBuilder<DisableGameObjectGlobal, GameObjectGlobalSwitch> b(r, "VOvuvevuz.DisableGameObjectGlobal");
    VOvuvevuz::registerRevertable(b);
    globalEvent(b);
  }
  {
    ClassBuilder<EnableGameObjectGlobal, GameObjectGlobalSwitch> b(r, "VOvuvevuz.EnableGameObjectGlobal");
    VOvuvevuz::registerRevertable(b);
    globalEvent(b);
  }
  {
    ClassBuilder<PauseParticleSystemEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.PauseParticleSystemEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<PlayParticleSystemEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.PlayParticleSystemEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<StopParticleSystemEvent, VOvuvevuzActorEvent> b(r, "VOvuvevuz.StopParticleSystemEvent");
    actorEvent(b);
  }
  {
    ClassBuilder<SendMessageGameObject, VOvuvevuzActorEvent> b(r, "VOvuvevuz.SendMessageGameObject");
    b.field("MethodName", &SendMessageGameObject::MethodName)
        .field("ParameterType", &SendMessageGameObject::ParameterType)
        .field("SendMessageOptions", &SendMessageGameObject::SendMessageOptions)
        .field("intValue", &SendMessageGameObject::intValue)
        .field("floatValue", &SendMessageGameObject::floatValue)
        .field("doubleValue", &SendMessageGameObject::doubleValue)
        .field("boolValue", &SendMessageGameObject::boolValue)
        .field("stringValue", &SendMessageGameObject::stringValue)
        .property("Parameter", &SendMessageGameObject::Parameter);
    actorEvent(b);
  }
}

template <class T>
void fade(engine::meta::Registry& r, const char* name) {
  ClassBuilder<T, ColorTransition> b(r, name);
  globalAction(b);
}

void registerFades(engine::meta::Registry& r) {
  ClassBuilder<ScreenOverlay, engine::Behaviour>(r, "VOvuvevuz.ScreenOverlay")
      .field("color", &ScreenOverlay::color)
      .field("texture", &ScreenOverlay::texture)
      .field("pixelInset", &ScreenOverlay::pixelInset)
      .method("CoverScreen", &ScreenOverlay::CoverScreen)
      .component();
  {
    ClassBuilder<ColorTransition, VOvuvevuzGlobalAction> b(r, "VOvuvevuz.ColorTransition");
    b.field("Curver", &ColorTransition::Curver).field("From", &ColorTransition::From).field("To", &ColorTransition::To);
    globalAction(b);
  }
  fade<FadeFromBlack>(r, "VOvuvevuz.FadeFromBlack");
  fade<FadeFromWhite>(r, "VOvuvevuz.FadeFromWhite");
  fade<FadeToBlack>(r, "VOvuvevuz.FadeToBlack");
  fade<FadeToWhite>(r, "VOvuvevuz.FadeToWhite");
  ClassBuilder<ScreenshotCapture, engine::Behaviour>(r, "VOvuvevuz.ScreenshotCapture")
      .field("Folder", &ScreenshotCapture::Folder)
      .field("FrameRate", &ScreenshotCapture::FrameRate)
      .component();
}

void registerUnlisted(engine::meta::Registry& r) {
  {
    ClassBuilder<UnlistedActorRecorder, VOvuvevuzActorEvent> b(r, "VOvuvevuz.UnlistedActorRecorder");
  }
  {
    ClassBuilder<SetLightColour, UnlistedActorRecorder> b(r, "VOvuvevuz.SetLightColour");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<SetIntensityLight, UnlistedActorRecorder> b(r, "VOvuvevuz.SetIntensityLight");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<SetIsInteractable, UnlistedActorRecorder> b(r, "VOvuvevuz.SetIsInteractable");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<TextGenerationEvent, VOvuvevuzActorAction> b(r, "VOvuvevuz.TextGenerationEvent");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<TextDegenerationEvent, TextGenerationEvent> b(r, "VOvuvevuz.TextDegenerationEvent");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<SetTimeScaleEvent, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.SetTimeScaleEvent");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<TimeScaleCurveAction, VOvuvevuzGlobalAction> b(r, "VOvuvevuz.TimeScaleCurveAction");
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
  {
    ClassBuilder<MassDisabler, VOvuvevuzGlobalEvent> b(r, "VOvuvevuz.MassDisabler");
    b.field("gameObjects", &MassDisabler::gameObjects);
    VOvuvevuz::registerRevertable(b);
    b.component();
  }
}

}  // namespace

void registerStockItemTypes(engine::meta::Registry& r) {
  registerAudio(r);
  registerShots(r);
  registerHideAndControl(r);
  registerObjects(r);
  registerFades(r);
  registerUnlisted(r);
}

}  // namespace orvel
