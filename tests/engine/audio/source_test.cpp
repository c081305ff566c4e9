// Playback read back from the loopback mix: gains, positions, ends, delays and one-shots.
#include "tests/engine/audio/audio_fixture.h"

#include <AL/al.h>

#include "engine/core/log.h"

namespace engine::audio_test {
namespace {

using SourceTest = AudioFixture;

// Dividing by the clip's own RMS cancels the waveform and leaves the gain alone.
TEST_F(SourceTest, StereoClipPassesThroughAtItsVolume) {
  auto clip = sineClip(kRate, 2);
  const double clipRms = rms(clip->data());
  struct Case {
    float volume;
    bool mute;
    double expected;  // rendered RMS / clip RMS
  };
  for (const Case& c : {Case{1.0f, false, 1.0}, Case{0.5f, false, 0.5}, Case{0.25f, false, 0.25},
                        Case{0.0f, false, 0.0}, Case{1.0f, true, 0.0}}) {
    SCOPED_TRACE("volume " + std::to_string(c.volume) + (c.mute ? " muted" : ""));
    AudioSource* s = addSource(clip);
    s->setVolume(c.volume);
    s->setMute(c.mute);
    s->Play();
    auto mix = run(30);
    EXPECT_NEAR(rms(mix) / clipRms, c.expected, 1e-4);
    // The RMS tolerance would let a faint leak through, so silence is also checked as an exact
    // zero peak.
    if (c.expected == 0.0) {
      EXPECT_EQ(peak(mix), 0.0);
    }
    // Half of the one-second clip is still to come, and it would sound in the next case.
    Object::DestroyImmediate(s->sceneObject());
  }
}

// Left and right hold different ramps, so a swap, a fold to mono or a lost bit shows. The mixer
// holds clips as 16-bit samples: a clip on 16-bit steps plays back exactly, and a finer one plays
// each sample rounded to its nearest step. Either way a 2D stereo source renders exactly those
// two channels, and so does a half-2D one off to the side (inside minDistance, at full gain):
// only a full 3D one is panned.
TEST_F(SourceTest, StereoClipKeepsItsChannelsApartToTheLastBit) {
  constexpr int kFrames = 1000;
  struct Case {
    const char* what;
    float step;
  };
  for (const Case& c : {Case{"16-bit", 1.0f / 32768}, Case{"finer than 16-bit", 1.0f / 65536}}) {
    std::vector<float> samples(2 * kFrames);
    for (int k = 0; k < kFrames; ++k) {
      samples[2 * static_cast<size_t>(k)] = static_cast<float>(k + 1) * c.step;
      samples[2 * static_cast<size_t>(k) + 1] = -static_cast<float>((k * 7) % kFrames + 1) * c.step;
    }
    auto clip = AudioClip::Create(c.what, kFrames, 2, kRate, samples);
    ALint bits = 0;
    alGetBufferi(Audio::mix().bufferFor(*clip), AL_BITS, &bits);
    EXPECT_EQ(bits, 16) << c.what;
    for (const float blend : {0.0f, 0.5f}) {
      SCOPED_TRACE(std::string(c.what) + " clip, spatial blend " + std::to_string(blend));
      AudioSource* s = addSource(clip);
      s->setSpatialBlend(blend);
      if (blend > 0) s->transform()->setPosition(Vector3(0.5f, 0, 0));
      s->setLoop(true);
      s->Play();
      auto mix = run(3);  // 2400 frames: the loop wraps twice
      ASSERT_EQ(mix.size(), 2u * 3 * kBlock);
      for (size_t i = 0; i < mix.size(); ++i) {
        const float sample = samples[i % samples.size()];
        const float nearest = std::nearbyint(sample * 32768) / 32768;
        ASSERT_EQ(mix[i], nearest) << (i % 2 ? "right" : "left") << " of frame " << i / 2;
      }
      Object::DestroyImmediate(s->sceneObject());
    }
  }
}

// A clip louder than full scale still plays at its own level (its samples are held scaled down,
// its voice plays them louder), and the source's volume still scales it. Past what a voice can
// be given, the loudest samples are clipped, with a warning.
TEST_F(SourceTest, ClipsLouderThanFullScalePlayAtTheirLevel) {
  struct Case {
    float value, volume, heard;
    bool warned;
  };
  for (const Case& c : {Case{1.0f, 1.0f, 32767.0f / 32768, false}, Case{1.5f, 1.0f, 1.5f, false},
                        Case{3.0f, 0.5f, 1.5f, false}, Case{-12.25f, 1.0f, -12.25f, false},
                        Case{40.0f, 1.0f, 16.0f * 32767 / 32768, true}}) {
    for (const bool oneShot : {false, true}) {
      SCOPED_TRACE("clip of " + std::to_string(c.value) + (oneShot ? " shot" : " played") + " at volume " +
                   std::to_string(c.volume));
      LogCapture log;
      auto clip = constantClip(kBlock, c.value);
      AudioSource* s = addSource(clip);
      if (oneShot) {
        s->PlayOneShot(clip, c.volume);
      } else {
        s->setVolume(c.volume);
        s->Play();
      }
      const auto mix = run(1);
      EXPECT_FLOAT_EQ(left(mix, 0), c.heard);
      EXPECT_FLOAT_EQ(left(mix, kBlock - 1), c.heard);
      EXPECT_EQ(log.contains("times louder than full scale; its loudest samples are clipped"), c.warned);
      Object::DestroyImmediate(s->sceneObject());
    }
  }
}

// OpenAL Soft pans a mono source straight ahead (our 2D) with the same gain into both
// channels; with its stereo decoder that gain is 0.5957 (about -4.5 dB), measured once here.
// A 2D mono source at volume v therefore renders v * 0.5957 of the clip in each channel.
TEST_F(SourceTest, MonoClipAtHalfVolumeFollowsTheCentrePanGain) {
  auto clip = sineClip(kRate, 1);
  const double clipRms = rms(clip->data());
  AudioSource* s = addSource(clip);
  s->setVolume(0.5f);
  s->Play();
  auto mix = run(30);
  const double l = rms(mix, 0) / clipRms;
  const double r = rms(mix, 1) / clipRms;
  // The channels must agree far more closely than the level, because the pan is symmetric while
  // 0.5957 is a measured figure.
  EXPECT_NEAR(l, r, 1e-6);
  EXPECT_NEAR(l, 0.5 * 0.5957, 1e-3);
}

// Mute changes only the gain: the source still counts as playing, unlike after Pause or Stop.
TEST_F(SourceTest, MutingAPlayingSourceSilencesItAfterOneFrameOfFade) {
  AudioSource* s = addSource(sineClip(kRate, 2));
  s->Play();
  EXPECT_GT(rms(run(2)), 0.5);
  s->setMute(true);
  run(1);  // OpenAL ramps a gain change over the next block
  EXPECT_EQ(peak(run(5)), 0.0);
  EXPECT_TRUE(s->isPlaying());
}

TEST_F(SourceTest, PauseHoldsTheSamplePositionAndUnPauseGoesOnFromIt) {
  AudioSource* s = addSource(indexClip(kRate));
  s->Play();
  auto before = run(3);
  ASSERT_EQ(clipFrame(before, 0), 0);
  EXPECT_EQ(clipFrame(before, before.size() / 2 - 1), 3 * kBlock - 1);

  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 3 * kBlock);
  EXPECT_EQ(peak(run(4)), 0.0);
  EXPECT_EQ(s->timeSamples(), 3 * kBlock);

  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  auto after = run(1);
  for (int i = 0; i < kBlock; ++i) ASSERT_EQ(clipFrame(after, static_cast<size_t>(i)), 3 * kBlock + i);
  EXPECT_EQ(s->timeSamples(), 4 * kBlock);
}

TEST_F(SourceTest, StopResetsTheTimeAndPlayStartsOver) {
  AudioSource* s = addSource(indexClip(kRate));
  s->Play();
  run(5);
  EXPECT_NEAR(s->time(), 5 * kBlock / 48000.0, 1e-6);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 0);
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_EQ(peak(run(2)), 0.0);
  s->Play();
  EXPECT_EQ(clipFrame(run(1), 0), 0);
}

