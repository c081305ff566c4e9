#include "battle/register_effects.h"

#include "battle/effects.h"
#include "battle/render_queue.h"
#include "engine/core/scene_object.h"
#include "engine/meta/builder.h"
#include "engine/meta/convert.h"
#include "engine/ui/canvas.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerEffectTypes(engine::meta::Registry& r) {
  ClassBuilder<MyEffect, engine::Behaviour>(r, "MyEffect")
      .field("fDuration", &MyEffect::fDuration)
      .field("bSmoothDestroy", &MyEffect::bSmoothDestroy)
      .field("fStartTime", &MyEffect::fStartTime)
      .field("dur", &MyEffect::dur)
      .field("nPoolId", &MyEffect::nPoolId)
      .field("childParticleList", &MyEffect::childParticleList)
      .field("childAnimationList", &MyEffect::childAnimationList)
      .field("childAnimatorList", &MyEffect::childAnimatorList)
      .field("childRendererList", &MyEffect::childRendererList)
      .field("inited", &MyEffect::inited)
      .field("needUpdateSetPos", &MyEffect::needUpdateSetPos)
      .field("updateSetPos", &MyEffect::updateSetPos)
      .field("followTargetTransform", &MyEffect::followTargetTransform)
      .field("mirrorTimer", &MyEffect::mirrorTimer)
      .field("isMirror", &MyEffect::isMirror)
      .field("sampleTime", &MyEffect::sampleTime)
      .field("startDelay", &MyEffect::startDelay)
      .field("delayOffset", &MyEffect::delayOffset)
      .property("TurnOn", &MyEffect::TurnOn, &MyEffect::setTurnOn)
      .property("IsLoop", &MyEffect::IsLoop)
      .method("Sample", &MyEffect::Sample, {arg("t")})
      .method("SetDelay", &MyEffect::SetDelay, {arg("delay")})
      .method("SetPlaySpeed", &MyEffect::SetPlaySpeed, {arg("val")})
      .method("Pause", &MyEffect::Pause)
      .method("Resume", &MyEffect::Resume)
      .method("SetMirror", &MyEffect::SetMirror, {arg("mirror")})
      .component();

  using Q = EffectRenderQueue;
  ClassBuilder<Q, engine::Behaviour>(r, "EffectRenderQueue")
      .field("curLevel", &Q::curLevel)
      .field("needUpdate", &Q::needUpdate)
      .field("updated", &Q::updated)
      .field("offsetLevel", &Q::offsetLevel)
      .field("addLevel", &Q::addLevel)
      .field("extraLevel", &Q::extraLevel)
      .field("equipmentLevel", &Q::equipmentLevel)
      .field("originZ", &Q::originZ)
      .field("finalZ", &Q::finalZ)
      .field("originLevel", &Q::originLevel)
      .field("finalLevel", &Q::finalLevel)
      .field("preLevel", &Q::preLevel)
      .field("dirty", &Q::dirty)
      .field("isEffect", &Q::isEffect)
      .field("currPlayerLevel", &Q::currPlayerLevel)
      .field("defaultEffectRQ", &Q::defaultEffectRQ)
      .field("effectRQSetted", &Q::effectRQSetted)
      .staticProperty("minLevel", [] { return Q::minLevel; })
      .staticProperty("maxLevel", [] { return Q::maxLevel; })
      .staticProperty("minZ", [] { return Q::minZ; })
      .staticProperty("maxZ", [] { return Q::maxZ; })
      .method("SetLevel", &Q::SetLevel, {arg("i")})
      .method("SetAddLevel", &Q::SetAddLevel,
              {arg("i"), arg("originLevel"), arg("finalLevel"), arg("originZ"), arg("finalZ"), arg("oIsLast"),
               arg("fIsLast")})
      .method("GetAddLevel", &Q::GetAddLevel)
      .method("GetLevel", &Q::GetLevel)
      .method("SetExtraLevel", &Q::SetExtraLevel, {arg("i")})
      .method("StartSkill", &Q::StartSkill)
      .method("StopSkill", &Q::StopSkill)
      .method("setDead", &Q::setDead, {arg("dead")})
      .method("ReSet", &Q::ReSet)
      .method("Dirty", &Q::Dirty)
      .method("SetEquipmentLevel", &Q::SetEquipmentLevel, {arg("data")})
      .method("SetEffectRenderQueue", &Q::SetEffectRenderQueue, {arg("playerLevel")})
      .method("LateUpdate", &Q::LateUpdate)
      .staticMethod("GetPosLv", &Q::GetPosLv, {arg("z")})
      .component();
  ClassBuilder<CharacterRenderQueue, Q>(r, "CharacterRenderQueue")
      .field("renderTs", &CharacterRenderQueue::renderTs)
      .method("AddRender", &CharacterRenderQueue::AddRender, {arg("ts")})
      .method("ClearRender", &CharacterRenderQueue::ClearRender)
      .component();

  ClassBuilder<EffectLayerSet, engine::Behaviour>(r, "EffectLayerSet")
      .field("parentObject", &EffectLayerSet::parentObject)
      .field("particleObject", &EffectLayerSet::particleObject)
      .field("canvasObject", &EffectLayerSet::canvasObject)
      .field("addOrder", &EffectLayerSet::addOrder)
      .method("SetParticle", &EffectLayerSet::SetParticle)
      .method("GetParent", &EffectLayerSet::GetParent, {arg("frontObject")})
      .component();

  ClassBuilder<IgnorePauseParticleSystem, engine::Behaviour>(r, "IgnorePauseParticleSystem")
      .field("system", &IgnorePauseParticleSystem::system)
      .field("_preTime", &IgnorePauseParticleSystem::_preTime)
      .field("isSimulate", &IgnorePauseParticleSystem::isSimulate)
      .component();

  using P = ParticleRotationOverLifeTime;
  ClassBuilder<P, engine::Behaviour>(r, "ParticleRotationOverLifeTime")
      .field("ps", &P::ps)
      .field("ratio", &P::ratio)
      .field("lifeX", &P::lifeX)
      .field("lifeY", &P::lifeY)
      .field("lifeZ", &P::lifeZ)
      .field("start", &P::start_)
      .component();

  using H = HurtFlashEffect;
  ClassBuilder<H, engine::Behaviour>(r, "HurtFlashEffect")
      .field("flashCount", &H::flashCount)
      .field("flashColor", &H::flashColor)
      .field("interval", &H::interval)
      .field("fillPhaseProperty", &H::fillPhaseProperty)
      .field("fillColorProperty", &H::fillColorProperty)
      .field("meshRenderer", &H::meshRenderer)
      .staticProperty("DefaultFlashCount", [] { return H::DefaultFlashCount; }, [](int v) { H::DefaultFlashCount = v; })
      .method("Flash", &H::Flash)
      .component();

  ClassBuilder<MotionCurve, engine::Object>(r, "MotionCurve")
      .constructor<>()
      .field("stayCurve", &MotionCurve::stayCurve)
      .field("staySpeedCurve", &MotionCurve::staySpeedCurve)
      .field("yScaleCurve", &MotionCurve::yScaleCurve);
  ClassBuilder<DOTweenAnimCurve, engine::Object>(r, "DOTweenAnimCurve")
      .constructor<>()
      .field("parabolaCurve", &DOTweenAnimCurve::parabolaCurve);
}

}  // namespace orvel
