/*
 * Plays sounds in three keyed channels on recycled sources. A play takes a source from
 * CreateSoundObj, enters its channel's map, has SetAudioWeight recompute the ducking and then
 * starts; a stopped sound leaves the map first and is released afterwards. Each frame update()
 * advances the fades, whose completions may release or start sounds, and then glides the weights
 * toward their ratios. Repeat ends are routines that stop a play by key, so such a routine has to
 * be cancelled when its play is replaced or stopped.
 */
#include "audio/audio_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace orvel {

using engine::AudioClip;
using engine::AudioSource;
using engine::SceneObject;

namespace {

// A handler that runs what was there before, then `own`: every manager that wakes adds its own.
template <class A, class F>
std::function<void(A)> chained(std::function<void(A)> previous, F own) {
  // Calling an empty std::function throws, so with nothing hooked yet `own` is returned as it is.
  // Later additions nest, and the handlers run in the order they were added.
  if (!previous) return own;
  return [previous = std::move(previous), own = std::move(own)](A value) {
    previous(value);
    own(value);
  };
}

// How far into its clip a source has played, 0 to 1.
double playedFraction(const AudioSource& source) {
  const auto& clip = source.clip();
  // A clip with no samples would divide by zero. Otherwise 22050 samples played of 88200 give
  // 0.25.
  if (!clip || clip->samples() <= 0) return 0;
  return static_cast<double>(source.timeSamples()) / clip->samples();
}

// 1 does not loop but still gets a repeat-end routine; 0 and values below -1 get neither.
bool loops(int32_t loopTime) { return loopTime == -1 || loopTime > 1; }

// The level of a sound outside fades.
float levelOf(const AudioManager::AudioInfo& info, float channelVolume) {
  // With haveVoice a channel volume of 0 counts as 1: volume 0.8 at weight 1 plays at 0.8, not 0.
  // At a channel volume of 0.5 the setting applies and gives 0.4.
  const float channel = info.haveVoice && !(channelVolume > 0) ? 1.0f : channelVolume;
  return info.volume * info.weight * channel;
}

template <class V>
void raise(const std::function<void(V)>& handler, V value) {
  // A copy: the handler may replace itself while it runs.
  if (auto h = handler) h(value);
}

}  // namespace

// ---- channel settings ----

void AudioManager::setBgmVolume(float volume) {
  // Stored before the handlers run, so that one reading BgmVolume() sees the new value; the other
  // setters keep this order too.
  defaultBgmVolume = volume;
  raise(bgmVolumeChanged, volume);
}
void AudioManager::setSeVolume(float volume) {
  defaultSeVolume = volume;
  raise(seVolumeChanged, volume);
}
void AudioManager::setVoiceVolume(float volume) {
  defaultVoiceVolume = volume;
  raise(voiceVolumeChanged, volume);
}
void AudioManager::setBgmMute(bool mute) {
  defaultBgmMute = mute;
  raise(bgmMuteChanged, mute);
}
void AudioManager::setSeMute(bool mute) {
  defaultSeMute = mute;
  raise(seMuteChanged, mute);
}
void AudioManager::setVoiceMute(bool mute) {
  defaultVoiceMute = mute;
  raise(voiceMuteChanged, mute);
}

// ---- lifecycle ----

SceneObject* AudioManager::ensureAudioRoot() {
  // Also after the root was destroyed behind the manager's back: pooled sources need a parent.
  if (!audioRoot) {
    SceneObject* root = SceneObject::Create("AudioRoot");
    engine::World::current().DontDestroyOnLoad(root);
    audioRoot = root;
  }
  return audioRoot.get();
}

