// The three channels: ducking and its glide, fades, continued music, replays and callbacks,
// repeat ends in game time, tracks, channel settings and the source pools.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/audio/audio_manager_fixture.h"

namespace orvel::audio_test {
namespace {

using engine::audio_test::clipFrame;
using engine::audio_test::left;

// Lets the case tables name a channel as data, so that one loop can drive all three. The play
// calls take different parameters, so the loops branch on it instead of sharing a function
// pointer.
enum Which { Bgm, Se, Voice };

const char* nameOf(Which w) { return w == Bgm ? "music" : w == Se ? "effects" : "voice"; }

// ---- ducking ----

using Ducking = AudioManagerTest;

TEST_F(Ducking, TheHighestChannelHoldingASoundSetsEveryRatio) {
  auto clip = constantClip(kBlock, 0);
  struct Case {
    const char* what;
    bool se, voice;
    float bgm, seRatio, voiceRatio;
  };
  const Case cases[] = {
      {"music only", false, false, 1, 1.6f, 2},
      {"effects, no voice", true, false, 0.625f, 1, 1.25f},
      {"voice", false, true, 0.5f, 0.8f, 1},
      {"voice and effects", true, true, 0.5f, 0.8f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Effects and voices of the previous row would still hold their channels and decide the
    // ratios, so they go first. The music may stay, because every row plays it anyway.
    manager->StopAllSE();
    manager->StopAllVoice();
    manager->PlayBgm(false, "BGM_1", clip, 1, -1);
    if (c.se) manager->PlaySe("se", clip, 1, 0);
    if (c.voice) manager->PlayVoice("voice", clip, 1, 0);
    EXPECT_FLOAT_EQ(manager->toBgmWeightRadio, c.bgm);
    EXPECT_FLOAT_EQ(manager->toSeWeightRadio, c.seRatio);
    EXPECT_FLOAT_EQ(manager->toVoiceWeightRadio, c.voiceRatio);
    // No frame has run since the last play, so the time left is still the full half second of the
    // glide. The ratios above are its targets, not yet the current weights.
    EXPECT_EQ(manager->curBgmWeightLeftTime, 0.5f);
    EXPECT_EQ(manager->curVoiceWeightLeftTime, 0.5f);
  }
}

// Half a second is 30 frames. After 15 of them the weight is 1 - 0.5 x 15/30 = 0.75, and after 28
// it is about 0.533, which is why 0.51 is a bound that tells a straight line from an early jump.
TEST_F(Ducking, AVoiceGlidesTheMusicToHalfInHalfASecondAndItsEndGlidesItBack) {
  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.4f), 1, -1);
  frames(2);
  AudioSource* music = sourceOf(manager->audioBgm, "BGM_1");
  AudioManager::AudioInfo* info = infoOf(manager->audioBgm, "BGM_1");
  ASSERT_TRUE(music && info);
  EXPECT_NEAR(level(run(1)), 0.4, 1e-4);

  manager->PlayVoice("line", constantClip(kRate, 0), 1, -1);  // silent: the mix is the music alone
  frames(15);
  EXPECT_NEAR(info->weight, 0.75, 1e-4) << "a straight line from 1 to 0.5";
  EXPECT_NEAR(music->volume(), 0.75, 1e-4);
  frames(13);
  EXPECT_GT(info->weight, 0.51f) << "still on its way after 28 frames";
  frames(3);
  // Exact equality is meant: the glide has to land on its target and not merely come near it. The
  // count is 15 + 13 + 3 = 31 frames, one more than the glide needs, so rounding in the summed
  // frame times can't leave it one step short.
  EXPECT_EQ(info->weight, 0.5f);
  EXPECT_EQ(manager->curBgmWeightRadio, 0.5f);
  EXPECT_NEAR(level(run(2)), 0.2, 1e-4);

