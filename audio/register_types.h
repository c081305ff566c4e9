#pragma once
#include "engine/meta/builder.h"

namespace orvel {

// The audio channels as scripts see them: AudioManager, AudioManager.AudioInfo,
// AudioManager.AudioFadeInfo and MonoSingleton_AudioManager. Needs the engine's audio and tween
// modules (engine.AudioSource, engine.AudioClip, engine.Ease) registered first.
void registerAudioManagerTypes(engine::meta::Registry& registry);

}  // namespace orvel
