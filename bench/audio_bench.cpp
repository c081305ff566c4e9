// The audio channels' frame and the mix under them.
//
// BM_AudioManagerFrame: the manager's per-frame update with 64 entries gliding to new ducking
// ratios (32 music and 32 effects under a starting voice), optionally with a fade running on
// each. The glide time is stretched so that every measured frame is mid-glide.
// BM_MixerRender64Sources: one engine frame of 1/60 s with 64 looping stereo sources playing,
// which the loopback mixer renders at 48 kHz stereo; "realtime" is seconds of audio mixed per
// second of wall time. Each source plays a tone clip of its own, made of float samples; the
// OneClip variant plays one clip on all 64 sources.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRate = 48000;

std::shared_ptr<engine::AudioClip> toneClip(int frames, double hz) {
  std::vector<float> s(static_cast<size_t>(frames) * 2);
  for (int k = 0; k < frames; ++k) {
    const auto v = static_cast<float>(0.01 * std::sin(2.0 * std::numbers::pi * hz * k / kRate));
    s[static_cast<size_t>(k) * 2] = v;
    s[static_cast<size_t>(k) * 2 + 1] = -v;
  }
  return engine::AudioClip::Create("tone", frames, 2, kRate, std::move(s));
}

void BM_AudioManagerFrame(benchmark::State& state) {
  const bool fades = state.range(0) != 0;
  engine::Log::setStderrLevel(engine::LogLevel::Error);
  engine::World world;
  world.clock().fixedDeltaTime = 0;
  orvel::AudioManager* manager = orvel::AudioManager::Instance();
  manager->weightChangeTime = 1e6f;
  auto clip = toneClip(kRate, 440);
  const float fadeTime = fades ? 1e6f : 0.0f;
  for (int i = 0; i < 32; ++i) {
    manager->PlayBgm(false, "BGM_" + std::to_string(i), clip, 0.5f, -1, nullptr, fades, fadeTime);
    manager->PlaySe("se" + std::to_string(i), clip, 0.5f, -1, nullptr, nullptr, fades, fadeTime);
  }
  manager->PlayVoice("line", clip, 0.5f, -1, nullptr, nullptr, false);
  world.step(kFrame);  // starts the manager; the clock's delta is one frame from here on
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    manager->update();
    benchmark::ClobberMemory();
  }
  state.counters["entries"] = static_cast<double>(manager->audioBgm.size() + manager->audioSe.size());
  state.counters["fades"] = static_cast<double>(manager->fadeAudios.size());
  if (manager->curBgmWeightRadio == manager->toBgmWeightRadio) state.SkipWithError("the glide ended");
}
BENCHMARK(BM_AudioManagerFrame)->Arg(0)->Arg(1)->ArgName("fades");

// Each iteration mixes one 1/60 s frame of 64 looping sources, source i playing clips[i % size]:
// real time is the baseline.
void mixFrames(benchmark::State& state, const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  orvel::bench::baseline(state, "realtime:0.0166667");
  engine::World world;
  world.clock().fixedDeltaTime = 0;
  engine::AudioMixer& mixer = engine::Audio::mix();
  if (!mixer.open() || !mixer.loopback()) {
    state.SkipWithError("no loopback mixer");
    return;
  }
  mixer.stopRecording();
  for (size_t i = 0; i < 64; ++i) {
    auto* source = engine::SceneObject::Create("source")->addComponent<engine::AudioSource>();
    source->setClip(clips[i % clips.size()]);
    source->setLoop(true);
    source->Play();
  }
  world.step(kFrame);
  size_t frames = 0;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    world.step(kFrame);
    frames += mixer.lastFrames().size() / 2;
  }
  // Seconds of audio per second of wall time: the multiple of real time.
  state.counters["realtime"] = benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
}

void BM_MixerRender64Sources(benchmark::State& state) {
  engine::Log::setStderrLevel(engine::LogLevel::Error);
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  for (int i = 0; i < 64; ++i) clips.push_back(toneClip(kRate, 200.0 + 10.0 * i));
  mixFrames(state, clips);
}
BENCHMARK(BM_MixerRender64Sources)->Unit(benchmark::kMicrosecond);

// All 64 sources on one clip: its samples stay in the cache, so this is the mixing alone,
// without streaming 64 clips' samples from memory.
void BM_MixerRender64SourcesOneClip(benchmark::State& state) {
  engine::Log::setStderrLevel(engine::LogLevel::Error);
  mixFrames(state, {toneClip(kRate, 440)});
}
BENCHMARK(BM_MixerRender64SourcesOneClip)->Unit(benchmark::kMicrosecond);

}  // namespace
