#pragma once
// AudioManager: the game's three channels of sound, music (BGM), sound effects (SE) and voice,
// each a map from a script-chosen key to the sound playing under it.
//
// Every channel has a user volume and a mute switch held class-wide; writing one raises the
// channel's change handler, which the manager hooks when it wakes. On top of that the channels
// duck against each other: whenever a channel's contents change, the highest-priority channel
// holding a sound (voice over effects over music) sets the reference weight, and every sound's
// weight glides to its channel's new ratio over `weightChangeTime`.
//
// Sources under the shared "AudioRoot" are pooled (an active and a free list); sources placed
// under a scene object live in that object's "audio" child and are reused from there once
// inactive. Sources are never destroyed by the manager.
//
// Main thread only. Callbacks run synchronously inside the operation, fade or repeat end that
// causes them, and may start or stop other sounds.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"
#include "host/singletons.h"

namespace orvel {

class AudioManager : public MonoSingleton<AudioManager> {
 public:
  using BoolHandler = std::function<void(bool)>;
  using FloatHandler = std::function<void(float)>;
  using CompleteHandler = std::function<void()>;

  // One playing sound.
  struct AudioInfo {
    engine::Ref<engine::AudioSource> audioSource;
    BoolHandler callBack;
    float volume = 0;  // the play's own volume
    float weight = 0;  // its current ducking weight
    engine::RoutineHandle co;  // ends a repeated play; zero when there is none
    // A voice that must be heard: the voice volume counts only when above 0, and the voice
    // mute does not reach it. Kept so that glides and setting changes honour it too.
    bool haveVoice = false;
  };

  // One running volume fade.
  struct AudioFadeInfo {
    engine::Ref<engine::AudioSource> audioSource;
    CompleteHandler complete;
    float passTime = 0;
    float fadeTime = 0;
    float from = 0;
    float to = 0;
  };

  using Channel = std::map<std::string, std::shared_ptr<AudioInfo>>;

  // ---- class-wide settings ----
  static inline float soundSpeed = 1;  // pitch of sound effects when they start
  static inline float defaultBgmVolume = 1;
  static inline float defaultSeVolume = 1;
  static inline float defaultVoiceVolume = 1;
  static inline bool defaultBgmMute = false;
  static inline bool defaultSeMute = false;
  static inline bool defaultVoiceMute = false;
  static inline FloatHandler bgmVolumeChanged;
  static inline FloatHandler seVolumeChanged;
  static inline FloatHandler voiceVolumeChanged;
  static inline BoolHandler bgmMuteChanged;
  static inline BoolHandler seMuteChanged;
  static inline BoolHandler voiceMuteChanged;
  static inline engine::Ref<engine::SceneObject> audioRoot;  // parent of the pooled sources

  // Channel settings: a write stores the value, then raises the change handler with it (also
  // when the value did not change).
  static float BgmVolume() { return defaultBgmVolume; }
  static void setBgmVolume(float volume);
  static float SeVolume() { return defaultSeVolume; }
  static void setSeVolume(float volume);
  static float VoiceVolume() { return defaultVoiceVolume; }
  static void setVoiceVolume(float volume);
  static bool BgmMute() { return defaultBgmMute; }
  static void setBgmMute(bool mute);
  static bool SeMute() { return defaultSeMute; }
  static void setSeMute(bool mute);
  static bool VoiceMute() { return defaultVoiceMute; }
  static void setVoiceMute(bool mute);

  // ---- per manager ----
  Channel audioBgm;
  Channel audioSe;
  Channel audioVoice;
  std::vector<AudioFadeInfo> fadeAudios;  // in start order
  std::vector<engine::Ref<engine::AudioSource>> activeAudioSource;
  std::vector<engine::Ref<engine::AudioSource>> freeAudioSource;  // taken from the end
  float bgm_Weight = 50;
  float se_Weight = 80;
  float voice_Weight = 100;
  float weightChangeTime = 0.5f;
  float curBgmWeightRadio = 1;
  float curSeWeightRadio = 1;
  float curVoiceWeightRadio = 1;
  float toBgmWeightRadio = 1;
  float toSeWeightRadio = 1;
  float toVoiceWeightRadio = 1;
  float curBgmWeightLeftTime = 0;
  float curSeWeightLeftTime = 0;
  float curVoiceWeightLeftTime = 0;
  int32_t bgmTrack = 1;  // slots the scripts keep here; the manager does not read them
  int32_t seTrack = 1;
  int32_t voiceTrack = 1;

