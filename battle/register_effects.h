#pragma once
#include "engine/meta/class.h"

namespace orvel {

// MyEffect, EffectRenderQueue, CharacterRenderQueue, EffectLayerSet, IgnorePauseParticleSystem,
// ParticleRotationOverLifeTime, HurtFlashEffect and the curve assets MotionCurve and
// DOTweenAnimCurve.
void registerEffectTypes(engine::meta::Registry& registry);

}  // namespace orvel