void AudioManager::OnAwake() {
  ensureAudioRoot();
  // The class-wide handlers outlive this manager: each one checks that it is still there.
  engine::Ref<AudioManager> self(this);
  bgmVolumeChanged = chained(std::move(bgmVolumeChanged), [self](float v) {
    if (AudioManager* m = self.get()) m->OnBgmVolumeChanged(v);
  });
  seVolumeChanged = chained(std::move(seVolumeChanged), [self](float v) {
    if (AudioManager* m = self.get()) m->OnSeVolumeChanged(v);
  });
  voiceVolumeChanged = chained(std::move(voiceVolumeChanged), [self](float v) {
    if (AudioManager* m = self.get()) m->OnVoiceVolumeChanged(v);
  });
  bgmMuteChanged = chained(std::move(bgmMuteChanged), [self](bool v) {
    if (AudioManager* m = self.get()) m->OnBgmMuteChanged(v);
  });
  seMuteChanged = chained(std::move(seMuteChanged), [self](bool v) {
    if (AudioManager* m = self.get()) m->OnSeMuteChanged(v);
  });
  voiceMuteChanged = chained(std::move(voiceMuteChanged), [self](bool v) {
    if (AudioManager* m = self.get()) m->OnVoiceMuteChanged(v);
  });
}

AudioManager::Channel& AudioManager::channelOf(Kind kind) {
  switch (kind) {
    case Kind::Bgm: return audioBgm;
    case Kind::Se: return audioSe;
    case Kind::Voice: break;
  }
  return audioVoice;
}

// ---- sources ----

AudioSource* AudioManager::CreateSoundObj(SceneObject* root) {
  SceneObject* pool = ensureAudioRoot();
  SceneObject* holder = pool;
  if (root) {
    if (engine::Transform* child = root->transform()->Find("audio")) {
      holder = child->sceneObject();
    } else {
      holder = SceneObject::Create("audio");
      holder->transform()->SetParent(root->transform(), false);
    }
  }
  if (holder != pool) {
    // Sources of a scene object have no free list: being switched off marks one as free, and
    // releaseSource switches it off.
    for (AudioSource* source : holder->getComponentsInChildren<AudioSource>(true)) {
      if (!source->sceneObject()->activeSelf()) {
        source->sceneObject()->SetActive(true);
        return source;
      }
    }
  } else {
    // Popped before the null test, so dead references drain out. With three entries of which the
    // last was destroyed, the second is handed out and the first stays.
    while (!freeAudioSource.empty()) {
      AudioSource* source = freeAudioSource.back().get();
      freeAudioSource.pop_back();
      if (!source) continue;  // destroyed while it waited
      source->sceneObject()->SetActive(true);
      activeAudioSource.emplace_back(source);
      return source;
    }
  }
  SceneObject* object = SceneObject::Create();
  object->transform()->SetParent(holder->transform(), false);
  auto* source = object->addComponent<AudioSource>();
  source->setPlayOnAwake(false);  // it plays when a channel says so, not when reactivated
  if (holder == pool) activeAudioSource.emplace_back(source);
  return source;
}

namespace {
// The channel volume is a first value; startBgm and startEffect replace it with one that includes
// the play's volume and ducking weight.
std::shared_ptr<AudioManager::AudioInfo> wrap(AudioSource* source, float channelVolume, bool loop) {
  source->setVolume(channelVolume);
  source->setLoop(loop);
  source->setRolloffMode(engine::AudioRolloffMode::Linear);
  auto info = std::make_shared<AudioManager::AudioInfo>();
  info->audioSource = source;
  return info;
}
}  // namespace

std::shared_ptr<AudioManager::AudioInfo> AudioManager::CreateBgmSoundObj(bool loop) {
  return wrap(CreateSoundObj(nullptr), BgmVolume(), loop);
}

std::shared_ptr<AudioManager::AudioInfo> AudioManager::CreateSeSoundObj(SceneObject* obj, bool loop) {
  return wrap(CreateSoundObj(obj), SeVolume(), loop);
}

std::shared_ptr<AudioManager::AudioInfo> AudioManager::CreateVoiceSoundObj(SceneObject* obj, bool loop) {
  return wrap(CreateSoundObj(obj), VoiceVolume(), loop);
}

