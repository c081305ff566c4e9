#include "engine/audio/audio_source.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// NaN counts as the low end, so a bad value from a script cannot poison the mix.
float clampValue(float v, float lo, float hi) { return v >= lo ? std::min(v, hi) : lo; }

ALint alState(unsigned voice) {
  ALint state = AL_INITIAL;
  alGetSourcei(voice, AL_SOURCE_STATE, &state);
  return state;
}

void pauseVoice(unsigned voice) {
  if (voice && alState(voice) == AL_PLAYING) alSourcePause(voice);
}

}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { releaseVoices(); }

void AudioSource::releaseVoices() {
  AudioMixer* mixer = Audio::existing();
  // Once the mixer has shut down the handles mean nothing, so they are only forgotten.
  if (mixer) {
    mixer->releaseVoice(voice_);
    for (Shot& shot : shots_) mixer->releaseVoice(shot.voice);
  }
  voice_ = 0;
  shots_.clear();
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again does not interrupt it.
  if (clip == clip_) return;
  if (phase_ != Phase::Stopped) {
    // The voice holds the old clip's buffer; it goes back to the pool with it.
    AudioMixer* mixer = Audio::existing();
    // Only the main voice is given up; one-shots hold clips of their own and play on.
    if (mixer) mixer->releaseVoice(voice_);
    voice_ = 0;
    phase_ = Phase::Stopped;
    paused_ = false;
    suspended_ = false;
  }
  startSample_ = 0;
  clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = clampValue(volume, 0.0f, 1.0f); }
void AudioSource::setPitch(float pitch) { pitch_ = clampValue(pitch, 0.0f, 3.0f); }
void AudioSource::setSpatialBlend(float blend) { spatialBlend_ = clampValue(blend, 0.0f, 1.0f); }
void AudioSource::setMinDistance(float d) { minDistance_ = clampValue(d, 0.0f, 1e30f); }
void AudioSource::setMaxDistance(float d) { maxDistance_ = clampValue(d, 0.0f, 1e30f); }

float AudioSource::rolloffGain(float distance) const {
  const float lo = minDistance_;
  // A maximum below the minimum is raised to it, so the range is never negative.
  const float hi = std::max(maxDistance_, lo);
  const float d = std::max(distance, 0.0f);
  switch (rolloffMode_) {
    case AudioRolloffMode::Logarithmic:
      if (d <= lo) return 1.0f;
      // With a minimum of 1 and a maximum of 500, distance 4 gives 0.25; past 500 the gain stays
      // at 0.002 and does not reach silence.
      return lo / std::min(d, hi);
    case AudioRolloffMode::Linear:
      if (d <= lo) return 1.0f;
      // Together with the test above this also covers hi equal to lo, which would otherwise divide
      // by zero below.
      if (d >= hi) return 0.0f;
      return 1.0f - (d - lo) / (hi - lo);
    case AudioRolloffMode::Custom: {
      if (customCurve_.empty()) return 1.0f;
      // The curve's x is the distance as a fraction of the maximum, and its points must be in
      // ascending x for the walk below. With points (0, 1) and (1, 0) and a maximum of 20,
      // distance 5 gives x = 0.25 and a gain of 0.75.
      const float x = hi > 0 ? d / hi : 0.0f;
      const Vector2* prev = &customCurve_.front();
      if (x <= prev->x) return clampValue(prev->y, 0.0f, 1.0f);
      for (const Vector2& p : customCurve_) {
        if (x <= p.x) {
          const float span = p.x - prev->x;
          const float t = span > 0 ? (x - prev->x) / span : 1.0f;
          return clampValue(prev->y + (p.y - prev->y) * t, 0.0f, 1.0f);
        }
        prev = &p;
      }
      return clampValue(customCurve_.back().y, 0.0f, 1.0f);
    }
  }
  return 1.0f;
}

int AudioSource::timeSamples() const {
  // Until the mixer has queued the start, the voice has no position of its own and startSample_
  // holds the pending one.
  if (phase_ == Phase::Playing && voice_) {
    ALint offset = 0;
    alGetSourcei(voice_, AL_SAMPLE_OFFSET, &offset);
    return offset;
  }
  return startSample_;
}

void AudioSource::setTimeSamples(int samples) {
  const int last = clip_ ? clip_->samples() - 1 : 0;
  // Keeps the position on an existing sample: a clip of 1000 allows 0 to 999. An empty or absent
  // clip allows only 0.
  const int to = std::clamp(samples, 0, std::max(last, 0));
  if (phase_ == Phase::Playing && voice_) {
    alSourcei(voice_, AL_SAMPLE_OFFSET, to);
  } else {
    startSample_ = to;
  }
}

float AudioSource::time() const {
  if (!clip_ || clip_->frequency() <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(timeSamples()) / clip_->frequency());
}

