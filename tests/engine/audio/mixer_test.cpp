// The loopback mixer's clock and recorder: exact frame counts per step, and WAV output.
#include <sndfile.h>

#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio_test {
namespace {

using MixerTest = AudioFixture;

// Each case runs in its own world and is checked twice: every step stays within its bounds, and
// the sum is exact. The sum holds only if the fraction of a frame left by one step is carried into
// the next.
TEST_F(MixerTest, RendersExactlyTheFramesEachStepCovers) {
  struct Case {
    const char* what;
    float dt;
    int steps;
    float timeScale;
    int captureFramerate;
    // Sample frames at 48000 a second. The bounds differ where a step is not a whole number of
    // frames: 48000 / 144 = 333.33, so a step renders 333 or 334.
    size_t perStepMin, perStepMax;
    uint64_t total;
  };
  // The odd step covers 0.0173 * 48000 = 830.4 frames, so 100 steps make 83040. A capture rate of
  // 50 replaces the 1/60 passed to step() with 1/50, which is 960 frames.
  const Case cases[] = {
      // 1/60 as a float is 800.00004 frames: unsnapped, it would gain a frame by step 24000.
      {"60 fps for ten minutes", 1.0f / 60, 36000, 1, 0, 800, 800, 36000ull * 800},
      {"30 fps", 1.0f / 30, 60, 1, 0, 1600, 1600, 96000},
      {"144 fps: a third of a frame carried", 1.0f / 144, 144, 1, 0, 333, 334, 48000},
      {"10 ms", 0.01f, 100, 1, 0, 480, 480, 48000},
      {"an odd step", 0.0173f, 100, 1, 0, 830, 831, 83040},
      {"time scale does not stretch the mix", 1.0f / 60, 60, 0.25f, 0, 800, 800, 48000},
      {"capture frame rate fixes the step", 1.0f / 60, 50, 1, 50, 960, 960, 48000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;  // a fresh world: its mixer clock starts at zero
    w.clock().fixedDeltaTime = 0;
    w.clock().timeScale = c.timeScale;
    w.clock().captureFramerate = c.captureFramerate;
    AudioMixer& mixer = Audio::mix();
    // 36000 steps * 800 frames * 2 channels * 4 bytes is 230.4 million bytes.
    const bool record = c.steps <= 3600;  // the long run would keep 230 MB
    if (record) {
      ASSERT_TRUE(mixer.startRecording());
    } else {
      // The mixer outlives a world, so a recording already under way would go on through the long
      // run.
      mixer.stopRecording();
    }
    for (int i = 0; i < c.steps; ++i) {
      w.step(c.dt);
      const size_t n = mixer.lastFrames().size() / 2;
      // ASSERT leaves the test at the first bad step; EXPECT could report thousands.
      ASSERT_GE(n, c.perStepMin) << "step " << i;
      ASSERT_LE(n, c.perStepMax) << "step " << i;
    }
    EXPECT_EQ(mixer.renderedFrames(), c.total);
    if (record) {
      EXPECT_EQ(mixer.recordedFrames(), c.total);
      // Frames are counted once per stereo pair, while the recorded buffer holds two floats for
      // each.
      EXPECT_EQ(mixer.takeRecorded().size(), c.total * 2);
    }
  }
}

TEST_F(MixerTest, RecordingWritesA16BitStereoWav) {
  AudioSource* s = addSource(constantClip(kBlock, 0.5f));
  s->Play();
  run(1);  // not recorded: run() took it
  ASSERT_TRUE(Audio::mix().startRecording());
  // The clip is one block long, so the first Play ended inside the unrecorded step and has to be
  // repeated.
  s->Play();
  // run() would take the recorded frames away, so the world is stepped directly and they stay for
  // writeWav.
  for (int i = 0; i < 3; ++i) world.step(kDt);

  const fs::path file = tempDir() / "mix.wav";
  std::string error;
  ASSERT_TRUE(Audio::mix().writeWav(file, &error)) << error;
  SF_INFO info{};
  SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr) << sf_strerror(nullptr);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.samplerate, 48000);
  ASSERT_EQ(info.frames, 3 * kBlock);
  std::vector<short> pcm(static_cast<size_t>(info.frames) * 2);
  sf_readf_short(in, pcm.data(), info.frames);
  sf_close(in);
  // 0.5 * 32768 = 16384. The next two indexes are the right sample of the clip's last frame and
  // the left sample of the first silent one.
  EXPECT_EQ(pcm[0], 16384);
  EXPECT_EQ(pcm[2 * kBlock - 1], 16384);
  EXPECT_EQ(pcm[2 * kBlock], 0);

  // Stopped: nothing more is kept.
  Audio::mix().stopRecording();
  world.step(kDt);
  // Still three blocks: writeWav left the recording in place, and the step after stopping added
  // nothing.
  EXPECT_EQ(Audio::mix().takeRecorded().size(), 3u * kBlock * 2);

  const fs::path unwritable = tempDir() / "no-such-folder" / "mix.wav";
  error.clear();
  EXPECT_FALSE(Audio::mix().writeWav(unwritable, &error));
  EXPECT_NE(error.find(unwritable.string()), std::string::npos) << error;
}

// The float mix may pass 1.0 and is limited only on the way to 16 bits. 1.5 * 32768 = 49152 would
// wrap to -16384 in a short, hence the check for 32767.
TEST_F(MixerTest, LouderThanFullScaleClipsInTheWavInsteadOfWrapping) {
  AudioSource* a = addSource(constantClip(kBlock, 0.75f), "a");
  AudioSource* b = addSource(constantClip(kBlock, 0.75f), "b");
  a->Play();
  b->Play();
  world.step(kDt);
  EXPECT_FLOAT_EQ(Audio::mix().lastFrames()[0], 1.5f);
  const fs::path file = tempDir() / "loud.wav";
  ASSERT_TRUE(Audio::mix().writeWav(file));
  SF_INFO info{};
  SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(in, nullptr);
  short first[2] = {0, 0};
  sf_readf_short(in, first, 1);
  sf_close(in);
  EXPECT_EQ(first[0], 32767);
}

// The mixer is opened once per process, so the 16-bit device gets a process of its own.
TEST(MixerFormatTest, SixteenBitLoopbackRendersTheSameMix) {
  // The threadsafe style runs the test binary anew for the child. A plain fork would inherit a
  // mixer that an earlier test had already opened in the float format.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setenv("ORVEL_AUDIO_FORMAT", "s16", 1);
        World w;
        AudioMixer& mixer = Audio::mix();
        if (!mixer.open() || !mixer.loopback() || mixer.floatOutput()) std::_Exit(2);
        SceneObject* o = SceneObject::Create("s");
        auto* s = o->addComponent<AudioSource>();
        s->setClip(indexClip(kRate));
        s->Play();
        w.step(kDt);
        const auto& mix = mixer.lastFrames();
        if (mix.size() != 2u * kBlock) std::_Exit(3);
        // A 16-bit render keeps the clip's 16-bit steps to within a step or two: OpenAL dithers it.
        double worst = 0;
        for (int k = 0; k < kBlock; ++k) {
          // Keeps the largest error over the block, so one bad frame is enough to fail.
          worst = std::max(worst, std::abs(static_cast<double>(left(mix, static_cast<size_t>(k))) - (k + 1) * kStep));
        }
        if (worst > 2.0 / 32768) std::_Exit(4);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine::audio_test