TEST_F(SourceTest, NonLoopingClipEndsOnTheFrameThatPlaysItsLastSample) {
  struct Case {
    int frames;
    int lastPlayingStep;  // isPlaying after this many steps, not after the next
  };
  for (const Case& c : {Case{2000, 2}, Case{1600, 1}, Case{801, 1}, Case{800, 0}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames");
    AudioSource* s = addSource(indexClip(c.frames));
    s->Play();
    std::vector<float> mix;
    for (int step = 1; step <= c.lastPlayingStep + 1; ++step) {
      auto m = run(1);
      mix.insert(mix.end(), m.begin(), m.end());
      EXPECT_EQ(s->isPlaying(), step <= c.lastPlayingStep) << "after step " << step;
    }
    EXPECT_EQ(clipFrame(mix, static_cast<size_t>(c.frames - 1)), c.frames - 1);
    if (static_cast<size_t>(c.frames) < mix.size() / 2) {
      EXPECT_EQ(left(mix, static_cast<size_t>(c.frames)), 0.0f);
    }
    EXPECT_EQ(s->timeSamples(), 0);
    Object::DestroyImmediate(s->sceneObject());
  }
}

TEST_F(SourceTest, LoopingClipWrapsWithoutAGap) {
  AudioSource* s = addSource(indexClip(1000));
  s->setLoop(true);
  s->Play();
  auto mix = run(10);  // 8000 frames: eight times round
  for (size_t i = 0; i < mix.size() / 2; ++i) ASSERT_EQ(clipFrame(mix, i), static_cast<int>(i % 1000)) << i;
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->timeSamples(), 0);  // 8000 % 1000
  run(1);
  EXPECT_EQ(s->timeSamples(), 800);
}

