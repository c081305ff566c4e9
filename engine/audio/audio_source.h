#pragma once
// A sound emitter on a scene object. It plays its clip (and one-shots) through the mixer; the
// mixer starts, moves and ends its voices once per frame, in the audio phase.
//
// Activation: a disabled source, or one on an inactive object, plays nothing. Disabling a
// playing source pauses it where it is; enabling it again resumes from that sample. While it is
// held that way `isPlaying` reads false. `playOnAwake` starts the clip the first time the source
// is enabled.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

// How a 3D source's gain falls with its distance to the listener.
enum class AudioRolloffMode {
  Logarithmic = 0,  // minDistance / distance, distance clamped to [minDistance, maxDistance]
  Linear = 1,       // 1 at minDistance down to 0 at maxDistance
  Custom = 2,       // the custom curve over distance / maxDistance
};

class AudioSource : public Behaviour {
 public:
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops what is playing.
  void setClip(std::shared_ptr<AudioClip> clip);

  float volume() const { return volume_; }
  void setVolume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void setPitch(float pitch);    // 0..3; also the playback speed
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  bool mute() const { return mute_; }
  void setMute(bool mute) { mute_ = mute; }
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool play) { playOnAwake_ = play; }

  // The playing position of the clip. Seeking a stopped source sets where Play starts.
  float time() const;
  void setTime(float seconds);
  int timeSamples() const;
  void setTimeSamples(int samples);

  // True from Play (or PlayDelayed, during its delay) until the clip ends or Stop, while a
  // one-shot sounds, and never while paused or held by deactivation.
  bool isPlaying() const;

  // Starts the clip from the beginning (or from a seek made while stopped). Playing again
  // restarts it; a paused source restarts too.
  void Play();
  // Starts the clip after `delay` seconds of game time: the delay stretches with the time scale
  // and stands still while game time does. The start lands on the exact sample.
  void PlayDelayed(float delay);
  void Pause();
  void UnPause();
  // Stops the clip and its one-shots; the position goes back to the start.
  void Stop();
  // Plays `clip` once on top of whatever plays, at volume × volumeScale; `clip` stays as it is.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

  float spatialBlend() const { return spatialBlend_; }
  void setSpatialBlend(float blend);  // 0 = 2D, 1 = 3D
  float minDistance() const { return minDistance_; }
  void setMinDistance(float d);
  float maxDistance() const { return maxDistance_; }
  void setMaxDistance(float d);
  AudioRolloffMode rolloffMode() const { return rolloffMode_; }
  void setRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  // Custom roll-off: points (distance / maxDistance, gain), in increasing x; linear between them.
  const std::vector<Vector2>& customRolloffCurve() const { return customCurve_; }
  void setCustomRolloffCurve(std::vector<Vector2> points) { customCurve_ = std::move(points); }
  // The distance gain at `distance` for this source's roll-off settings.
  float rolloffGain(float distance) const;

  // Plays `clip` at `position` on a temporary scene object, "One shot audio", that destroys
  // itself once the clip has ended.
  static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, const Vector3& position, float volume = 1.0f);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class AudioMixer;
  enum class Phase : uint8_t { Stopped, Delayed, Starting, Playing };
  struct Shot {
    unsigned voice = 0;
    std::shared_ptr<AudioClip> clip;
    float volumeScale = 1;
    bool begun = false;  // handed to OpenAL at least once
  };

  bool held() const { return paused_ || suspended_; }
  void begin(double delay);
  void releaseVoices();

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  std::vector<Vector2> customCurve_;

  Phase phase_ = Phase::Stopped;
  unsigned voice_ = 0;      // OpenAL source of the clip, while it plays
  int startSample_ = 0;     // where the next start begins
  double delay_ = 0;        // game seconds before a delayed start
  bool paused_ = false;     // Pause
  bool suspended_ = false;  // disabled or deactivated while playing
  bool tracked_ = false;    // in the mixer's list of sources to update
  bool voicesPaused_ = false;  // a voice may have been paused since the mixer last resumed them
  bool awokePlayed_ = false;
  bool destroyWhenDone_ = false;  // the temporary object of PlayClipAtPoint
  std::vector<Shot> shots_;
};

}  // namespace engine