// The parent decides how a source becomes reusable: under the audio root it moves to the free
// list, elsewhere switching it off is enough for CreateSoundObj to find it.
void AudioManager::releaseSource(AudioSource& source) {
  if (audioRoot && source.transform()->parent() == audioRoot->transform()) {
    std::erase_if(activeAudioSource, [&](const engine::Ref<AudioSource>& r) { return r.get() == &source; });
    // Listed twice, after a repeated release, a source would be handed to two sounds at once.
    const bool listed = std::any_of(freeAudioSource.begin(), freeAudioSource.end(),
                                    [&](const engine::Ref<AudioSource>& r) { return r.get() == &source; });
    if (!listed) freeAudioSource.emplace_back(&source);
  }
  source.Stop();
  source.sceneObject()->SetActive(false);
  source.setClip(nullptr);
  // A fade left behind would go on changing the volume of the next sound to use this source.
  removeFades(&source);
}

void AudioManager::removeFades(const AudioSource* source) {
  // Backwards, so that an erase shifts just the entries already visited. The completions of
  // removed fades are not called.
  for (size_t i = fadeAudios.size(); i-- > 0;) {
    if (fadeAudios[i].audioSource.get() == source) fadeAudios.erase(fadeAudios.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

bool AudioManager::fading(const AudioSource* source) const {
  return std::any_of(fadeAudios.begin(), fadeAudios.end(),
                     [&](const AudioFadeInfo& f) { return f.audioSource.get() == source; });
}

void AudioManager::stopRoutine(engine::RoutineHandle& handle) {
  if (handle) StopRoutine(handle);
  handle = {};
}

// `isCallBack` is the value handed to the callback, not a switch for calling it. The fields are
// emptied before the release, so a second call for the same info stops at the null source.
void AudioManager::FreeSoundInfo(const std::shared_ptr<AudioInfo>& info, bool isCallBack) {
  if (!info) return;
  const std::shared_ptr<AudioInfo> hold = info;  // the caller's copy may sit in a map the callback edits
  AudioSource* source = hold->audioSource.get();
  BoolHandler callBack = std::move(hold->callBack);
  hold->callBack = nullptr;
  hold->audioSource = nullptr;
  // Also for a source that is gone: a repeat end left running would stop a later play of the key.
  stopRoutine(hold->co);
  if (!source) return;
  releaseSource(*source);
  // Last, with the source back in its pool: the callback may start a sound that takes it.
  if (callBack) callBack(isCallBack);
}

void AudioManager::FreeSoundSource(AudioSource* source) {
  if (source) releaseSource(*source);
}

// Queues a fade from the present volume; even with time 0 the volume changes in updateFades, not
// here. With a null source `complete` is dropped uncalled, so a caller relying on it has to check
// first, as StopBgm does.
void AudioManager::FadeAudio(AudioSource* source, float to, float time, CompleteHandler complete) {
  if (!source) return;
  if (std::isnan(time)) time = 0;  // a fade that could never finish would hold its sound for good
  fadeAudios.push_back(AudioFadeInfo{source, std::move(complete), 0, time, source->volume(), to});
}

// ---- ducking ----

void AudioManager::SetAudioWeight() {
  // An entry counts by being in the map, even if its source is gone. With the default weights a
  // voice puts music at 50/100 = 0.5 and effects at 0.8; effects without a voice put music at
  // 50/80 = 0.625; music alone gets 1. A reference of 0 or less leaves the ratios as they were.
  const float reference = !audioVoice.empty() ? voice_Weight : !audioSe.empty() ? se_Weight : bgm_Weight;
  if (reference > 0) {
    toBgmWeightRadio = bgm_Weight / reference;
    toSeWeightRadio = se_Weight / reference;
    toVoiceWeightRadio = voice_Weight / reference;
  }
  // Restarted by each call, so a change in mid-glide gets the full weightChangeTime for the
  // remaining distance.
  curBgmWeightLeftTime = weightChangeTime;
  curSeWeightLeftTime = weightChangeTime;
  curVoiceWeightLeftTime = weightChangeTime;
}

// Fades go first: their completions may start or stop sounds and change the ratios, which the
// glides then read.
void AudioManager::update() {
  const float dt = engine::Time::deltaTime();
  updateFades(dt);
  glide(audioBgm, curBgmWeightRadio, toBgmWeightRadio, curBgmWeightLeftTime, BgmVolume(), true, dt);
  glide(audioSe, curSeWeightRadio, toSeWeightRadio, curSeWeightLeftTime, SeVolume(), false, dt);
  glide(audioVoice, curVoiceWeightRadio, toVoiceWeightRadio, curVoiceWeightLeftTime, VoiceVolume(), false, dt);
}

// The first pass runs no callbacks, so it can iterate the vector directly; the second ends
// finished fades one by one. A 2 s fade from 0 to 0.8 stands at 0.2 after 0.5 s.
void AudioManager::updateFades(float dt) {
  for (AudioFadeInfo& fade : fadeAudios) {
    // The cap keeps the last step from overshooting `to`, and makes a fade of zero or negative
    // length finish at once.
    fade.passTime = std::min(fade.passTime + dt, fade.fadeTime);
    AudioSource* source = fade.audioSource.get();
    if (!source) continue;  // gone with its object; the fade still ends and completes
    source->setVolume(fade.fadeTime > 0 ? fade.from + fade.passTime / fade.fadeTime * (fade.to - fade.from)
                                        : fade.to);
  }
  while (true) {
    // Searched afresh after each completion, because a handler may add or remove fades and
    // invalidate iterators. For the same reason the entry is erased before its handler runs.
    auto done = std::find_if(fadeAudios.begin(), fadeAudios.end(),
                             [](const AudioFadeInfo& f) { return f.passTime >= f.fadeTime; });
    if (done == fadeAudios.end()) break;
    CompleteHandler complete = std::move(done->complete);
    // A zero-length fade started by an earlier completion in this loop lands here too.
    if (AudioSource* source = done->audioSource.get()) source->setVolume(done->to);
    fadeAudios.erase(done);
    if (complete) complete();
  }
}

// Each entry moves from its own weight, since sounds started in mid-glide already stand at the
// target. With 0.5 s left and dt 0.1, k is 0.2 and a weight of 1 bound for 0.5 becomes 0.9; next,
// with 0.4 s left, k is 0.25 and it reaches 0.8.
void AudioManager::glide(Channel& channel, float& cur, float to, float& leftTime, float channelVolume,
                         bool skipFading, float dt) {
  // Also while the glide time runs with the ratio already there: a sound started while the
  // target briefly stood elsewhere still has to reach it.
  if (cur == to && !(leftTime > 0)) return;
  // Spread over the time left, this is a straight line that lands exactly on `to`.
  const float k = leftTime > 0 ? std::min(dt / leftTime, 1.0f) : 1.0f;
  for (auto& entry : channel) {
    AudioInfo* info = entry.second.get();
    if (!info) continue;
    info->weight = k >= 1 ? to : info->weight + k * (to - info->weight);
    AudioSource* source = info->audioSource.get();
    // Fading music keeps the volume its fade sets, but its weight has moved on above, so it is
    // current once the fade is over.
    if (!source || (skipFading && fading(source))) continue;
    source->setVolume(levelOf(*info, channelVolume));
  }
  leftTime = std::max(leftTime - dt, 0.0f);
  // At k = 1 the target is copied, not computed, so rounding cannot keep `cur` from equalling
  // `to`, which the early return tests.
  cur = k >= 1 ? to : cur + k * (to - cur);
}

// ---- channel setting handlers ----

void AudioManager::applyChannelVolume(Kind kind, float volume) {
  Channel& channel = channelOf(kind);
  // Entries may be erased on the way, so the loop goes over a copy of the keys and looks each one
  // up again.
  std::vector<std::string> keys;
  keys.reserve(channel.size());
  for (const auto& entry : channel) keys.push_back(entry.first);
  bool dropped = false;
  for (const std::string& key : keys) {
    auto it = channel.find(key);
    if (it == channel.end()) continue;
    std::shared_ptr<AudioInfo> info = it->second;
    AudioSource* source = info ? info->audioSource.get() : nullptr;
    if (!source) {
      channel.erase(it);
      FreeSoundInfo(info, false);  // only clears it (and ends its repeat wait)
      dropped = true;
      continue;
    }
    source->setVolume(levelOf(*info, volume));
  }
  // A dropped entry may have been the last in its channel, which changes the ducking of the
  // others. One call covers all that were dropped.
  if (dropped) SetAudioWeight();
}

void AudioManager::applyChannelMute(Kind kind, bool mute) {
  Channel& channel = channelOf(kind);
  std::vector<std::string> keys;
  keys.reserve(channel.size());
  for (const auto& entry : channel) keys.push_back(entry.first);
  bool dropped = false;
  for (const std::string& key : keys) {
    auto it = channel.find(key);
    if (it == channel.end()) continue;
    std::shared_ptr<AudioInfo> info = it->second;
    AudioSource* source = info ? info->audioSource.get() : nullptr;
    if (!source) {
      channel.erase(it);
      FreeSoundInfo(info, false);
      dropped = true;
      continue;
    }
    // A haveVoice sound gets false here even when the channel is muted.
    source->setMute(mute && !info->haveVoice);
  }
  if (dropped) SetAudioWeight();
}

void AudioManager::OnBgmVolumeChanged(float volume) { applyChannelVolume(Kind::Bgm, volume); }
void AudioManager::OnSeVolumeChanged(float volume) { applyChannelVolume(Kind::Se, volume); }
void AudioManager::OnVoiceVolumeChanged(float volume) { applyChannelVolume(Kind::Voice, volume); }
void AudioManager::OnBgmMuteChanged(bool mute) { applyChannelMute(Kind::Bgm, mute); }
void AudioManager::OnSeMuteChanged(bool mute) { applyChannelMute(Kind::Se, mute); }
void AudioManager::OnVoiceMuteChanged(bool mute) { applyChannelMute(Kind::Voice, mute); }

// ---- music ----

engine::Routine AudioManager::endBgmAfter(std::string key, float seconds) {
  // The key is a copy because the coroutine outlives the call that started it. It stops whatever
  // plays under that key when the wait ends, so a replaced play must have its wait cancelled.
  co_await engine::WaitForSeconds{seconds};
  StopBgm(key, true, 0);
}

// Overwrites an entry under the key without releasing it: PlayBgm has already stopped or freed the
// old play, and has checked the clip.
std::shared_ptr<AudioManager::AudioInfo> AudioManager::startBgm(const std::string& key,
                                                                const std::shared_ptr<AudioClip>& clip, float volume,
                                                                int32_t loopTime, BoolHandler callBack,
                                                                double startFraction) {
  std::shared_ptr<AudioInfo> info = CreateBgmSoundObj(loops(loopTime));
  AudioSource* source = info->audioSource.get();
  // A fraction carries over between clips of different length: 0.25 of a clip with 44100 samples
  // is sample 11025.
  const int startSample = static_cast<int>(startFraction * clip->samples());
  audioBgm.insert_or_assign(key, info);
  // After the insert, so that the new entry counts, and before the ratio is read: the sound starts
  // at its target weight instead of gliding there.
  SetAudioWeight();
  info->callBack = std::move(callBack);
  info->volume = volume;
  info->weight = toBgmWeightRadio;
  info->co = {};
  source->setVolume(volume * toBgmWeightRadio * BgmVolume());
  source->setMute(BgmMute());
  source->setClip(clip);
  source->setTimeSamples(startSample);
  source->setPitch(1);
  source->Play();
  // Three repeats of a 20 s clip wait 60 s; -1 and 0 start no wait.
  if (loopTime > 0) info->co = StartRoutine(endBgmAfter(key, static_cast<float>(loopTime) * clip->length()));
  return info;
}

void AudioManager::PlayBgm(bool isContinue, const std::string& key, std::shared_ptr<AudioClip> clip, float volume,
                           int32_t loopTime, BoolHandler callBack, bool isFade, float fadeTime, engine::Ease) {
  // Without a live clip nothing else changes: music already under the key plays on.
  if (!clip || !clip->alive()) {
    if (callBack) callBack(true);
    return;
  }
  auto it = audioBgm.find(key);
  const bool present = it != audioBgm.end();
  const std::shared_ptr<AudioInfo> old = present ? it->second : nullptr;
  AudioSource* previous = old ? old->audioSource.get() : nullptr;
  // Read before the old play is stopped, since releasing its source takes the clip away.
  const double fraction = isContinue && previous ? playedFraction(*previous) : 0.0;

  if (isFade) {
    if (present) StopBgm(key, false, fadeTime);  // fades out and is released when the fade ends
    std::shared_ptr<AudioInfo> info = startBgm(key, clip, volume, loopTime, std::move(callBack), fraction);
    AudioSource* source = info->audioSource.get();
    // Up to the level the play starts at, ducking included, so that a fade-in over a voice stays ducked.
    const float target = info->volume * info->weight * BgmVolume();
    // FadeAudio starts from the current volume, and startBgm has already set the full level. With
    // fadeTime 0 the music stays at 0 until updateFades sets the target.
    source->setVolume(0);
    FadeAudio(source, target, fadeTime, nullptr);
    return;
  }

  // The replaced play hears of it once the new one is in place, so that its callback may
  // start or stop music under this key.
  BoolHandler replaced;
  if (old) {
    // Taken away so that FreeSoundInfo cannot run it too early. If the source is gone the callback
    // is dropped, as FreeSoundInfo does too.
    if (previous) replaced = std::move(old->callBack);
    old->callBack = nullptr;
    // Freed before the new play starts, which can then take this very source from the pool.
    FreeSoundInfo(old, false);
  }
  startBgm(key, clip, volume, loopTime, std::move(callBack), fraction);
  if (replaced) replaced(false);
}

void AudioManager::StopBgm(const std::string& key, bool isCallBack, float fadeTime, engine::Ease) {
  auto it = audioBgm.find(key);
  if (it == audioBgm.end()) return;
  std::shared_ptr<AudioInfo> info = std::move(it->second);
  // Out of the map before the fade begins: the key is free for a new play, and ducking and setting
  // changes no longer reach this one.
  audioBgm.erase(it);
  if (info) {
    // Cancelled now, not after the fade: the wait stops by key and could hit a newer play.
    stopRoutine(info->co);
    if (AudioSource* source = info->audioSource.get()) {
      // The completion keeps `info` alive through the fade. Even with fadeTime 0 the release and
      // the callback come from updateFades, not from this call.
      FadeAudio(source, 0, fadeTime, [this, info, isCallBack] { FreeSoundInfo(info, isCallBack); });
    } else {
      FreeSoundInfo(info, isCallBack);
    }
  }
  SetAudioWeight();
}

void AudioManager::StopBgmWithTrack(int32_t track, float fadeTime, engine::Ease ease) {
  StopBgm("BGM_" + std::to_string(track), false, fadeTime, ease);
}

void AudioManager::PauseBgm(int32_t track) {
  auto it = audioBgm.find("BGM_" + std::to_string(track));
  if (it == audioBgm.end() || !it->second) return;
  // Paused music keeps its entry, so it still counts for ducking and ResumeBgm can find it.
  if (AudioSource* source = it->second->audioSource.get()) source->Pause();
}

void AudioManager::ResumeBgm(int32_t track) {
  auto it = audioBgm.find("BGM_" + std::to_string(track));
  if (it == audioBgm.end() || !it->second) return;
  if (AudioSource* source = it->second->audioSource.get()) source->UnPause();
}

// Ends the sounds without a fade, each callback getting false. Music already fading out has left
// the channel and ends through its fade.
void AudioManager::stopAll(Kind kind) {
  // Taken out first: a callback may play into the channel, and what it plays stays.
  Channel taken;
  taken.swap(channelOf(kind));
  for (auto& entry : taken) FreeSoundInfo(entry.second, false);
  SetAudioWeight();
}

void AudioManager::StopAllBgm() { stopAll(Kind::Bgm); }

// ---- effects and voice ----

engine::Routine AudioManager::endEffectAfter(Kind kind, std::string key, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  stopEffect(kind, key);
}

// A live play under the key is taken over: its AudioInfo and source are reused and the sound
// restarts there. For a fade playEffect removes the entry beforehand, so a separate source is
// used.
std::shared_ptr<AudioManager::AudioInfo> AudioManager::startEffect(Kind kind, const std::string& key,
                                                                   const std::shared_ptr<AudioClip>& clip,
                                                                   float volume, int32_t loopTime,
                                                                   BoolHandler callBack, SceneObject* obj,
                                                                   float delayTime, bool haveVoice,
                                                                   float& startVolume) {
  Channel& channel = channelOf(kind);
  const bool voice = kind == Kind::Voice;
  const bool loop = loops(loopTime);
  std::shared_ptr<AudioInfo> info;
  BoolHandler replaced;
  if (auto it = channel.find(key); it != channel.end() && it->second) {
    if (it->second->audioSource) {
      info = it->second;
      // The old wait would cut the new play short, as both use the same key.
      stopRoutine(info->co);
      replaced = std::move(info->callBack);
      info->callBack = nullptr;
    } else {
      FreeSoundInfo(it->second, false);  // its source went with its object: start afresh
    }
  }
  if (!info) info = voice ? CreateVoiceSoundObj(obj, loop) : CreateSeSoundObj(obj, loop);
  channel.insert_or_assign(key, info);
  SetAudioWeight();

  const float ratio = voice ? toVoiceWeightRadio : toSeWeightRadio;
  info->callBack = std::move(callBack);
  info->volume = volume;
  info->weight = ratio;
  info->co = {};
  info->haveVoice = voice && haveVoice;
  // Also handed to the caller, which needs it as the target of a fade-in.
  startVolume = levelOf(*info, voice ? VoiceVolume() : SeVolume());
  const bool mute = info->haveVoice ? false : voice ? VoiceMute() : SeMute();
  AudioSource* source = info->audioSource.get();
  source->setLoop(loop);  // a reused source follows this play's repeat count
  source->setSpatialBlend(obj ? 1.0f : 0.0f);
  source->setVolume(startVolume);
  source->setMute(mute);
  source->setClip(clip);
  source->setTime(0);
  // Voices take no delay; a negative or NaN delay counts as 0.
  const float delay = voice || !(delayTime > 0) ? 0.0f : delayTime;
  if (voice) {
    source->setPitch(1);
    source->Play();
  } else {
    source->setPitch(soundSpeed);
    source->PlayDelayed(delay);
  }
  // The repeats are counted from when the sound starts, after its delay.
  if (loopTime > 0) {
    // Two repeats of a 1.5 s clip after a 0.5 s delay end at 3.5 s.
    info->co = StartRoutine(endEffectAfter(kind, key, static_cast<float>(loopTime) * clip->length() + delay));
  }
  // Run last because it may stop or replace the new play; the caller has to test info->audioSource
  // again before using it.
  if (replaced) replaced(false);
  return info;
}

void AudioManager::playEffect(Kind kind, const std::string& key, const std::shared_ptr<AudioClip>& clip,
                              float volume, int32_t loopTime, BoolHandler callBack, SceneObject* obj, bool isFade,
                              float fadeTime, float delayTime, bool haveVoice) {
  if (!clip || !clip->alive()) {
    if (callBack) callBack(true);
    return;
  }
  Channel& channel = channelOf(kind);
  if (isFade) {
    if (auto it = channel.find(key); it != channel.end()) {
      std::shared_ptr<AudioInfo> old = std::move(it->second);
      // With the entry gone startEffect uses another source, so the old sound fades out while the
      // new one fades in. Ducking is recomputed there, after the insert.
      channel.erase(it);
      if (old) {
        stopRoutine(old->co);
        if (AudioSource* source = old->audioSource.get()) {
          // The source may be destroyed with its scene object during the fade; FreeSoundSource
          // then gets null and does nothing.
          engine::Ref<AudioSource> fadingOut(source);
          FadeAudio(source, 0, fadeTime, [this, fadingOut] { FreeSoundSource(fadingOut.get()); });
        }
      }
    }
  }
  float startVolume = 0;
  std::shared_ptr<AudioInfo> info =
      startEffect(kind, key, clip, volume, loopTime, std::move(callBack), obj, delayTime, haveVoice, startVolume);
  if (!isFade) return;
  // The callback of a replaced play may already have stopped this one.
  if (AudioSource* source = info->audioSource.get()) {
    source->setVolume(0);
    FadeAudio(source, startVolume, fadeTime, nullptr);
  }
}

void AudioManager::stopEffect(Kind kind, const std::string& key) {
  Channel& channel = channelOf(kind);
  if (auto it = channel.find(key); it != channel.end()) {
    std::shared_ptr<AudioInfo> info = std::move(it->second);
    // Erased before the release, so a callback that plays under the same key makes a new entry,
    // which this call leaves alone.
    channel.erase(it);
    FreeSoundInfo(info, false);
  }
  SetAudioWeight();
}

void AudioManager::PlaySe(const std::string& key, std::shared_ptr<AudioClip> audioClip, float volume,
                          int32_t loopTime, BoolHandler callBack, SceneObject* obj, bool isFade, float fadeTime,
                          engine::Ease, float delayTime) {
  playEffect(Kind::Se, key, audioClip, volume, loopTime, std::move(callBack), obj, isFade, fadeTime, delayTime,
             false);
}

void AudioManager::StopSe(const std::string& key) { stopEffect(Kind::Se, key); }
void AudioManager::StopAllSE() { stopAll(Kind::Se); }

void AudioManager::PlayVoice(const std::string& key, std::shared_ptr<AudioClip> audioClip, float volume,
                             int32_t loopTime, BoolHandler callBack, SceneObject* obj, bool isFade, float fadeTime,
                             engine::Ease, bool haveVoice) {
  playEffect(Kind::Voice, key, audioClip, volume, loopTime, std::move(callBack), obj, isFade, fadeTime, 0,
             haveVoice);
}

void AudioManager::StopVoice(const std::string& key) { stopEffect(Kind::Voice, key); }
void AudioManager::StopAllVoice() { stopAll(Kind::Voice); }

// ---- housekeeping ----

void AudioManager::Clear() {
  // Reaches effects when they next start; those already playing keep their pitch.
  soundSpeed = 1;
  StopAllBgm();
}

void AudioManager::ClearWithOutBgm() {
  // Stopping comes first because each release puts a pooled source on the free list emptied below.
  // Music plays on, and its sources still join the free list when released, since releaseSource
  // goes by parent and not by the active list.
  StopAllSE();
  StopAllVoice();
  activeAudioSource.clear();
  freeAudioSource.clear();
}

}  // namespace orvel