  manager->StopVoice("line");
  frames(15);
  EXPECT_NEAR(info->weight, 0.75, 1e-4);
  frames(16);
  EXPECT_EQ(info->weight, 1.0f);
  EXPECT_NEAR(level(run(2)), 0.4, 1e-4);
}

// The case where the channel's ratio and the weight of one of its entries disagree. The ratio had
// settled at 0.5 and the second voice asks for 0.5 again, while the new music begins at 1. A glide
// skipped because the ratio already matches its target would leave this music at full level under
// the voice.
TEST_F(Ducking, MusicStartedWhileTheVoiceChannelWasBrieflyEmptyIsDuckedToo) {
  auto silent = constantClip(kRate, 0);
  manager->PlayVoice("a", silent, 1, -1);
  frames(31);
  ASSERT_EQ(manager->curBgmWeightRadio, 0.5f);
  // One line ends and the next starts in the same frame; the music between them starts at 1.
  manager->StopVoice("a");
  // The music starts without a fade, so its weight can be read straight after the call and no
  // fade-in hides the difference.
  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.4f), 1, -1, nullptr, false);
  manager->PlayVoice("b", silent, 1, -1);
  EXPECT_EQ(infoOf(manager->audioBgm, "BGM_1")->weight, 1.0f);
  frames(31);
  EXPECT_EQ(infoOf(manager->audioBgm, "BGM_1")->weight, 0.5f);
  EXPECT_NEAR(level(run(2)), 0.2, 1e-4);
}

// ---- fades ----

using Fades = AudioManagerTest;

// Follows one key through two plays. A replacement with a fade needs a second source, since the
// old one has to go on sounding while it fades out. The old play's callback, its source's
// deactivation and its return to the free list therefore wait for the end of that fade.
TEST_F(Fades, MusicFadesToItsLevelAndAReplacedPlayFadesOutBeforeItIsReleased) {
  AudioManager::setBgmVolume(0.8f);
  Calls first, second;
  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.5f), 0.5f, -1, first.handler());  // a fade of length 0
  AudioSource* a = sourceOf(manager->audioBgm, "BGM_1");
  ASSERT_NE(a, nullptr);
  // Even a fade of length 0 begins at silence and is finished by the manager's update, so the
  // level 0.5 x 0.8 = 0.4 can't be read until a frame has run.
  EXPECT_EQ(a->volume(), 0.0f);
  frames(1);
  EXPECT_FLOAT_EQ(a->volume(), 0.4f) << "volume x BgmVolume at the next update";
  EXPECT_TRUE(manager->fadeAudios.empty());

  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.25f), 1, -1, second.handler(), true, 1.0f);
  AudioSource* b = sourceOf(manager->audioBgm, "BGM_1");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b, a);
  // Halfway through the one-second crossfade: the old music has gone from 0.4 to 0.2, and the new
  // one from 0 to half of its 1 x 0.8.
  frames(30);
  EXPECT_NEAR(a->volume(), 0.2, 1e-4);
  EXPECT_NEAR(b->volume(), 0.4, 1e-4);
  EXPECT_TRUE(first.args.empty()) << "the old play is released when its fade ends";
  EXPECT_TRUE(a->isPlaying());
  frames(31);
  EXPECT_FLOAT_EQ(b->volume(), 0.8f);
  EXPECT_EQ(first.args, std::vector<bool>{false});
  EXPECT_TRUE(second.args.empty());
  // Release leaves the source inactive, without a clip and on the free list. The raw pointer can
  // still be read here because the source is pooled, not destroyed.
  EXPECT_FALSE(a->sceneObject()->activeSelf());
  EXPECT_EQ(a->clip(), nullptr);
  EXPECT_TRUE(pooledFree(*manager, a));
  EXPECT_TRUE(manager->fadeAudios.empty());
  EXPECT_NEAR(level(run(2)), 0.25 * 0.8, 1e-4) << "only the new music is heard";
}

