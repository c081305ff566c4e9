/*
 * Describes the audio manager and its two record types to the reflection registry, from which the
 * Lua binding builds its class tables. Each ClassBuilder chain names one class and ties script
 * names to C++ member pointers, so script reads, writes and calls end up at those members. The
 * strings are what scripts depend on: renaming a C++ member only changes the pointer beside the
 * string. Argument lists add the names shown in error messages and the values used when trailing
 * arguments are left out. The records come first, then the singleton base, then the manager built
 * on that base.
 */
#include "audio/register_types.h"

#include <cstdint>
#include <memory>
#include <string>

#include "audio/audio_manager.h"
#include "host/register_types.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

// Argument lists match the C++ parameters by position, so a changed signature needs its list
// changed here too. A script that calls PlayBgm with only the five required arguments gets a null
// callBack, isFade true, fadeTime 0 and linear easing.
void registerAudioManagerTypes(engine::meta::Registry& r) {
  using M = AudioManager;
  using Info = AudioManager::AudioInfo;
  using Fade = AudioManager::AudioFadeInfo;
  // Default arguments are not part of a member pointer's type, so the defaults have to be spelled
  // out in the lists below.
  constexpr engine::Ease kLinear = engine::Ease::Linear;

  // The dot in the name places the script table inside the AudioManager table. "co" is given a
  // getter and no setter, so a script can read the id but an assignment is refused as read-only.
  ClassBuilder<Info>(r, "AudioManager.AudioInfo")
      .field("audioSource", &Info::audioSource)
      .field("callBack", &Info::callBack)
      .field("volume", &Info::volume)
      .field("weight", &Info::weight)
      // The routine by its id; 0 when the play does not end by itself.
      .property("co", [](Info& i) { return static_cast<int64_t>(i.co.id); });

  ClassBuilder<Fade>(r, "AudioManager.AudioFadeInfo")
      .field("audioSource", &Fade::audioSource)
      .field("complete", &Fade::complete)
      .field("passTime", &Fade::passTime)
      .field("fadeTime", &Fade::fadeTime)
      .field("from", &Fade::from)
      .field("to", &Fade::to);

  // The base has to be known to the registry before the next chain names it, because member lookup
  // walks from a class to its base.
  registerMonoSingleton<M>(r, "AudioManager");
  // Static entries are reached on the class table itself, as in AudioManager.BgmVolume, while
  // fields and methods need an object such as AudioManager.Instance. The volume and mute
  // properties go through their setter functions; the default values beside them are bare static
  // fields, so writing one runs no setter.
  ClassBuilder<M, MonoSingleton<M>>(r, "AudioManager")
      .staticProperty("Instance", singletonInstance<M>())
      .staticField("soundSpeed", &M::soundSpeed)
      .staticField("defaultBgmVolume", &M::defaultBgmVolume)
      .staticField("defaultSeVolume", &M::defaultSeVolume)
      .staticField("defaultVoiceVolume", &M::defaultVoiceVolume)
      .staticField("defaultBgmMute", &M::defaultBgmMute)
      .staticField("defaultSeMute", &M::defaultSeMute)
      .staticField("defaultVoiceMute", &M::defaultVoiceMute)
      .staticField("bgmVolumeChanged", &M::bgmVolumeChanged)
      .staticField("seVolumeChanged", &M::seVolumeChanged)
      .staticField("voiceVolumeChanged", &M::voiceVolumeChanged)
      .staticField("bgmMuteChanged", &M::bgmMuteChanged)
      .staticField("seMuteChanged", &M::seMuteChanged)
      .staticField("voiceMuteChanged", &M::voiceMuteChanged)
      .staticField("audioRoot", &M::audioRoot)
      .staticProperty("BgmVolume", &M::BgmVolume, &M::setBgmVolume)
      .staticProperty("SeVolume", &M::SeVolume, &M::setSeVolume)
      .staticProperty("VoiceVolume", &M::VoiceVolume, &M::setVoiceVolume)
      .staticProperty("BgmMute", &M::BgmMute, &M::setBgmMute)
      .staticProperty("SeMute", &M::SeMute, &M::setSeMute)
      .staticProperty("VoiceMute", &M::VoiceMute, &M::setVoiceMute)
      .field("audioBgm", &M::audioBgm)
      .field("audioSe", &M::audioSe)
      .field("audioVoice", &M::audioVoice)
      .field("fadeAudios", &M::fadeAudios)
      .field("activeAudioSource", &M::activeAudioSource)
      .field("freeAudioSource", &M::freeAudioSource)
      .field("bgm_Weight", &M::bgm_Weight)
      .field("se_Weight", &M::se_Weight)
      .field("voice_Weight", &M::voice_Weight)
      .field("weightChangeTime", &M::weightChangeTime)
      .field("curBgmWeightRadio", &M::curBgmWeightRadio)
      .field("curSeWeightRadio", &M::curSeWeightRadio)
      .field("curVoiceWeightRadio", &M::curVoiceWeightRadio)
      .field("toBgmWeightRadio", &M::toBgmWeightRadio)
      .field("toSeWeightRadio", &M::toSeWeightRadio)
      .field("toVoiceWeightRadio", &M::toVoiceWeightRadio)
      .field("curBgmWeightLeftTime", &M::curBgmWeightLeftTime)
      .field("curSeWeightLeftTime", &M::curSeWeightLeftTime)
      .field("curVoiceWeightLeftTime", &M::curVoiceWeightLeftTime)
      .field("bgmTrack", &M::bgmTrack)
      .field("seTrack", &M::seTrack)
      .field("voiceTrack", &M::voiceTrack)
      .method("PlayBgm", &M::PlayBgm,
              {arg("isContinue"), arg("key"), arg("clip"), arg("volume"), arg("loopTime"), arg("callBack", nullptr),
               arg("isFade", true), arg("fadeTime", 0.0f), arg("ease", kLinear)})
      .method("StopBgmWithTrack", &M::StopBgmWithTrack,
              {arg("track"), arg("fadeTime", 0.0f), arg("ease", kLinear)})
      .method("PauseBgm", &M::PauseBgm, {arg("track")})
      .method("ResumeBgm", &M::ResumeBgm, {arg("track")})
      .method("StopAllBgm", &M::StopAllBgm)
      .method("StopBgm", &M::StopBgm,
              {arg("key"), arg("isCallBack", false), arg("fadeTime", 0.0f), arg("ease", kLinear)})
      .method("PlaySe", &M::PlaySe,
              {arg("key"), arg("audioClip"), arg("volume"), arg("loopTime"), arg("callBack", nullptr),
               arg("obj", nullptr), arg("isFade", true), arg("fadeTime", 0.0f), arg("ease", kLinear),
               arg("delayTime", 0.0f)})
      .method("StopSe", &M::StopSe, {arg("key")})
      .method("StopAllSE", &M::StopAllSE)
      .method("PlayVoice", &M::PlayVoice,
              {arg("key"), arg("audioClip"), arg("volume"), arg("loopTime"), arg("callBack", nullptr),
               arg("obj", nullptr), arg("isFade", true), arg("fadeTime", 0.0f), arg("ease", kLinear),
               arg("haveVoice", false)})
      .method("StopVoice", &M::StopVoice, {arg("key")})
      .method("StopAllVoice", &M::StopAllVoice)
      .method("Clear", &M::Clear)
      .method("ClearWithOutBgm", &M::ClearWithOutBgm)
      .component();
}

}  // namespace orvel