TEST_F(SourceTest, SeekingMovesThePlayingPositionAndWhereAStoppedSourceStarts) {
  AudioSource* s = addSource(indexClip(kRate));
  s->setTimeSamples(12000);  // stopped: Play starts here
  EXPECT_EQ(s->timeSamples(), 12000);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->Play();
  EXPECT_EQ(clipFrame(run(1), 0), 12000);

  s->setTime(0.5f);  // playing
  EXPECT_EQ(s->timeSamples(), 24000);
  EXPECT_EQ(clipFrame(run(1), 0), 24000);

  s->setTimeSamples(10 * kRate);  // past the end: the last sample
  EXPECT_EQ(s->timeSamples(), kRate - 1);
}

// firstFrame is delay / timeScale * 48000. For example 0.05 at scale 2 gives 1200, and 0.0125 at
// scale 1 gives 600, which lies inside a block, so the start cannot be rounded to a step.
struct DelayCase {
  float delay;
  float timeScale;
  long firstFrame;  // first sounding sample frame, counted from the PlayDelayed call
};

TEST_F(SourceTest, PlayDelayedStartsOnTheSampleWhereTheGameTimeDelayEnds) {
  // The delay is game time: at half time scale it takes twice the frames.
  for (const DelayCase& c : {DelayCase{0.0f, 1.0f, 0}, DelayCase{0.1f, 1.0f, 4800}, DelayCase{0.1f, 0.5f, 9600},
                             DelayCase{0.0125f, 1.0f, 600}, DelayCase{0.05f, 2.0f, 1200}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay) + " at time scale " + std::to_string(c.timeScale));
    world.clock().timeScale = c.timeScale;
    AudioSource* s = addSource(indexClip(kRate));
    s->PlayDelayed(c.delay);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    auto mix = run(15);
    ASSERT_EQ(firstSound(mix), c.firstFrame);
    EXPECT_EQ(clipFrame(mix, static_cast<size_t>(c.firstFrame)), 0);
    EXPECT_EQ(s->timeSamples(), 15 * kBlock - c.firstFrame);
    Object::DestroyImmediate(s->sceneObject());
  }
  world.clock().timeScale = 1;
}