// A fade-in ends where the start step put the sound: ducked under a voice, and audible for a
// voice that must be heard whatever the voice settings say.
TEST_F(Fades, AFadeInEndsOnTheLevelThePlayStartsAt) {
  auto clip = constantClip(kRate, 0.5f);
  {
    SCOPED_TRACE("music under a voice");
    manager->PlayVoice("line", constantClip(kRate, 0), 1, -1);
    frames(31);
    // Longer than the glide time: no weight pass comes after the fade to correct it.
    manager->PlayBgm(false, "BGM_1", clip, 0.8f, -1, nullptr, true, 1.0f);
    AudioSource* music = sourceOf(manager->audioBgm, "BGM_1");
    frames(62);
    EXPECT_FLOAT_EQ(music->volume(), 0.4f) << "0.8 x the ducked weight 0.5";
    // Reads the last 15 of 30 further frames, so a level that was right at the end of the fade but
    // drifted afterwards would show here as well.
    EXPECT_NEAR(level(run(30)), 0.2, 1e-4);
    manager->StopAllBgm();
    manager->StopAllVoice();
    frames(31);  // with no voice left, the voice ratio has glided up to 2
  }
  {
    SCOPED_TRACE("a voice with haveVoice while voice is off");
    AudioManager::setVoiceVolume(0);
    AudioManager::setVoiceMute(true);
    // The last argument is haveVoice. The plain voice next to it is the control: its clip of 0.25
    // would add to the mix if it were heard, while 0.5 x 0.6 = 0.3 is the exempt voice alone.
    manager->PlayVoice("must", clip, 0.6f, -1, nullptr, nullptr, true, 0, engine::Ease::Linear, true);
    manager->PlayVoice("plain", constantClip(kRate, 0.25f), 1, -1);
    frames(2);
    AudioSource* must = sourceOf(manager->audioVoice, "must");
    EXPECT_FLOAT_EQ(must->volume(), 0.6f);
    EXPECT_FALSE(must->mute());
    EXPECT_TRUE(sourceOf(manager->audioVoice, "plain")->mute());
    EXPECT_NEAR(level(run(2)), 0.3, 1e-4) << "the voice that must be heard, alone";
    frames(30);  // the voice ratio glides from 2 back to 1 meanwhile
    // The channel's ratio has moved all the way from 2 to 1 by now, and the volume still has to be
    // the 0.6 it was played with.
    EXPECT_FLOAT_EQ(must->volume(), 0.6f);
    // The values are the ones already set, but a setter raises its change hook even then. This
    // sends the live entries through the settings pass, which the first two calls could not do
    // because no voice was playing yet.
    AudioManager::setVoiceVolume(0);
    AudioManager::setVoiceMute(true);
    EXPECT_FLOAT_EQ(must->volume(), 0.6f) << "setting changes keep it heard";
    EXPECT_FALSE(must->mute());
  }
}

// ---- music ----

using Music = AudioManagerTest;

TEST_F(Music, ReplacingWithIsContinueStartsTheNewClipAtTheFractionTheOldOneReached) {
  for (bool isContinue : {true, false}) {
    SCOPED_TRACE(isContinue ? "isContinue" : "from the start");
    manager->StopAllBgm();
    Calls old;
    manager->PlayBgm(false, "BGM_1", indexClip(kRate), 1, -1, old.handler(), false);
    frames(15);
    const int played = sourceOf(manager->audioBgm, "BGM_1")->timeSamples();
    ASSERT_EQ(played, 15 * kBlock);
    manager->PlayBgm(isContinue, "BGM_1", indexClip(kRate / 2), 1, -1, nullptr, false);
    EXPECT_EQ(old.args, std::vector<bool>{false});
    const int expected = isContinue ? played / 2 : 0;  // a quarter of the old clip, a quarter of the new
    auto mix = run(1);
    EXPECT_EQ(clipFrame(mix, 400), expected + 400);
  }
}