  // loopTime: -1 loops endlessly; 2 or more loops and ends the play after loopTime clip lengths;
  // 1 plays once and ends the play after one clip length; anything else plays once and leaves
  // the entry until it is stopped or replaced.
  // callBack(true): nothing played (no clip) or a music play ended by its repeat count;
  // callBack(false): replaced under the same key, stopped, or an effect or voice ended by its
  // repeat count.
  // `ease` is accepted for the scripts' sake; every fade is linear.
  void PlayBgm(bool isContinue, const std::string& key, std::shared_ptr<engine::AudioClip> clip, float volume,
               int32_t loopTime, BoolHandler callBack = {}, bool isFade = true, float fadeTime = 0,
               engine::Ease ease = engine::Ease::Linear);
  void StopBgmWithTrack(int32_t track, float fadeTime = 0, engine::Ease ease = engine::Ease::Linear);
  void PauseBgm(int32_t track);
  void ResumeBgm(int32_t track);
  void StopAllBgm();
  void StopBgm(const std::string& key, bool isCallBack = false, float fadeTime = 0,
               engine::Ease ease = engine::Ease::Linear);

  void PlaySe(const std::string& key, std::shared_ptr<engine::AudioClip> audioClip, float volume, int32_t loopTime,
              BoolHandler callBack = {}, engine::SceneObject* obj = nullptr, bool isFade = true, float fadeTime = 0,
              engine::Ease ease = engine::Ease::Linear, float delayTime = 0);
  void StopSe(const std::string& key);
  void StopAllSE();

  void PlayVoice(const std::string& key, std::shared_ptr<engine::AudioClip> audioClip, float volume,
                 int32_t loopTime, BoolHandler callBack = {}, engine::SceneObject* obj = nullptr, bool isFade = true,
                 float fadeTime = 0, engine::Ease ease = engine::Ease::Linear, bool haveVoice = false);
  void StopVoice(const std::string& key);
  void StopAllVoice();

  // soundSpeed back to 1, then every music entry stopped.
  void Clear();
  // Stops every effect and voice, then forgets both pools (the sources stay where they are).
  void ClearWithOutBgm();

  // ---- building blocks ----
  // A source: from the audio root's pool when `root` is null, else from root's "audio" child.
  engine::AudioSource* CreateSoundObj(engine::SceneObject* root);
  std::shared_ptr<AudioInfo> CreateBgmSoundObj(bool loop);
  std::shared_ptr<AudioInfo> CreateSeSoundObj(engine::SceneObject* obj, bool loop);
  std::shared_ptr<AudioInfo> CreateVoiceSoundObj(engine::SceneObject* obj, bool loop);
  // Returns the sound's source to its pool and, when the source was alive, calls the sound's
  // callback with `isCallBack`.
  void FreeSoundInfo(const std::shared_ptr<AudioInfo>& info, bool isCallBack);
  void FreeSoundSource(engine::AudioSource* source);
  void FadeAudio(engine::AudioSource* source, float to, float time, CompleteHandler complete);
  void SetAudioWeight();

  // Channel setting handlers: they drop entries whose source is gone.
  void OnBgmVolumeChanged(float volume);
  void OnSeVolumeChanged(float volume);
  void OnVoiceVolumeChanged(float volume);
  void OnBgmMuteChanged(bool mute);
  void OnSeMuteChanged(bool mute);
  void OnVoiceMuteChanged(bool mute);

  void OnAwake() override;
  void update() override;
  std::string typeName() const override { return "AudioManager"; }

 private:
  enum class Kind { Bgm, Se, Voice };

  Channel& channelOf(Kind kind);
  std::shared_ptr<AudioInfo> startBgm(const std::string& key, const std::shared_ptr<engine::AudioClip>& clip,
                                      float volume, int32_t loopTime, BoolHandler callBack, double startFraction);
  void playEffect(Kind kind, const std::string& key, const std::shared_ptr<engine::AudioClip>& clip, float volume,
                  int32_t loopTime, BoolHandler callBack, engine::SceneObject* obj, bool isFade, float fadeTime,
                  float delayTime, bool haveVoice);
  std::shared_ptr<AudioInfo> startEffect(Kind kind, const std::string& key,
                                         const std::shared_ptr<engine::AudioClip>& clip, float volume,
                                         int32_t loopTime, BoolHandler callBack, engine::SceneObject* obj,
                                         float delayTime, bool haveVoice, float& startVolume);
  void stopEffect(Kind kind, const std::string& key);
  void stopAll(Kind kind);
  void releaseSource(engine::AudioSource& source);
  void removeFades(const engine::AudioSource* source);
  bool fading(const engine::AudioSource* source) const;
  void stopRoutine(engine::RoutineHandle& handle);
  void updateFades(float dt);
  void glide(Channel& channel, float& cur, float to, float& leftTime, float channelVolume, bool skipFading,
             float dt);
  void applyChannelVolume(Kind kind, float volume);
  void applyChannelMute(Kind kind, bool mute);
  engine::Routine endBgmAfter(std::string key, float seconds);
  engine::Routine endEffectAfter(Kind kind, std::string key, float seconds);
  static engine::SceneObject* ensureAudioRoot();
};

}  // namespace orvel
