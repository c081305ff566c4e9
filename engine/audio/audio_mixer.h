#pragma once
// The mixer: one OpenAL Soft device and context for the process, driven from the world's
// audio phase once per frame. Main thread only.
//
// ORVEL_AUDIO=device plays on the machine's sound device; ORVEL_AUDIO=loopback (the default:
// the player is headless) opens OpenAL Soft's loopback device at 48 kHz stereo and renders the
// mix in the audio phase, exactly as many sample frames as the frame's unscaled time covers.
// The rendered frames can be recorded and written to a WAV file. The loopback device renders
// float samples, or 16-bit ones where float is not offered (ORVEL_AUDIO_FORMAT=s16 asks for
// 16-bit, as on such a device).
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;
class World;

class AudioMixer {
 public:
  AudioMixer();
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // False when no device could be opened at all: sources then play silently.
  bool open() const { return device_ != nullptr; }
  bool loopback() const { return loopback_; }
  // Rendering format of the loopback device; recordings are float either way.
  bool floatOutput() const { return floatOutput_; }
  int sampleRate() const { return sampleRate_; }
  static constexpr int channels() { return 2; }

  // The frames rendered by the last audio phase (interleaved stereo).
  const std::vector<float>& lastFrames() const { return last_; }
  // Sample frames rendered since the mixer joined the current world.
  uint64_t renderedFrames() const { return rendered_; }

  // Recording keeps every rendered frame from the next audio phase on. Starting again drops
  // what was kept. False (and nothing recorded) with a real device, whose mix is not ours.
  bool startRecording();
  void stopRecording() { recording_ = false; }
  bool recording() const { return recording_; }
  // What was recorded since the start or the last take, interleaved stereo; then forgets it.
  std::vector<float> takeRecorded();
  size_t recordedFrames() const { return recorded_.size() / channels(); }
  // Everything recorded so far as a 16-bit PCM stereo WAV file at the mixer's rate.
  bool writeWav(const std::filesystem::path& path, std::string* error = nullptr) const;

  // ---- used by sources, listeners and clips ----
  // Joins the current world's audio phase if it is not joined yet.
  void attach();
  unsigned acquireVoice();
  void releaseVoice(unsigned voice);
  unsigned bufferFor(AudioClip& clip);
  void deleteBuffer(unsigned buffer);
  void track(AudioSource* source);
  void addListener(AudioListener* listener);
  void removeListener(AudioListener* listener);

 private:
  struct WorldLink;
  struct Start {
    size_t offset;     // sample frame inside this frame's block
    unsigned voice;
    int fromSample;    // -1: resume where it was paused
  };

  void openDevice();
  void frame();
  void worldGone(const WorldLink* link);
  size_t framesFor(double seconds);
  void updateSource(AudioSource& source, size_t frames, double gameDelta, bool listenerPaused);
  void applyParams(AudioSource& source);
  void finishSource(AudioSource& source);
  void render(size_t frames);
  void startVoice(const Start& start);
  void renderInto(float* out, size_t frames);

  void* device_ = nullptr;   // ALCdevice
  void* context_ = nullptr;  // ALCcontext
  void* renderFn_ = nullptr;
  bool loopback_ = true;
  bool floatOutput_ = true;
  int sampleRate_ = 48000;

  World* world_ = nullptr;
  const WorldLink* link_ = nullptr;
  double remainder_ = 0;  // fraction of a sample frame carried to the next frame
  uint64_t rendered_ = 0;

  // What each busy voice was last given: OpenAL recomputes a voice's mix whenever a parameter is
  // set, so unchanged values are not sent again each frame.
  static constexpr float kUnsent = std::numeric_limits<float>::quiet_NaN();  // equals nothing
  struct SentParams {
    float gain = -1, pitch = -1;
    // Unknown at first: a pooled voice still has where its last user put it.
    float position[3] = {kUnsent, kUnsent, kUnsent};
    int directChannels = -1, spatialize = -1, looping = -1;
  };
  std::unordered_map<unsigned, SentParams> sent_;
  float sentListenerGain_ = 1;  // OpenAL's own default
  std::vector<unsigned> freeVoices_;
  size_t voiceCount_ = 0;
  bool warnedVoices_ = false;  // since the pool last ran dry
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Ref<AudioListener>> listeners_;
  std::vector<Start> starts_;
  std::vector<float> last_;
  std::vector<int16_t> shortScratch_;
  std::vector<float> recorded_;
  bool recording_ = false;
  // The pose heard from during this frame.
  Vector3 listenerPosition_;
  Quaternion listenerInverse_;
};

namespace Audio {
// The process's mixer, opened on first use and joined to the current world.
AudioMixer& mix();
// The mixer if one was made, without making one (null again once it has shut down).
AudioMixer* existing();
}  // namespace Audio

}  // namespace engine
