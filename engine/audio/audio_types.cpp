/*
 * Makes the audio module reachable by name: Resources learns to load three kinds of sound file as
 * clips, and the reflection registry receives one enum and three classes, with strings bound to
 * C++ accessors and methods. registerAudioTypes installs the loaders first and then describes the
 * types; the loaders can also be installed alone. The strings are what scripts and content files
 * refer to, so changing one breaks them, while a renamed C++ method needs a change only here.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/content/resources.h"
#include "engine/meta/builder.h"

namespace engine {

void registerAudioLoaders() {
  // One loader serves all three extensions, so telling the formats apart is left to
  // AudioClip::Load, which gets the path and the caller's `error`.
  auto load = [](const std::filesystem::path& file, std::string* error) -> std::shared_ptr<Object> {
    return AudioClip::Load(file, {}, error);
  };
  for (const char* extension : {".wav", ".ogg", ".flac"}) content::Resources::registerLoader(extension, load);
}

void registerAudioTypes(meta::Registry& r) {
  using meta::arg;
  registerAudioLoaders();

  // The numbers repeat those of the C++ enum by hand, so a value changed there must be changed
  // here too.
  meta::enumeration<AudioRolloffMode>(r, "engine.AudioRolloffMode",
                                      {{"Logarithmic", 0}, {"Linear", 1}, {"Custom", 2}});

  meta::ClassBuilder<AudioClip, Object>(r, "engine.AudioClip")
      .property("length", &AudioClip::length)
      .property("samples", &AudioClip::samples)
      .property("frequency", &AudioClip::frequency)
      .property("channels", &AudioClip::channels)
      .staticMethod(
          "Create",
          [](std::string name, int lengthSamples, int channels, int frequency) {
            return AudioClip::Create(std::move(name), lengthSamples, channels, frequency);
          },
          {arg("name"), arg("lengthSamples"), arg("channels"), arg("frequency")});

  // A member pointer carries no default arguments, so the defaults of PlayOneShot and
  // PlayClipAtPoint are stated again through arg.
  meta::ClassBuilder<AudioSource, Behaviour>(r, "engine.AudioSource")
      .property("clip", &AudioSource::clip, &AudioSource::setClip)
      .property("volume", &AudioSource::volume, &AudioSource::setVolume)
      .property("pitch", &AudioSource::pitch, &AudioSource::setPitch)
      .property("loop", &AudioSource::loop, &AudioSource::setLoop)
      .property("mute", &AudioSource::mute, &AudioSource::setMute)
      .property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::setPlayOnAwake)
      .property("time", &AudioSource::time, &AudioSource::setTime)
      .property("timeSamples", &AudioSource::timeSamples, &AudioSource::setTimeSamples)
      .property("isPlaying", &AudioSource::isPlaying)
      .property("spatialBlend", &AudioSource::spatialBlend, &AudioSource::setSpatialBlend)
      .property("minDistance", &AudioSource::minDistance, &AudioSource::setMinDistance)
      .property("maxDistance", &AudioSource::maxDistance, &AudioSource::setMaxDistance)
      .property("rolloffMode", &AudioSource::rolloffMode, &AudioSource::setRolloffMode)
      .method("Play", &AudioSource::Play)
      .method("PlayDelayed", &AudioSource::PlayDelayed, {arg("delay")})
      .method("Pause", &AudioSource::Pause)
      .method("UnPause", &AudioSource::UnPause)
      .method("Stop", &AudioSource::Stop)
      .method("PlayOneShot", &AudioSource::PlayOneShot, {arg("clip"), arg("volumeScale", 1.0f)})
      .method("SetCustomRolloffCurve", &AudioSource::setCustomRolloffCurve, {arg("points")})
      .staticMethod("PlayClipAtPoint", &AudioSource::PlayClipAtPoint,
                    {arg("clip"), arg("position"), arg("volume", 1.0f)})
      .component();

  meta::ClassBuilder<AudioListener, Behaviour>(r, "engine.AudioListener")
      .staticProperty("volume", &AudioListener::volume, &AudioListener::setVolume)
      .staticProperty("pause", &AudioListener::pause, &AudioListener::setPause)
      .component();
}

}  // namespace engine