// BGM_30 starts with the text BGM_3, so matching the track by prefix would stop it too. "theme"
// has no track number and has to be passed over.
TEST_F(Music, StopBgmWithTrackStopsOnlyTheKeyOfThatTrack) {
  auto clip = constantClip(kRate, 0);
  std::map<std::string, Calls> calls;
  for (const char* key : {"BGM_3", "BGM_30", "BGM_2", "theme"}) {
    manager->PlayBgm(false, key, clip, 1, -1, calls[key].handler(), false);
  }
  // Fetched before the stop, because the key leaves the channel at once and a later lookup would
  // give nullptr.
  AudioSource* third = sourceOf(manager->audioBgm, "BGM_3");
  manager->StopBgmWithTrack(3);
  std::vector<std::string> keys;
  for (const auto& entry : manager->audioBgm) keys.push_back(entry.first);
  EXPECT_EQ(keys, (std::vector<std::string>{"BGM_2", "BGM_30", "theme"}));
  // The entry is gone already, but the callback and the source's release come with the end of the
  // zero-length fade, one update later.
  frames(1);
  EXPECT_EQ(calls["BGM_3"].args, std::vector<bool>{false});
  EXPECT_FALSE(third->sceneObject()->activeSelf());
  for (const char* key : {"BGM_30", "BGM_2", "theme"}) {
    EXPECT_TRUE(calls[key].args.empty()) << key;
    EXPECT_TRUE(sourceOf(manager->audioBgm, key)->isPlaying()) << key;
  }
}

// ---- effects, voice and callbacks ----

using Effects = AudioManagerTest;

TEST_F(Effects, AMissingClipReportsTrueAtOnceAndPlaysNothing) {
  for (Which w : {Bgm, Se, Voice}) {
    SCOPED_TRACE(nameOf(w));
    Calls calls;
    if (w == Bgm) manager->PlayBgm(false, "k", nullptr, 1, 0, calls.handler());
    if (w == Se) manager->PlaySe("k", nullptr, 1, 0, calls.handler());
    if (w == Voice) manager->PlayVoice("k", nullptr, 1, 0, calls.handler());
    // The callback has to come from within the play call, as no frame runs here. The value is true
    // on all three channels, although an effect or voice that runs out its repeat count reports
    // false.
    EXPECT_EQ(calls.args, std::vector<bool>{true});
    EXPECT_TRUE(manager->audioBgm.empty() && manager->audioSe.empty() && manager->audioVoice.empty());
    EXPECT_TRUE(manager->activeAudioSource.empty());
  }
}

// Three plays of one key. Without a fade the source is taken over, so everything the first play
// set on it (clip, loop, pitch, volume) has to be overwritten and its callback comes at once. With
// a fade the old source must keep sounding, so the new play gets another.
TEST_F(Effects, ReplayingAKeyReusesItsSourceWithoutFadeAndTakesANewOneWithFade) {
  auto clipA = constantClip(kRate, 0.1f);
  auto clipB = constantClip(kRate, 0.2f);
  Calls first, second, third;
  manager->PlaySe("hit", clipA, 0.5f, 0, first.handler(), nullptr, false);
  AudioSource* s = sourceOf(manager->audioSe, "hit");
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->loop());
  AudioManager::soundSpeed = 1.5f;
  manager->PlaySe("hit", clipB, 0.7f, -1, second.handler(), nullptr, false);
  EXPECT_EQ(sourceOf(manager->audioSe, "hit"), s);
  EXPECT_EQ(first.args, std::vector<bool>{false});
  EXPECT_TRUE(second.args.empty());
  EXPECT_EQ(s->clip(), clipB);
  EXPECT_TRUE(s->loop()) << "the replay loops endlessly, as its repeat count says";
  EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  EXPECT_EQ(manager->audioSe.size(), 1u);

  manager->PlaySe("hit", clipA, 1, 0, third.handler(), nullptr, true, 0.5f);
  AudioSource* t = sourceOf(manager->audioSe, "hit");
  ASSERT_NE(t, s);
  frames(31);
  // This differs from music: there a play replaced with a fade is called back with false when its
  // fade ends.
  EXPECT_TRUE(second.args.empty()) << "a play replaced with a fade is not called back";
  EXPECT_FALSE(s->sceneObject()->activeSelf());
  EXPECT_TRUE(pooledFree(*manager, s));
  EXPECT_FLOAT_EQ(t->volume(), 1.0f);
  manager->StopSe("hit");
  EXPECT_EQ(third.args, std::vector<bool>{false});

  // soundSpeed is still 1.5 here, so a pitch of 1 shows that the voice channel does not apply it.
  manager->PlayVoice("line", clipA, 1, 0);
  EXPECT_FLOAT_EQ(sourceOf(manager->audioVoice, "line")->pitch(), 1.0f) << "voices keep their pitch";
}

