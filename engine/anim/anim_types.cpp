#include "engine/anim/anim_types.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/curve.h"
#include "engine/anim/legacy_animation.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/content/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/meta/builder.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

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

void registerLegacyAnimation(meta::Registry& r) {
  ClassBuilder<AnimationState, Object>(r, "engine.AnimationState")
      .property("clip", &AnimationState::clip)
      .property("length", &AnimationState::length)
      .property("time", &AnimationState::time, &AnimationState::setTime)
      .property("normalizedTime", &AnimationState::normalizedTime, &AnimationState::setNormalizedTime)
      .property("speed", &AnimationState::speed, &AnimationState::setSpeed)
      .property("enabled", &AnimationState::enabled, &AnimationState::setEnabled)
      .property("weight", &AnimationState::weight, &AnimationState::setWeight)
      .property("wrapMode", &AnimationState::wrapMode, &AnimationState::setWrapMode);
  ClassBuilder<Animation, Behaviour>(r, "engine.Animation")
      .property("clip", &Animation::clip, &Animation::setClip)
      .property("clips", &Animation::clips, &Animation::setClips)
      .property("playAutomatically", &Animation::playAutomatically, &Animation::setPlayAutomatically)
      .property("wrapMode", &Animation::wrapMode, &Animation::setWrapMode)
      .property("isPlaying", &Animation::isPlaying)
      .property("states", &Animation::states)
      .method("Play", static_cast<bool (Animation::*)(const std::string&)>(&Animation::Play), {arg("animation")})
      .method("Play", static_cast<bool (Animation::*)()>(&Animation::Play))
      .method("Stop", static_cast<void (Animation::*)(const std::string&)>(&Animation::Stop), {arg("name")})
      .method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop))
      .method("Rewind", static_cast<void (Animation::*)(const std::string&)>(&Animation::Rewind), {arg("name")})
      .method("Rewind", static_cast<void (Animation::*)()>(&Animation::Rewind))
      .method("IsPlaying", &Animation::IsPlaying, {arg("name")})
      .method("Sample", &Animation::Sample)
      .method("AddClip", &Animation::AddClip, {arg("clip"), arg("newName")})
      .method("RemoveClip", &Animation::RemoveClip, {arg("clipName")})
      .method("GetClipCount", &Animation::GetClipCount)
      .method("GetState", &Animation::GetState, {arg("name")})
      .component();
}

