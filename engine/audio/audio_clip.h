#pragma once
// A sound asset: decoded PCM held in memory, shared by every source that plays it. The mixer
// plays it from a 16-bit copy of its own, made the first time it is played.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioClip : public Object {
 public:
  // A clip from samples (interleaved, `frames` × `channels` of them; empty means silence).
  // Null, with the reason logged, when the shape is impossible.
  static std::shared_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency,
                                           std::vector<float> samples = {});
  // Decodes WAV, Ogg Vorbis or FLAC bytes (a download, an archive entry). Null with `error`
  // naming the clip when they do not decode.
  static std::shared_ptr<AudioClip> FromMemory(std::span<const uint8_t> bytes, std::string name,
                                               std::string* error = nullptr);
  static std::shared_ptr<AudioClip> FromMemory(std::string_view bytes, std::string name,
                                               std::string* error = nullptr);
  // Decodes a file; the clip is named after it (its stem) unless `name` is given.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string name = {},
                                         std::string* error = nullptr);

  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);
  ~AudioClip() override;

  float length() const;                       // seconds
  int samples() const { return frames_; }     // frames per channel
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // Interleaved samples, `samples() * channels()` of them.
  std::span<const float> data() const { return data_; }

 private:
  friend class AudioMixer;
  int frames_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
  unsigned buffer_ = 0;  // the mixer's buffer for this clip, made when first played
  float mixGain_ = 1;    // what the buffer's samples were scaled down by, given back as voice gain
};

}  // namespace engine