// Pins the order inside a stop: the source has to be fully released before the callback runs. The
// callback here takes that very source for "b"; if deactivating it or clearing its clip came after
// the callback, those steps would silence the sound just started.
TEST_F(Effects, ACallbackMayStartASoundOnTheSourceItsOwnPlayJustGaveBack) {
  auto loud = constantClip(kRate, 0.3f);
  manager->PlaySe("a", constantClip(kRate, 0), 1, -1, [&](bool) { manager->PlaySe("b", loud, 1, -1); }, nullptr,
                  false);
  AudioSource* a = sourceOf(manager->audioSe, "a");
  manager->StopSe("a");
  AudioSource* b = sourceOf(manager->audioSe, "b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b, a) << "taken from the free list";
  EXPECT_TRUE(b->sceneObject()->activeSelf());
  EXPECT_EQ(b->clip(), loud);
  EXPECT_TRUE(pooledActive(*manager, b));
  EXPECT_FALSE(pooledFree(*manager, b));
  frames(1);
  EXPECT_NEAR(level(run(2)), 0.3, 1e-4);
}

// ---- repeat ends ----

using RepeatEnds = AudioManagerTest;

// The end is due at delay + loopTime x clip length in game time: 3 x 2 = 6 s, or 0.5 + 0.5 = 1 s
// for the delayed effect. Doubling the time scale leaves the 6 game seconds as they are and halves
// the frames needed, from about 360 to 180.
TEST_F(RepeatEnds, APlayEndsAfterItsRepeatCountInGameTime) {
  struct Case {
    const char* what;
    Which channel;
    int loopTime;
    float clipSeconds;
    float timeScale;
    float delay;
    float endsAt;  // game seconds after the play
    bool arg;
    bool loops;
  };
  const Case cases[] = {
      {"effect, 3 x 2 s", Se, 3, 2, 1, 0, 6, false, true},
      {"effect, 3 x 2 s at double time scale", Se, 3, 2, 2, 0, 6, false, true},
      {"voice, 2 x 0.5 s", Voice, 2, 0.5f, 1, 0, 1, false, true},
      {"music once reports true", Bgm, 1, 1, 1, 0, 1, true, false},
      {"delayed effect once, counted from where it starts", Se, 1, 0.5f, 1, 0.5f, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.clock().timeScale = c.timeScale;
    Calls calls;
    auto clip = constantClip(static_cast<int>(c.clipSeconds * kRate), 0.1f);
    const AudioManager::Channel& channel =
        c.channel == Bgm ? manager->audioBgm : c.channel == Se ? manager->audioSe : manager->audioVoice;
    // PlaySe alone is given the delay, since the one row with a delay is an effect.
    switch (c.channel) {
      case Bgm: manager->PlayBgm(false, "k", clip, 1, c.loopTime, calls.handler()); break;
      case Se:
        manager->PlaySe("k", clip, 1, c.loopTime, calls.handler(), nullptr, true, 0, engine::Ease::Linear, c.delay);
        break;
      case Voice: manager->PlayVoice("k", clip, 1, c.loopTime, calls.handler()); break;
    }
    AudioSource* source = sourceOf(channel, "k");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->loop(), c.loops);
    const float start = world.clock().time;
    // The longest row needs about 360 frames, so the limit of 1000 just keeps a play that fails to
    // end from hanging the test.
    for (int i = 0; i < 1000 && calls.args.empty(); ++i) frames(1);
    const float endedAt = world.clock().time - start;
    // One update moves game time by this much, 1/60 s or 1/30 s at double scale, so the tolerance
    // for a late end has to grow with the time scale.
    const float frame = kDt * c.timeScale;
    EXPECT_GE(endedAt, c.endsAt - 1e-3f);
    // Music releases at the end of its zero-length fade, one update later.
    EXPECT_LE(endedAt, c.endsAt + 2 * frame + 1e-3f);
    EXPECT_EQ(calls.args, std::vector<bool>{c.arg});
    EXPECT_EQ(channel.count("k"), 0u);
    EXPECT_FALSE(source->isPlaying());
  }
  world.clock().timeScale = 1;
}

// Running out of clip is not an end here. With 0 or -3 the source falls silent after one pass, yet
// the entry stays and no callback comes until StopSe. Of the negative counts tried, -1 loops and
// -3 does not, so a test for "below zero" would be wrong.
TEST_F(RepeatEnds, PlaysWithoutACountKeepTheirEntryUntilStopped) {
  struct Case {
    int loopTime;
    bool loops;
  };
  for (const Case& c : {Case{0, false}, Case{-1, true}, Case{-3, false}}) {
    SCOPED_TRACE("loopTime " + std::to_string(c.loopTime));
    Calls calls;
    manager->PlaySe("k", constantClip(kRate / 4, 0.1f), 1, c.loopTime, calls.handler());
    AudioSource* source = sourceOf(manager->audioSe, "k");
    frames(60);  // four clip lengths
    EXPECT_EQ(manager->audioSe.count("k"), 1u);
    EXPECT_TRUE(calls.args.empty());
    EXPECT_EQ(source->loop(), c.loops);
    EXPECT_EQ(source->isPlaying(), c.loops);
    manager->StopSe("k");
    EXPECT_EQ(calls.args, std::vector<bool>{false});
  }
}

// ---- channel settings ----

using ChannelSettings = AudioManagerTest;

TEST_F(ChannelSettings, AVolumeOrMuteChangeReachesEveryLiveEntryOfItsChannelAndDropsDeadOnes) {
  auto clip = constantClip(kRate, 0);
  struct Case {
    Which channel;
    float ratio;  // under a voice
    void (*setVolume)(float);
    void (*setMute)(bool);
    AudioManager::FloatHandler* raised;
  };
  const Case cases[] = {
      {Bgm, 0.5f, &AudioManager::setBgmVolume, &AudioManager::setBgmMute, &AudioManager::bgmVolumeChanged},
      {Se, 0.8f, &AudioManager::setSeVolume, &AudioManager::setSeMute, &AudioManager::seVolumeChanged},
      {Voice, 1, &AudioManager::setVoiceVolume, &AudioManager::setVoiceMute, &AudioManager::voiceVolumeChanged},
  };
  auto play = [&](Which w, const std::string& key, float volume) {
    if (w == Bgm) manager->PlayBgm(false, key, clip, volume, -1, nullptr, false);
    if (w == Se) manager->PlaySe(key, clip, volume, -1, nullptr, nullptr, false);
    if (w == Voice) manager->PlayVoice(key, clip, volume, -1, nullptr, nullptr, false);
  };
  auto channelOf = [&](Which w) -> AudioManager::Channel& {
    return w == Bgm ? manager->audioBgm : w == Se ? manager->audioSe : manager->audioVoice;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.channel));
    for (Which w : {Bgm, Se, Voice}) play(w, "live", 0.6f);
    play(c.channel, "dead", 1);
    frames(31);  // the weights settle under the voice
    // Destroys the object behind the manager's back, so the entry stays in the channel with a dead
    // source until the settings pass meets it.
    engine::Object::DestroyImmediate(sourceOf(channelOf(c.channel), "dead")->sceneObject());

    int raised = 0;
    // The manager listens through this same handler. The counting wrapper must call the previous
    // one, or no source would get the new volume, and it must be taken out again before its
    // captured counter goes out of scope.
    const AudioManager::FloatHandler previous = *c.raised;
    *c.raised = [&raised, previous](float v) {
      ++raised;
      previous(v);
    };
    c.setVolume(0.5f);
    c.setVolume(0.5f);
    EXPECT_EQ(raised, 2) << "raised also when the value did not change";
    *c.raised = previous;
    EXPECT_FLOAT_EQ(sourceOf(channelOf(c.channel), "live")->volume(), 0.5f * 0.6f * c.ratio);
    EXPECT_EQ(channelOf(c.channel).count("dead"), 0u);
    for (Which w : {Bgm, Se, Voice}) {
      if (w == c.channel) continue;
      EXPECT_FLOAT_EQ(sourceOf(channelOf(w), "live")->volume(), 0.6f * (w == Bgm ? 0.5f : w == Se ? 0.8f : 1.0f))
          << nameOf(w) << " is left alone";
    }

    c.setMute(true);
    for (Which w : {Bgm, Se, Voice}) {
      EXPECT_EQ(sourceOf(channelOf(w), "live")->mute(), w == c.channel) << nameOf(w);
    }
    c.setMute(false);
    // The settings belong to the class and not to one play, so they are put back for the next row.
    c.setVolume(1);
    manager->StopAllBgm();
    manager->StopAllSE();
    manager->StopAllVoice();
  }
}

