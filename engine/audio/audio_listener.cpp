/*
 * Holds the process-wide master gain and pause flag, which the mixer reads each frame, and enters
 * each listener in the mixer's list while it is enabled.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_mixer.h"

namespace engine {

namespace {
float g_volume = 1;
bool g_pause = false;
}  // namespace

float AudioListener::volume() { return g_volume; }
// NaN fails the comparison and becomes 0.
void AudioListener::setVolume(float volume) { g_volume = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f; }
bool AudioListener::pause() { return g_pause; }
void AudioListener::setPause(bool pause) { g_pause = pause; }

void AudioListener::onEnable() { Audio::mix().addListener(this); }

void AudioListener::onDisable() {
  // existing() avoids building a mixer just to leave it.
  if (AudioMixer* mixer = Audio::existing()) mixer->removeListener(this);
}

}  // namespace engine
