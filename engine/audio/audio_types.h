#pragma once
// The audio module as scripts and content files see it: engine.AudioClip, engine.AudioSource,
// engine.AudioListener and engine.AudioRolloffMode.
namespace engine {

namespace meta {
class Registry;
}

// Registers the audio classes, and the ".wav", ".ogg" and ".flac" loaders of Resources.
// Meant for Registry::addModule, which runs it once.
void registerAudioTypes(meta::Registry& registry);

// The Resources loaders alone; registering them again changes nothing.
void registerAudioLoaders();

}  // namespace engine