// ---- objects that go away ----

using GoneObjects = AudioManagerTest;

// The source sits under the unit and dies with it, leaving a fade and a repeat end that refer to
// nothing. The 40 frames run past the end of the half-second fade, so the manager has to drop it
// without touching the source.
TEST_F(GoneObjects, ASoundWhoseObjectDiedIsOnlyClearedAndADeadManagerHearsNoSettings) {
  Calls calls;
  SceneObject* unit = SceneObject::Create("Unit");
  manager->PlaySe("x", constantClip(kRate, 0.1f), 1, 3, calls.handler(), unit, true, 0.5f);
  frames(5);
  engine::Object::DestroyImmediate(unit);  // mid fade, with its repeat end pending
  frames(40);
  manager->StopSe("x");
  EXPECT_TRUE(calls.args.empty()) << "a sound that is gone is not called back";
  EXPECT_TRUE(manager->audioSe.empty());
  EXPECT_TRUE(manager->fadeAudios.empty());

  const int oldId = manager->instanceId();
  engine::Object::DestroyImmediate(manager->sceneObject());
  AudioManager::setSeVolume(0.5f);  // the dead manager's hook skips itself
  AudioManager* fresh = AudioManager::Instance();
  // By id: the allocator may hand the new manager the old one's address.
  ASSERT_NE(fresh->instanceId(), oldId);
  fresh->PlaySe("y", constantClip(kRate, 0.1f), 0.8f, -1, nullptr, nullptr, false);
  AudioManager::setSeVolume(0.25f);
  // 0.25 x 0.8 = 0.2: the fresh manager's hook works although the dead one's is still in the same
  // handler.
  EXPECT_FLOAT_EQ(sourceOf(fresh->audioSe, "y")->volume(), 0.2f);
}

