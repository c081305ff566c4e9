#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/curve.h"
#include "engine/content/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/meta/builder.h"

namespace engine {

namespace {

using meta::arg;
using meta::ClassBuilder;

void registerClips(meta::Registry& r) {
  meta::enumeration<WrapMode>(r, "engine.WrapMode",
                              {{"Default", 0}, {"Once", 1}, {"Loop", 2}, {"PingPong", 4}, {"ClampForever", 8}});
  ClassBuilder<AnimationEvent>(r, "engine.AnimationEvent")
      .constructor<>()
      .field("time", &AnimationEvent::time)
      .field("functionName", &AnimationEvent::functionName)
      .field("stringParameter", &AnimationEvent::stringParameter)
      .field("floatParameter", &AnimationEvent::floatParameter)
      .field("intParameter", &AnimationEvent::intParameter);
  ClassBuilder<AnimationClip, Object>(r, "engine.AnimationClip")
      .constructor<>()
      .property("length", &AnimationClip::length, &AnimationClip::setLength)
      .property("isLooping", &AnimationClip::isLooping)
      .property("wrapMode", &AnimationClip::wrapMode, &AnimationClip::setWrapMode)
      .property("frameRate", &AnimationClip::frameRate, &AnimationClip::setFrameRate)
      .property("events", &AnimationClip::events, &AnimationClip::setEvents)
      .method("AddEvent", &AnimationClip::AddEvent, {arg("evt")})
      .method("SetCurve",
              [](AnimationClip& c, std::string path, std::string property, AnimationCurve curve) {
                c.SetCurve(std::move(path), std::move(property), std::move(curve));
              },
              {arg("relativePath"), arg("propertyName"), arg("curve")})
      .method("ClearCurves", &AnimationClip::ClearCurves)
      .method("SampleAnimation", &AnimationClip::SampleAnimation, {arg("go"), arg("time")});
}

void registerAnimator(meta::Registry& r) {
  meta::enumeration<AnimatorCullingMode>(r, "engine.AnimatorCullingMode",
                                         {{"AlwaysAnimate", 0}, {"CullUpdateTransforms", 1}, {"CullCompletely", 2}});
  ClassBuilder<AnimatorController, Object>(r, "engine.RuntimeAnimatorController")
      .property("animationClips", &AnimatorController::animationClips);
  ClassBuilder<AnimatorStateInfo>(r, "engine.AnimatorStateInfo")
      .constructor<>()
      .property("normalizedTime", [](const AnimatorStateInfo& i) { return i.normalizedTime; })
      .property("length", [](const AnimatorStateInfo& i) { return i.length; })
      .property("speed", [](const AnimatorStateInfo& i) { return i.speed; })
      .property("loop", [](const AnimatorStateInfo& i) { return i.loop; })
      .property("name", [](const AnimatorStateInfo& i) { return i.name; })
      .method("IsName", &AnimatorStateInfo::IsName, {arg("name")});
  ClassBuilder<AnimatorClipInfo>(r, "engine.AnimatorClipInfo")
      .constructor<>()
      .property("clip", [](const AnimatorClipInfo& i) { return i.clip; })
      .property("weight", [](const AnimatorClipInfo& i) { return i.weight; });
  ClassBuilder<Animator, Behaviour>(r, "engine.Animator")
      .property("runtimeAnimatorController", &Animator::runtimeAnimatorController,
                &Animator::setRuntimeAnimatorController)
      .property("speed", &Animator::speed, &Animator::setSpeed)
      .property("cullingMode", &Animator::cullingMode, &Animator::setCullingMode)
      .property("layerCount", &Animator::layerCount)
      .method("SetTrigger", &Animator::SetTrigger, {arg("name")})
      .method("ResetTrigger", &Animator::ResetTrigger, {arg("name")})
      .method("Play", &Animator::Play, {arg("stateName"), arg("layer", -1), arg("normalizedTime", 0.0f)})
      .method("HasState", &Animator::HasState, {arg("layerIndex"), arg("stateName")})
      .method("Update", &Animator::Update, {arg("deltaTime")})
      .method("GetCurrentAnimatorStateInfo", &Animator::GetCurrentAnimatorStateInfo, {arg("layerIndex")})
      .method("GetCurrentAnimatorClipInfo", &Animator::GetCurrentAnimatorClipInfo, {arg("layerIndex")})
      .component();
}

}  // namespace

void registerAnimLoaders() {
  content::Resources::registerLoader(".anim", [](const std::filesystem::path& file, std::string* error) {
    return std::static_pointer_cast<Object>(AnimationClip::loadFile(file, error));
  });
  content::Resources::registerLoader(".controller", [](const std::filesystem::path& file, std::string* error) {
    return std::static_pointer_cast<Object>(AnimatorController::loadFile(file, error));
  });
}

void registerAnimTypes(meta::Registry& r) {

  ClassBuilder<Keyframe>(r, "engine.Keyframe")
      .constructor<>()
      .constructor<float, float>({arg("time"), arg("value")})
      .constructor<float, float, float, float>({arg("time"), arg("value"), arg("inTangent"), arg("outTangent")})
      .field("time", &Keyframe::time)
      .field("value", &Keyframe::value)
      .field("inTangent", &Keyframe::inTangent)
      .field("outTangent", &Keyframe::outTangent)
      .field("tangentMode", &Keyframe::tangentMode);

  // Records travel by value: a script or content file reads a copy and writes a whole curve.
  ClassBuilder<AnimationCurve>(r, "engine.AnimationCurve")
      .constructor<>()
      .constructor<std::vector<Keyframe>>({arg("keys")})
      .property("keys", &AnimationCurve::keys, &AnimationCurve::setKeys)
      .property("length", &AnimationCurve::length)
      .method("Evaluate", &AnimationCurve::Evaluate, {arg("time")})
      .method("AddKey", static_cast<int (AnimationCurve::*)(float, float)>(&AnimationCurve::AddKey),
              {arg("time"), arg("value")})
      .method("AddKey", static_cast<int (AnimationCurve::*)(const Keyframe&)>(&AnimationCurve::AddKey), {arg("key")})
      .method("MoveKey", &AnimationCurve::MoveKey, {arg("index"), arg("key")})
      .method("RemoveKey", &AnimationCurve::RemoveKey, {arg("index")})
      .method("SmoothTangents", &AnimationCurve::SmoothTangents, {arg("index"), arg("weight")})
      .staticMethod("Linear", &AnimationCurve::Linear,
                    {arg("timeStart"), arg("valueStart"), arg("timeEnd"), arg("valueEnd")})
      .staticMethod("Constant", &AnimationCurve::Constant, {arg("timeStart"), arg("timeEnd"), arg("value")});

  registerClips(r);
  registerAnimator(r);
  registerAnimLoaders();
}

}  // namespace engine