void registerParticles(meta::Registry& r) {
  meta::enumeration<ParticleSystemStopBehavior>(r, "engine.ParticleSystemStopBehavior",
                                                {{"StopEmittingAndClear", 0}, {"StopEmitting", 1}});
  meta::enumeration<ParticleSystemScalingMode>(r, "engine.ParticleSystemScalingMode",
                                               {{"Hierarchy", 0}, {"Local", 1}, {"Shape", 2}});
  meta::enumeration<ParticleSystemSimulationSpace>(r, "engine.ParticleSystemSimulationSpace",
                                                   {{"Local", 0}, {"World", 1}});
  meta::enumeration<ParticleSystemShapeType>(r, "engine.ParticleSystemShapeType",
                                             {{"Sphere", 0}, {"Cone", 4}, {"Box", 5}, {"Circle", 10}});
  using PS = ParticleSystem;
  ClassBuilder<PS, Component>(r, "engine.ParticleSystem")
      .property("main", [](const PS& p) { return p.main(); }, &PS::setMain)
      .property("emission", [](const PS& p) { return p.emission(); }, &PS::setEmission)
      .property("shape", [](const PS& p) { return p.shape(); }, &PS::setShape)
      .property("rotationOverLifetime", [](const PS& p) { return p.rotationOverLifetime(); },
                &PS::setRotationOverLifetime)
      .property("randomSeed", &PS::randomSeed, &PS::setRandomSeed)
      .property("isPlaying", &PS::isPlaying)
      .property("isPaused", &PS::isPaused)
      .property("isStopped", &PS::isStopped)
      .property("isEmitting", &PS::isEmitting)
      .property("time", &PS::time)
      .property("particleCount", &PS::particleCount)
      .method("Play", &PS::Play, {arg("withChildren", true)})
      .method("Pause", &PS::Pause, {arg("withChildren", true)})
      .method("Stop", &PS::Stop,
              {arg("withChildren", true), arg("stopBehavior", ParticleSystemStopBehavior::StopEmitting)})
      .method("Clear", &PS::Clear, {arg("withChildren", true)})
      .method("Simulate", &PS::Simulate,
              {arg("t"), arg("withChildren", true), arg("restart", true), arg("fixedTimeStep", true)})
      .method("Emit", &PS::Emit, {arg("count")})
      .method("GetParticles", &PS::GetParticles)
      .component();
  using Main = ParticleSystemMainModule;
  ClassBuilder<Main>(r, "engine.ParticleSystem.MainModule")
      .constructor<>()
      .field("duration", &Main::duration)
      .field("loop", &Main::loop)
      .field("startDelay", &Main::startDelay)
      .field("startLifetime", &Main::startLifetime)
      .field("startSpeed", &Main::startSpeed)
      .field("startSize", &Main::startSize)
      .field("startRotation", &Main::startRotation)
      .field("startRotationMultiplier", &Main::startRotationMultiplier)
      .field("startColor", &Main::startColor)
      .field("gravityModifier", &Main::gravityModifier)
      .field("simulationSpeed", &Main::simulationSpeed)
      .field("useUnscaledTime", &Main::useUnscaledTime)
      .field("playOnAwake", &Main::playOnAwake)
      .field("maxParticles", &Main::maxParticles)
      .field("scalingMode", &Main::scalingMode)
      .field("simulationSpace", &Main::simulationSpace);
  ClassBuilder<ParticleSystemBurst>(r, "engine.ParticleSystem.Burst")
      .constructor<>()
      .field("time", &ParticleSystemBurst::time)
      .field("count", &ParticleSystemBurst::count);
  using Emission = ParticleSystemEmissionModule;
  ClassBuilder<Emission>(r, "engine.ParticleSystem.EmissionModule")
      .constructor<>()
      .field("enabled", &Emission::enabled)
      .field("rateOverTime", &Emission::rateOverTime)
      .field("bursts", &Emission::bursts);
  using Shape = ParticleSystemShapeModule;
  ClassBuilder<Shape>(r, "engine.ParticleSystem.ShapeModule")
      .constructor<>()
      .field("enabled", &Shape::enabled)
      .field("shapeType", &Shape::shapeType)
      .field("radius", &Shape::radius)
      .field("angle", &Shape::angle)
      .field("scale", &Shape::scale);
  using Rot = ParticleSystemRotationOverLifetimeModule;
  ClassBuilder<Rot>(r, "engine.ParticleSystem.RotationOverLifetimeModule")
      .constructor<>()
      .field("enabled", &Rot::enabled)
      .field("xMultiplier", &Rot::xMultiplier)
      .field("yMultiplier", &Rot::yMultiplier)
      .field("zMultiplier", &Rot::zMultiplier);
  ClassBuilder<Particle>(r, "engine.ParticleSystem.Particle")
      .constructor<>()
      .field("position", &Particle::position)
      .field("velocity", &Particle::velocity)
      .field("startLifetime", &Particle::startLifetime)
      .field("remainingLifetime", &Particle::remainingLifetime)
      .field("startSize", &Particle::startSize)
      .field("rotation", &Particle::rotation)
      .field("startColor", &Particle::startColor);
  ClassBuilder<ParticleSystemRenderer, Renderer>(r, "engine.ParticleSystemRenderer").component();
}