// ---- pools ----

using Pools = AudioManagerTest;

TEST_F(Pools, WakingMakesOneAudioRootThatSurvivesSceneLoads) {
  SceneObject* root = AudioManager::audioRoot.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "AudioRoot");
  EXPECT_EQ(root->scene(), engine::kDontDestroyScene);
  EXPECT_EQ(manager->sceneObject()->name(), "AudioManager");
  // A second manager wakes while a root exists and has to adopt it; making its own would leave two
  // and strand the sources under the first.
  SceneObject::Create("Placed")->addComponent<AudioManager>();
  EXPECT_EQ(AudioManager::audioRoot.get(), root);
  world.unloadScene();
  EXPECT_TRUE(root->alive());
  int roots = 0;
  for (SceneObject* o : world.roots()) roots += o->name() == "AudioRoot";
  EXPECT_EQ(roots, 1);
}

// The free list is a stack: stopping a and then b leaves b on top, so the next play takes b and a
// remains.
TEST_F(Pools, RootSourcesGoToTheFreeListAndComeBackFromItsEnd) {
  auto clip = constantClip(kRate, 0.1f);
  manager->PlaySe("a", clip, 1, -1);
  manager->PlaySe("b", clip, 1, -1);
  AudioSource* a = sourceOf(manager->audioSe, "a");
  AudioSource* b = sourceOf(manager->audioSe, "b");
  EXPECT_EQ(a->transform()->parent(), AudioManager::audioRoot->transform());
  EXPECT_TRUE(pooledActive(*manager, a) && pooledActive(*manager, b));
  manager->StopSe("a");
  manager->StopSe("b");
  ASSERT_EQ(manager->freeAudioSource.size(), 2u);
  EXPECT_EQ(manager->freeAudioSource[0].get(), a);
  EXPECT_EQ(manager->freeAudioSource[1].get(), b);
  EXPECT_TRUE(manager->activeAudioSource.empty());
  EXPECT_FALSE(b->sceneObject()->activeSelf());
  EXPECT_EQ(b->clip(), nullptr);
  EXPECT_FALSE(b->isPlaying());

  manager->PlaySe("c", clip, 1, -1);
  EXPECT_EQ(sourceOf(manager->audioSe, "c"), b) << "the last free source";
  EXPECT_EQ(manager->freeAudioSource.size(), 1u);
}

