// What the channels put into the rendered mix: levels, mutes and pauses, read back from the
// loopback mixer.
#include "tests/audio/audio_manager_fixture.h"

namespace orvel::audio_test {
namespace {

using engine::audio_test::peak;
using engine::audio_test::rms;

using Mix = AudioManagerTest;

// A constant signal's rms is its own value, so 0.8 x 0.5 must read 0.4. The first block is dropped
// because the gain ramps over it.
TEST_F(Mix, AnEffectAtHalfVolumeRendersHalfItsClipInBothChannels) {
  manager->PlaySe("hit", constantClip(kRate, 0.8f), 0.5f, -1);
  frames(1);
  auto mix = run(3);
  EXPECT_NEAR(rms(mix, 0, kBlock), 0.4, 1e-4);
  EXPECT_NEAR(rms(mix, 1, kBlock), 0.4, 1e-4);
}

TEST_F(Mix, AMutedChannelRendersSilenceAndUnmutingBringsItBack) {
  struct Case {
    const char* what;
    void (*setMute)(bool);
    void (*play)(AudioManager&, std::shared_ptr<AudioClip>);
  };
  // The lambdas capture nothing, so they convert to plain function pointers and hide the different
  // parameter lists of the three play calls.
  const Case cases[] = {
      {"music", &AudioManager::setBgmMute,
       [](AudioManager& m, std::shared_ptr<AudioClip> c) { m.PlayBgm(false, "BGM_1", std::move(c), 1, -1); }},
      {"effects", &AudioManager::setSeMute,
       [](AudioManager& m, std::shared_ptr<AudioClip> c) { m.PlaySe("k", std::move(c), 1, -1); }},
      {"voice", &AudioManager::setVoiceMute,
       [](AudioManager& m, std::shared_ptr<AudioClip> c) { m.PlayVoice("k", std::move(c), 1, -1); }},
  };
  auto clip = constantClip(kRate, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.play(*manager, clip);
    frames(2);
    // One channel sounds at a time, so no ducking lowers the clip's 0.5.
    EXPECT_NEAR(level(run(2)), 0.5, 1e-4);
    c.setMute(true);
    frames(1);  // the gain change ramps over one block
    EXPECT_EQ(peak(run(3)), 0.0);
    c.setMute(false);
    frames(1);
    EXPECT_NEAR(level(run(2)), 0.5, 1e-4);

    manager->StopAllBgm();
    manager->StopAllSE();
    manager->StopAllVoice();
    c.setMute(true);
    c.play(*manager, clip);  // a play started while muted starts muted
    frames(2);
    EXPECT_EQ(peak(run(3)), 0.0);
    // The mute is class-wide and would carry over into the next row, so it is lifted before the
    // sounds are stopped.
    c.setMute(false);
    manager->StopAllBgm();
    manager->StopAllSE();
    manager->StopAllVoice();
    // Music released through a zero-length fade needs an update before it is gone.
    frames(2);
  }
}

TEST_F(Mix, APausedMusicStopsContributingAndResumesWhereItWas) {
  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.2f), 1, -1, nullptr, false);
  manager->PlayBgm(false, "BGM_2", constantClip(kRate, 0.3f), 1, -1, nullptr, false);
  frames(2);
  // The mixer adds its sources: 0.2 + 0.3. Pausing track 2 must therefore leave exactly 0.2.
  EXPECT_NEAR(level(run(2)), 0.5, 1e-4);
  AudioSource* second = sourceOf(manager->audioBgm, "BGM_2");

  manager->PauseBgm(2);
  manager->PauseBgm(7);  // no such track: nothing happens
  EXPECT_FALSE(second->isPlaying());
  // A paused source keeps its position. It must not move over the three silent blocks, and after
  // resuming it advances by just the two blocks rendered.
  const int held = second->timeSamples();
  EXPECT_NEAR(level(run(3)), 0.2, 1e-4);
  EXPECT_EQ(second->timeSamples(), held);

  manager->ResumeBgm(2);
  EXPECT_TRUE(second->isPlaying());
  EXPECT_NEAR(level(run(2)), 0.5, 1e-4);
  EXPECT_EQ(second->timeSamples(), held + 2 * kBlock);
}

}  // namespace
}  // namespace orvel::audio_test