TEST_F(SourceTest, PlayDelayedWaitsWhileGameTimeStandsStill) {
  world.clock().timeScale = 0;
  AudioSource* s = addSource(indexClip(kRate));
  s->PlayDelayed(0.01f);
  EXPECT_EQ(peak(run(20)), 0.0);
  EXPECT_TRUE(s->isPlaying());
  world.clock().timeScale = 1;
  // 0.01 * 48000 = 480: the twenty steps at time scale zero used up none of the delay.
  EXPECT_EQ(firstSound(run(1)), 480);
}

// The levels are distinct powers of two, so float sums are exact and each total tells which sounds
// are present. The first block holds all four: 0.25 + 0.125 + 0.03125 + 0.0625 = 0.46875.
TEST_F(SourceTest, OneShotsOverlapEachOtherAndTheClipWithoutChangingIt) {
  auto main = constantClip(4 * kBlock, 0.25f);
  auto shotA = constantClip(2 * kBlock, 0.125f);
  auto shotB = constantClip(kBlock, 0.0625f);
  AudioSource* s = addSource(main);
  s->Play();
  s->PlayOneShot(shotA);
  s->PlayOneShot(shotB, 0.5f);
  s->PlayOneShot(shotB);
  EXPECT_EQ(s->clip(), main);
  auto first = run(1);
  EXPECT_FLOAT_EQ(left(first, 0), 0.25f + 0.125f + 0.03125f + 0.0625f);
  // The same sum on frame 799 shows that the one-block shots last to their final sample.
  EXPECT_FLOAT_EQ(left(first, kBlock - 1), 0.25f + 0.125f + 0.03125f + 0.0625f);
  // Both plays of shotB ended with the first block; shotA lasts two and the clip four.
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.25f + 0.125f);
  s->Stop();  // the clip ends; one-shots stop with it
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(peak(run(1)), 0.0);

  // A one-shot alone keeps the source playing until it ends.
  s->PlayOneShot(shotA);
  EXPECT_TRUE(s->isPlaying());
  run(1);
  EXPECT_TRUE(s->isPlaying());
  run(1);
  // No clip has played since Stop, so the end of shotA's second block ends playback too.
  EXPECT_FALSE(s->isPlaying());
}

// At pitch 2 the 4800 frames pass in 2400. The run covers 4800, so a clip at normal speed would
// fill it and count double.
TEST_F(SourceTest, PitchIsPlaybackSpeed) {
  AudioSource* s = addSource(constantClip(4800, 0.5f));
  s->setPitch(2.0f);
  s->Play();
  auto mix = run(6);
  long sounding = 0;
  for (size_t i = 0; i < mix.size() / 2; ++i) sounding += left(mix, i) != 0.0f;
  // The small tolerance allows for resampling at the clip's edges.
  EXPECT_NEAR(sounding, 2400, 2);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, SourcesThatAreNotActiveAndEnabledStaySilent) {
  auto clip = indexClip(kRate);
  LogCapture log;
  AudioSource* inactive = addSource(clip, "inactive");
  inactive->sceneObject()->SetActive(false);
  inactive->Play();
  AudioSource* disabled = addSource(clip, "disabled");
  disabled->setEnabled(false);
  disabled->Play();
  disabled->PlayOneShot(clip);
  EXPECT_FALSE(inactive->isPlaying());
  EXPECT_FALSE(disabled->isPlaying());
  // One warning for each refused call: Play on the inactive object, then Play and PlayOneShot on
  // the disabled source.
  EXPECT_EQ(log.count(LogLevel::Warning), 3);
  EXPECT_TRUE(log.contains("Can not play a disabled audio source"));
  EXPECT_EQ(peak(run(3)), 0.0);
}

TEST_F(SourceTest, DeactivatingPausesAndReactivatingResumesFromTheSameSample) {
  for (bool viaObject : {true, false}) {
    SCOPED_TRACE(viaObject ? "object deactivated" : "source disabled");
    AudioSource* s = addSource(indexClip(kRate));
    s->Play();
    run(2);
    if (viaObject) {
      s->sceneObject()->SetActive(false);
    } else {
      s->setEnabled(false);
    }
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(peak(run(3)), 0.0);
    if (viaObject) {
      s->sceneObject()->SetActive(true);
    } else {
      s->setEnabled(true);
    }
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(clipFrame(run(1), 0), 2 * kBlock);
    Object::DestroyImmediate(s->sceneObject());
  }
}