void registerSkeletons(meta::Registry& r) {
  ClassBuilder<SkeletonEvent>(r, "engine.SkeletonEvent")
      .constructor<>()
      .field("time", &SkeletonEvent::time)
      .field("name", &SkeletonEvent::name)
      .field("intValue", &SkeletonEvent::intValue)
      .field("floatValue", &SkeletonEvent::floatValue)
      .field("stringValue", &SkeletonEvent::stringValue);
  ClassBuilder<AtlasPage, Object>(r, "engine.AtlasPage")
      .field("texture", &AtlasPage::texture)
      .field("width", &AtlasPage::width)
      .field("height", &AtlasPage::height)
      .field("uWrap", &AtlasPage::uWrap)
      .field("vWrap", &AtlasPage::vWrap)
      .field("material", &AtlasPage::material);
  ClassBuilder<AtlasRegion, Object>(r, "engine.AtlasRegion")
      .field("page", &AtlasRegion::page)
      .field("x", &AtlasRegion::x)
      .field("y", &AtlasRegion::y)
      .field("u", &AtlasRegion::u)
      .field("v", &AtlasRegion::v)
      .field("u2", &AtlasRegion::u2)
      .field("v2", &AtlasRegion::v2)
      .field("width", &AtlasRegion::width)
      .field("height", &AtlasRegion::height)
      .field("originalWidth", &AtlasRegion::originalWidth)
      .field("originalHeight", &AtlasRegion::originalHeight)
      .field("rotate", &AtlasRegion::rotate);
  ClassBuilder<Attachment, Object>(r, "engine.Attachment")
      .field("region", &Attachment::region)
      .field("color", &Attachment::color)
      .property("regionName", [](const Attachment& a) { return a.regionName; })
      .method("updateUVs", &Attachment::updateUVs);
  ClassBuilder<RegionAttachment, Attachment>(r, "engine.RegionAttachment")
      .field("x", &RegionAttachment::x)
      .field("y", &RegionAttachment::y)
      .field("rotation", &RegionAttachment::rotation)
      .field("scaleX", &RegionAttachment::scaleX)
      .field("scaleY", &RegionAttachment::scaleY)
      .field("width", &RegionAttachment::width)
      .field("height", &RegionAttachment::height);
  ClassBuilder<MeshAttachment, Attachment>(r, "engine.MeshAttachment")
      .field("hullLength", &MeshAttachment::hullLength)
      .field("width", &MeshAttachment::width)
      .field("height", &MeshAttachment::height)
      .property("vertexCount", &MeshAttachment::vertexCount)
      .property("triangles", [](const MeshAttachment& a) { return a.triangles; });
  ClassBuilder<Skin, Object>(r, "engine.Skin")
      .method("GetAttachment", &Skin::GetAttachment, {arg("slotIndex"), arg("name")});
  ClassBuilder<SkeletonClip, Object>(r, "engine.SkeletonClip")
      .property("duration", &SkeletonClip::duration)
      .property("events", &SkeletonClip::events);
  ClassBuilder<SkeletonData, Object>(r, "engine.SkeletonData")
      .property("skins", &SkeletonData::skins)
      .property("animations", &SkeletonData::animations)
      .property("defaultSkin", &SkeletonData::defaultSkin)
      .property("texture", &SkeletonData::texture)
      .property("pages", &SkeletonData::pages)
      .method("FindSkin", &SkeletonData::FindSkin, {arg("skinName")})
      .method("FindAnimation", &SkeletonData::FindAnimation, {arg("animationName")})
      .method("FindBoneIndex", &SkeletonData::FindBoneIndex, {arg("boneName")})
      .method("FindSlotIndex", &SkeletonData::FindSlotIndex, {arg("slotName")});
  ClassBuilder<Bone, Object>(r, "engine.Bone")
      .property("parent", &Bone::parent)
      .field("x", &Bone::x)
      .field("y", &Bone::y)
      .field("rotation", &Bone::rotation)
      .field("scaleX", &Bone::scaleX)
      .field("scaleY", &Bone::scaleY)
      .property("worldX", [](const Bone& b) { return b.worldX; })
      .property("worldY", [](const Bone& b) { return b.worldY; })
      .property("worldRotationX", &Bone::worldRotationX)
      .property("worldScaleX", &Bone::worldScaleX)
      .property("worldScaleY", &Bone::worldScaleY)
      .method("SetToSetupPose", &Bone::SetToSetupPose)
      .method("LocalToWorld", &Bone::LocalToWorld, {arg("local")});
  ClassBuilder<Slot, Object>(r, "engine.Slot")
      .property("bone", &Slot::bone)
      .property("attachment", &Slot::attachment)
      .field("color", &Slot::color);
  ClassBuilder<Skeleton, Object>(r, "engine.Skeleton")
      .property("data", &Skeleton::data)
      .property("skin", &Skeleton::skin)
      .property("rootBone", &Skeleton::rootBone)
      .field("color", &Skeleton::color)
      .field("x", &Skeleton::x)
      .field("y", &Skeleton::y)
      .field("scaleX", &Skeleton::scaleX)
      .field("scaleY", &Skeleton::scaleY)
      .method("FindBone", &Skeleton::FindBone, {arg("boneName")})
      .method("FindSlot", &Skeleton::FindSlot, {arg("slotName")})
      .method("FindSlotIndex", &Skeleton::FindSlotIndex, {arg("slotName")})
      .method("SetSkin", static_cast<bool (Skeleton::*)(std::string_view)>(&Skeleton::SetSkin), {arg("skinName")})
      .method("SetSkin", static_cast<void (Skeleton::*)(Skin*)>(&Skeleton::SetSkin), {arg("newSkin")})
      .method("GetAttachment", &Skeleton::GetAttachment, {arg("slotIndex"), arg("attachmentName")})
      .method("SetAttachment", &Skeleton::SetAttachment, {arg("slotName"), arg("attachmentName")})
      .method("SetToSetupPose", &Skeleton::SetToSetupPose)
      .method("SetBonesToSetupPose", &Skeleton::SetBonesToSetupPose)
      .method("SetSlotsToSetupPose", &Skeleton::SetSlotsToSetupPose)
      .method("UpdateWorldTransform", &Skeleton::UpdateWorldTransform);
  ClassBuilder<TrackEntry, Object>(r, "engine.TrackEntry")
      .property("animation", &TrackEntry::animation)
      .property("trackIndex", &TrackEntry::trackIndex)
      .property("loop", &TrackEntry::loop, &TrackEntry::setLoop)
      .property("trackTime", &TrackEntry::trackTime, &TrackEntry::setTrackTime)
      .property("animationTime", &TrackEntry::animationTime)
      .property("mixDuration", &TrackEntry::mixDuration)
      .field("timeScale", &TrackEntry::timeScale)
      .method("IsComplete", &TrackEntry::IsComplete);
  using State = SkeletonAnimationState;
  ClassBuilder<State, Object>(r, "engine.SkeletonAnimationState")
      .field("timeScale", &State::timeScale)
      .field("defaultMix", &State::defaultMix)
      .field("onEvent", &State::onEvent)
      .field("onComplete", &State::onComplete)
      .method("SetAnimation", &State::SetAnimation, {arg("trackIndex"), arg("animationName"), arg("loop")})
      .method("GetCurrent", &State::GetCurrent, {arg("trackIndex")})
      .method("ClearTrack", &State::ClearTrack, {arg("trackIndex")})
      .method("ClearTracks", &State::ClearTracks)
      .method("Update", &State::Update, {arg("delta")})
      .method("Apply", &State::Apply, {arg("skeleton")});
  using SA = SkeletonAnimation;
  ClassBuilder<SA, Behaviour>(r, "engine.SkeletonAnimation")
      .property("skeletonDataAsset", &SA::skeletonDataAsset, &SA::setSkeletonDataAsset)
      .property("initialSkinName", &SA::initialSkinName, &SA::setInitialSkinName)
      .property("loop", &SA::loop, &SA::setLoop)
      .property("timeScale", &SA::timeScale, &SA::setTimeScale)
      .property("pause", &SA::pause, &SA::setPause)
      .property("AnimationName", &SA::AnimationName, &SA::setAnimationName)
      .property("valid", &SA::valid)
      .property("skeleton", &SA::skeleton)
      .property("state", &SA::state)
      .property("AnimationState", &SA::state)
      .method("Initialize", &SA::Initialize, {arg("overwrite", false)})
      .method("Update", &SA::Update, {arg("deltaTime")})
      .method("LateUpdate", &SA::LateUpdate)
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
  content::Resources::registerLoader(".skeleton", [](const std::filesystem::path& file, std::string* error) {
    return std::static_pointer_cast<Object>(SkeletonData::loadFile(file, error));
  });
}

void registerAnimTypes(meta::Registry& r) {
  registerRenderTypes(r);  // renderers are the base of the particle and skeleton renderers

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
  registerLegacyAnimation(r);
  registerParticles(r);
  registerSkeletons(r);
  registerAnimLoaders();
}

}  // namespace engine