TEST_F(Pools, ClearWithOutBgmForgetsThePoolsAndLeavesTheMusicPlaying) {
  auto clip = constantClip(kRate, 0);
  manager->PlayBgm(false, "BGM_1", constantClip(kRate, 0.4f), 1, -1, nullptr, false);
  manager->PlaySe("a", clip, 1, -1);
  manager->PlayVoice("v", clip, 1, -1);
  manager->PlaySe("b", clip, 1, -1);
  // Leaves one source on the free list, so that clearing is checked for both pools.
  manager->StopSe("b");
  std::vector<AudioSource*> before;
  for (const auto& r : manager->activeAudioSource) before.push_back(r.get());
  for (const auto& r : manager->freeAudioSource) before.push_back(r.get());

  manager->ClearWithOutBgm();
  EXPECT_TRUE(manager->audioSe.empty());
  EXPECT_TRUE(manager->audioVoice.empty());
  EXPECT_TRUE(manager->activeAudioSource.empty());
  EXPECT_TRUE(manager->freeAudioSource.empty());
  manager->PlaySe("c", clip, 1, -1);
  AudioSource* c = sourceOf(manager->audioSe, "c");
  // Neither a source that was active nor the free one may be handed out again, the still playing
  // music's among them.
  EXPECT_EQ(std::count(before.begin(), before.end(), c), 0) << "a newly created source";
  EXPECT_EQ(c->transform()->parent(), AudioManager::audioRoot->transform());
  ASSERT_EQ(manager->audioBgm.count("BGM_1"), 1u);
  EXPECT_TRUE(sourceOf(manager->audioBgm, "BGM_1")->isPlaying());
  frames(31);  // the ratios glide back: effects are the highest channel again
  // "c" holds the effects channel, so the music settles at 1 / 1.6 = 0.625 of its 0.4. Its own
  // clip is silent and adds nothing.
  EXPECT_NEAR(level(run(2)), 0.4 * 0.625, 1e-4);
}

// Sources under an object stay out of both manager pools. An inactive source in the object's
// "audio" child is itself the free one, so z reuses x while y, still active, is left alone.
TEST_F(Pools, SourcesUnderAnObjectLiveInItsAudioChildAndAreReusedOnceInactive) {
  auto clip = constantClip(kRate, 0);
  SceneObject* unit = SceneObject::Create("Unit");
  manager->PlaySe("x", clip, 1, -1, nullptr, unit);
  manager->PlaySe("y", clip, 1, -1, nullptr, unit);
  AudioSource* x = sourceOf(manager->audioSe, "x");
  AudioSource* y = sourceOf(manager->audioSe, "y");
  ASSERT_NE(x, y);
  engine::Transform* holder = x->transform()->parent();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->sceneObject()->name(), "audio");
  EXPECT_EQ(holder->parent(), unit->transform());
  EXPECT_EQ(y->transform()->parent(), holder);
  EXPECT_FLOAT_EQ(x->spatialBlend(), 1.0f);
  EXPECT_FALSE(pooledActive(*manager, x));

  manager->StopSe("x");
  EXPECT_FALSE(x->sceneObject()->activeSelf());
  EXPECT_TRUE(manager->freeAudioSource.empty());
  manager->PlaySe("z", clip, 1, -1, nullptr, unit);
  EXPECT_EQ(sourceOf(manager->audioSe, "z"), x);
  EXPECT_TRUE(x->sceneObject()->activeSelf());
  // Two sources for three plays, and below, one holder for all of them: neither is created anew
  // when one can be reused.
  EXPECT_EQ(holder->childCount(), 2);
  EXPECT_EQ(unit->transform()->childCount(), 1);
}

}  // namespace
}  // namespace orvel::audio_test
