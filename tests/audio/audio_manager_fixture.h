#pragma once
// A fresh AudioManager in a world of its own per test, stepped at 60 frames per second against
// the loopback mixer, so that what the channels do can be read back from the rendered mix.
// The class-wide settings go back to their defaults before every test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "tests/engine/audio/audio_fixture.h"

namespace orvel::audio_test {

using engine::AudioClip;
using engine::AudioSource;
using engine::SceneObject;
using engine::audio_test::constantClip;
using engine::audio_test::indexClip;
using engine::audio_test::kBlock;
using engine::audio_test::kDt;
using engine::audio_test::kRate;

// One call of a sound's callback.
struct Calls {
  std::vector<bool> args;
  AudioManager::BoolHandler handler() {
    return [this](bool value) { args.push_back(value); };
  }
};

class AudioManagerTest : public engine::audio_test::AudioFixture {
 protected:
  void SetUp() override {
    AudioFixture::SetUp();
    AudioManager::soundSpeed = 1;
    AudioManager::defaultBgmVolume = AudioManager::defaultSeVolume = AudioManager::defaultVoiceVolume = 1;
    AudioManager::defaultBgmMute = AudioManager::defaultSeMute = AudioManager::defaultVoiceMute = false;
    // Hooks of the previous tests' managers would only skip themselves; start from none.
    AudioManager::bgmVolumeChanged = AudioManager::seVolumeChanged = AudioManager::voiceVolumeChanged = nullptr;
    AudioManager::bgmMuteChanged = AudioManager::seMuteChanged = AudioManager::voiceMuteChanged = nullptr;
    manager = AudioManager::Instance();
    ASSERT_NE(manager, nullptr);
  }

  void TearDown() override {
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
    }
    AudioFixture::TearDown();
  }

  // Frames of game time (rendered and dropped).
  void frames(int n) { run(n); }

  static AudioSource* sourceOf(const AudioManager::Channel& channel, const std::string& key) {
    auto it = channel.find(key);
    return it == channel.end() || !it->second ? nullptr : it->second->audioSource.get();
  }
  static AudioManager::AudioInfo* infoOf(const AudioManager::Channel& channel, const std::string& key) {
    auto it = channel.find(key);
    return it == channel.end() ? nullptr : it->second.get();
  }

  // The mean of the left channel over the second half of the mix: gain changes ramp over the
  // block that follows them, so the first part of a run is not read.
  static double level(const std::vector<float>& mix) {
    const size_t n = mix.size() / 2;
    double sum = 0;
    for (size_t i = n / 2; i < n; ++i) sum += mix[i * 2];
    return n ? sum / static_cast<double>(n - n / 2) : 0.0;
  }

  static bool pooledFree(const AudioManager& m, const AudioSource* s) {
    for (const auto& r : m.freeAudioSource) {
      if (r.get() == s) return true;
    }
    return false;
  }
  static bool pooledActive(const AudioManager& m, const AudioSource* s) {
    for (const auto& r : m.activeAudioSource) {
      if (r.get() == s) return true;
    }
    return false;
  }

  engine::LogCapture log_;
  AudioManager* manager = nullptr;
};

}  // namespace orvel::audio_test
