#pragma once
// A world stepped at 60 frames per second against the loopback mixer, with clips whose
// samples say where in the clip they come from, so the rendered mix can be read back exactly.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace engine::audio_test {

namespace fs = std::filesystem;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRate = 48000;
constexpr int kBlock = 800;  // sample frames in one 1/60 s frame at 48 kHz
constexpr float kStep = 1.0f / 32768.0f;  // one 16-bit step, as the mixer holds clips
constexpr int kLowFrames = 32767;         // frames told apart by the left channel alone

// A stereo clip whose frame k says where it comes from in 16-bit steps: the left holds
// (k mod 32767 + 1) steps, the right minus (k div 32767 + 1) steps. Every value is exact in
// 16 bits, and the mix of a 2D stereo source at volume 1 passes it through unchanged.
inline std::shared_ptr<AudioClip> indexClip(int frames, int frequency = kRate) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int k = 0; k < frames; ++k) {
    s[static_cast<size_t>(k) * 2] = static_cast<float>(k % kLowFrames + 1) * kStep;
    s[static_cast<size_t>(k) * 2 + 1] = -static_cast<float>(k / kLowFrames + 1) * kStep;
  }
  return AudioClip::Create("index", frames, 2, frequency, std::move(s));
}

// The clip frame that rendered frame `frame` of an interleaved stereo mix came from, -1 for
// silence.
inline int clipFrame(const std::vector<float>& mix, size_t frame) {
  const long low = std::lround(mix.at(frame * 2) / kStep);
  const long high = std::lround(-mix.at(frame * 2 + 1) / kStep);
  if (low == 0 && high == 0) return -1;
  return static_cast<int>((high - 1) * kLowFrames + low - 1);
}

inline std::shared_ptr<AudioClip> constantClip(int frames, float value, int channels = 2) {
  return AudioClip::Create("constant", frames, channels, kRate,
                           std::vector<float>(static_cast<size_t>(frames) * static_cast<size_t>(channels), value));
}

inline std::vector<float> sineSamples(int frames, int channels, double hz = 440.0, float amplitude = 0.8f) {
  std::vector<float> s(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int k = 0; k < frames; ++k) {
    const auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * k / kRate));
    for (int c = 0; c < channels; ++c) s[static_cast<size_t>(k * channels + c)] = v;
  }
  return s;
}

inline std::shared_ptr<AudioClip> sineClip(int frames, int channels) {
  return AudioClip::Create("sine", frames, channels, kRate, sineSamples(frames, channels));
}

// Root mean square of one channel (0 left, 1 right) of interleaved stereo, or of all (-1).
inline double rms(const std::vector<float>& mix, int channel = -1, size_t fromFrame = 0) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = fromFrame * 2; i < mix.size(); ++i) {
    if (channel >= 0 && static_cast<int>(i % 2) != channel) continue;
    sum += static_cast<double>(mix[i]) * mix[i];
    ++n;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

inline double rms(std::span<const float> samples) {
  double sum = 0;
  for (float v : samples) sum += static_cast<double>(v) * v;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

inline double peak(const std::vector<float>& mix) {
  double m = 0;
  for (float v : mix) m = std::max(m, static_cast<double>(std::abs(v)));
  return m;
}

// Index of the first frame whose left or right sample is not silent, -1 if none.
inline long firstSound(const std::vector<float>& mix) {
  for (size_t i = 0; i < mix.size(); ++i) {
    if (mix[i] != 0.0f) return static_cast<long>(i / 2);
  }
  return -1;
}

inline float left(const std::vector<float>& mix, size_t frame) { return mix.at(frame * 2); }
inline float right(const std::vector<float>& mix, size_t frame) { return mix.at(frame * 2 + 1); }

class AudioFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.audio", &registerAudioTypes); }

  void SetUp() override {
    Log::setStderrEnabled(false);  // tests read the log through LogCapture
    world.clock().fixedDeltaTime = 0;
    AudioListener::setVolume(1);
    AudioListener::setPause(false);
    ASSERT_TRUE(Audio::mix().loopback());
    ASSERT_TRUE(Audio::mix().startRecording());
  }

  void TearDown() override {
    Log::setStderrEnabled(true);
    Audio::mix().stopRecording();
    if (!dir_.empty()) {
      std::error_code ec;
      fs::remove_all(dir_, ec);
    }
  }

  // Steps `frames` frames and returns what they rendered.
  std::vector<float> run(int frames, float dt = kDt) {
    for (int i = 0; i < frames; ++i) world.step(dt);
    return Audio::mix().takeRecorded();
  }

  AudioSource* addSource(std::shared_ptr<AudioClip> clip, const std::string& name = "source") {
    SceneObject* o = SceneObject::Create(name);
    auto* s = o->addComponent<AudioSource>();
    s->setClip(std::move(clip));
    return s;
  }

  fs::path tempDir() {
    if (dir_.empty()) {
      dir_ = orvel::testing::freshTestDir("audio");
    }
    return dir_;
  }

  World world;
  fs::path dir_;
};

}  // namespace engine::audio_test