void AudioSource::setTime(float seconds) {
  if (!clip_) return;
  // Catches NaN as well as negative times.
  if (!(seconds >= 0)) seconds = 0;
  setTimeSamples(static_cast<int>(std::lround(static_cast<double>(seconds) * clip_->frequency())));
}

// A source waiting out its delay counts as playing; a held one does not.
bool AudioSource::isPlaying() const { return !held() && (phase_ != Phase::Stopped || !shots_.empty()); }

// Prepares a voice without starting it. Each early return leaves phase_ as it was, which
// PlayClipAtPoint relies on to notice that nothing began.
void AudioSource::begin(double delay) {
  if (!isActiveAndEnabled()) {
    Log::warning("Can not play a disabled audio source");
    return;
  }
  if (!clip_ || !clip_->alive()) return;
  AudioMixer& mixer = Audio::mix();
  if (!mixer.open()) return;
  const unsigned buffer = mixer.bufferFor(*clip_);
  if (!buffer) return;
  if (!voice_) voice_ = mixer.acquireVoice();
  if (!voice_) return;
  // A restart reuses its voice, which must be stopped before it takes a buffer.
  alSourceStop(voice_);
  alSourcei(voice_, AL_BUFFER, static_cast<ALint>(buffer));
  paused_ = false;
  suspended_ = false;
  delay_ = std::max(delay, 0.0);
  phase_ = delay_ > 0 ? Phase::Delayed : Phase::Starting;
  mixer.track(this);
}

void AudioSource::Play() {
  // A paused source starts over; a seek made while stopped is kept.
  if (phase_ == Phase::Playing) startSample_ = 0;
  begin(0);
}

void AudioSource::PlayDelayed(float delay) {
  if (phase_ == Phase::Playing) startSample_ = 0;
  // NaN and negative delays become 0 and start in the next block.
  begin(delay > 0 ? delay : 0);
}

void AudioSource::Pause() {
  if (phase_ == Phase::Stopped && shots_.empty()) return;
  paused_ = true;
  pauseVoice(voice_);
  for (Shot& shot : shots_) pauseVoice(shot.voice);
  voicesPaused_ = true;
}

void AudioSource::UnPause() {
  // Resumed by the mixer at the start of the next block.
  paused_ = false;
}

void AudioSource::Stop() {
  // Ends the one-shots as well as the main voice.
  releaseVoices();
  phase_ = Phase::Stopped;
  startSample_ = 0;
  delay_ = 0;
  paused_ = false;
  suspended_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!isActiveAndEnabled()) {
    Log::warning("Can not play a disabled audio source");
    return;
  }
  if (!clip || !clip->alive()) {
    Log::warning("PlayOneShot was called with a null audio clip");
    return;
  }
  AudioMixer& mixer = Audio::mix();
  if (!mixer.open()) return;
  const unsigned buffer = mixer.bufferFor(*clip);
  if (!buffer) return;
  const unsigned voice = mixer.acquireVoice();
  if (!voice) return;
  alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
  // Each call has its own voice, so shots overlap. begun is false until the mixer queues the
  // start.
  shots_.push_back(Shot{voice, std::move(clip), std::max(volumeScale, 0.0f), false});
  mixer.track(this);
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume) {
  if (!clip || !clip->alive()) {
    Log::warning("PlayClipAtPoint was called with a null audio clip");
    return;
  }
  SceneObject* object = SceneObject::Create("One shot audio");
  object->transform()->setPosition(position);
  auto* source = object->addComponent<AudioSource>();
  source->setClip(std::move(clip));
  source->setSpatialBlend(1.0f);
  source->setVolume(volume);
  source->destroyWhenDone_ = true;
  source->Play();
  // If Play did not get going the source was never tracked, so finishSource would not destroy the
  // object later.
  if (source->phase_ == Phase::Stopped) Object::Destroy(object);
}

void AudioSource::onEnable() {
  // Coming back from a disable continues the held sound and must not count as the first awakening.
  if (suspended_) {
    suspended_ = false;  // the mixer resumes it at the next block
    return;
  }
  if (!awokePlayed_) {
    // Set even when nothing plays, so play-on-awake gets one chance, at the first enable.
    awokePlayed_ = true;
    if (playOnAwake_ && clip_) Play();
  }
}

void AudioSource::onDisable() {
  if (phase_ == Phase::Stopped && shots_.empty()) return;
  suspended_ = true;
  pauseVoice(voice_);
  for (Shot& shot : shots_) pauseVoice(shot.voice);
  voicesPaused_ = true;
}

void AudioSource::onDestroy() {
  // Returns the voices now, without waiting for the destructor, which then finds none left.
  Stop();
}

}  // namespace engine