TEST_F(SourceTest, PlayOnAwakeStartsWhenTheObjectFirstBecomesActive) {
  SceneObject* o = SceneObject::Create("later");
  o->SetActive(false);
  auto* s = o->addComponent<AudioSource>();
  s->setClip(indexClip(kRate));
  EXPECT_EQ(peak(run(1)), 0.0);
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(clipFrame(run(1), 0), 0);

  SceneObject* quiet = SceneObject::Create("quiet");
  quiet->SetActive(false);
  auto* q = quiet->addComponent<AudioSource>();
  q->setClip(indexClip(kRate));
  q->setPlayOnAwake(false);
  s->Stop();
  quiet->SetActive(true);
  EXPECT_FALSE(q->isPlaying());
  EXPECT_EQ(peak(run(1)), 0.0);
}

TEST_F(SourceTest, DestroyingTheSourceOrItsClipSilencesIt) {
  AudioSource* a = addSource(constantClip(kRate, 0.25f), "a");
  auto clipB = constantClip(kRate, 0.125f);
  AudioSource* b = addSource(clipB, "b");
  a->Play();
  b->Play();
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.375f);
  Object::Destroy(a->sceneObject());
  // The test still holds clipB, so it is the destruction that silences b, not the loss of the last
  // owner.
  Object::DestroyImmediate(clipB.get());
  auto mix = run(2);
  EXPECT_FLOAT_EQ(left(mix, 0), 0.25f);  // a destroyed clip is silent at once
  EXPECT_EQ(left(mix, kBlock), 0.0f);    // a deferred destroy ends with its frame
  EXPECT_FALSE(b->isPlaying());
}

// Each voice adds exactly 1/1024 to the mix, so a sample times 1024 counts the voices sounding.
TEST_F(SourceTest, VoicesGoBackToThePoolAndAFullPoolDropsSoundsWithAWarning) {
  LogCapture log;
  auto clip = constantClip(kBlock, 1.0f / 1024);
  // Every pass needs two voices, 1200 in all, so voices that were not handed back would soon run
  // out.
  for (int i = 0; i < 600; ++i) {  // more than OpenAL has voices, one after another
    AudioSource* s = addSource(clip);
    s->Play();
    s->PlayOneShot(clip);
    world.step(kDt);
    Object::DestroyImmediate(s->sceneObject());
  }
  EXPECT_FALSE(log.contains("voices are busy"));
  // These steps did not go through run(), so their frames are still recorded and the next run()
  // would return them first.
  Audio::mix().takeRecorded();

  AudioSource* s = addSource(clip);
  for (int i = 0; i < 400; ++i) s->PlayOneShot(clip);
  EXPECT_TRUE(log.contains("voices are busy; a sound is dropped"));
  const float heard = left(run(1), 0) * 1024;
  EXPECT_GT(heard, 100.0f);
  // Fewer than 400 heard means that some were dropped. The whole number checked next means that
  // each voice kept sounds at full gain.
  EXPECT_LT(heard, 400.0f);
  EXPECT_EQ(heard, std::round(heard));
}

TEST_F(SourceTest, ListenerVolumeScalesAndListenerPauseHoldsEverything) {
  AudioSource* s = addSource(indexClip(kRate));
  s->Play();
  run(1);
  AudioListener::setPause(true);
  EXPECT_EQ(peak(run(3)), 0.0);
  EXPECT_EQ(s->timeSamples(), kBlock);
  AudioListener::setPause(false);
  EXPECT_EQ(clipFrame(run(1), 0), kBlock);

  AudioSource* c = addSource(constantClip(kRate, 0.5f), "constant");
  s->Stop();
  c->Play();
  AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.25f);
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.25f);  // and it stays
  AudioListener::setVolume(1.0f);
  run(1);  // a playing voice glides to a new gain over one block
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.5f);
}

}  // namespace
}  // namespace engine::audio_test
