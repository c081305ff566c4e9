// The audio clip item on its tracks, through the loopback mixer: the clips' samples say which
// clip frame they are, so the recorded mix shows where a source started and whether it played.
#include "cutscene/runtime/stock_audio.h"
#include "engine/audio/audio.h"
#include "stock_fixture.h"
#include "tests/engine/audio/audio_fixture.h"

namespace cutscene_test {
namespace {

using engine::AudioSource;
using engine::SceneObject;
using engine::audio_test::clipFrame;
using engine::audio_test::firstSound;
using engine::audio_test::indexClip;
using engine::audio_test::kRate;

class AudioItemTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    engine::Log::setStderrEnabled(false);
    ASSERT_TRUE(engine::Audio::mix().loopback());
    ASSERT_TRUE(engine::Audio::mix().startRecording());
  }
  void TearDown() override {
    engine::Audio::mix().stopRecording();
    engine::Log::setStderrEnabled(true);
    StockTest::TearDown();
  }
  // An audio track under the director group with one item cut from a 5 s index clip.
  VOvuvevuzAudio* audioItem(float firetime, float duration, float inTime) {
    makeCutscene(10);
    track_ = addTrack<AudioTrack>(directorGroup_->sceneObject(), "audio");
    auto* item = addItem<VOvuvevuzAudio>(track_, "voice", firetime);
    item->SetDefaults(std::static_pointer_cast<engine::Object>(indexClip(5 * kRate)));
    item->firetime = firetime;
    item->setInTime(inTime);
    item->setOutTime(inTime + duration);
    source_ = item->sceneObject()->getComponent<AudioSource>();
    return item;
  }
  // The clip frame the next rendered frame plays, -1 when it is silent.
  int renderedFrame() {
    world_->step(1.0f / 60);
    auto mix = engine::Audio::mix().takeRecorded();
    long at = firstSound(mix);
    return at < 0 ? -1 : clipFrame(mix, static_cast<size_t>(at)) - static_cast<int>(at);
  }

  AudioTrack* track_ = nullptr;
  AudioSource* source_ = nullptr;
};

TEST_F(AudioItemTest, SetDefaultsTakesTheWholeClip) {
  VOvuvevuzAudio* item = audioItem(0, 1, 0);
  item->SetDefaults(std::static_pointer_cast<engine::Object>(indexClip(kRate * 2)));
  EXPECT_EQ(item->firetime, 0);
  EXPECT_FLOAT_EQ(item->outTime, 2);
  EXPECT_FLOAT_EQ(item->duration, 2);
  EXPECT_FLOAT_EQ(item->itemLength, 2);
  EXPECT_FALSE(item->sceneObject()->getComponents<AudioSource>().back()->playOnAwake());
}

TEST_F(AudioItemTest, TheWindowOpensAfterTheFiretimeStartsAtTheCutAndStopsPastTheEnd) {
  audioItem(1, 3, 0.5f);
  struct Step {
    float time;
    bool playing;
    int startFrame;  // clip frame rendered next, -1 for silence, -2 for "not checked"
  };
  const std::vector<Step> steps = {
      {0.5f, false, -1},
      {1.0f, false, -1},  // the window is open at its start: nothing yet
      {2.0f, true, kRate * 3 / 2},  // first update inside: 1 s in + inTime 0.5
      {3.0f, true, -2},             // left to run freely
      {4.0f, true, -2},             // at the end: still inside
      {4.5f, false, -1},            // passed the end: stopped
  };
  for (const Step& s : steps) {
    run(track_, {s.time});
    EXPECT_EQ(source_->isPlaying(), s.playing) << "at " << s.time;
    if (s.startFrame != -2) {
      int frame = renderedFrame();
      if (s.startFrame < 0) {
        EXPECT_EQ(frame, -1) << "silent at " << s.time;
      } else {
        EXPECT_NEAR(frame, s.startFrame, 1) << "starts at the cut at " << s.time;
      }
    }
  }
}

TEST_F(AudioItemTest, AnUpdateThatSkipsTheWholeItemOnlyStops) {
  audioItem(1, 3, 0);
  run(track_, {0.5f, 5.0f});
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(renderedFrame(), -1) << "never started";
}

TEST_F(AudioItemTest, ScrubbingSeeksOnEveryUpdateWhilePlayingRunsFreely) {
  for (bool scrubbing : {false, true}) {
    SCOPED_TRACE(scrubbing ? "scrubbing" : "playing");
    audioItem(0, 4, 0);
    cutscene_->state = scrubbing ? CutsceneState::Scrubbing : CutsceneState::Playing;
    run(track_, {0.5f});
    renderedFrame();
    run(track_, {2.0f});
    const int frame = renderedFrame();
    if (scrubbing) {
      EXPECT_NEAR(frame, kRate * 2, 1) << "sought to the running time";
    } else {
      EXPECT_NEAR(frame, kRate / 2 + 800, 1) << "went on from where it was";
    }
    freshWorld();
    engine::Audio::mix().takeRecorded();
  }
}

TEST_F(AudioItemTest, AJumpSeeksWithoutTheCutAndNeverNearTheEnd) {
  audioItem(1, 8, 0.5f);
  track_->SetTime(3.0f);
  EXPECT_FALSE(source_->isPlaying()) << "a jump does not start the source";
  EXPECT_NEAR(source_->time(), 2.0f, 1e-3) << "time - firetime, without inTime";
  track_->SetTime(0.0f);  // before the item: clamped to 0
  EXPECT_NEAR(source_->time(), 0.0f, 1e-3);
  track_->SetTime(2.5f);
  track_->SetTime(7.0f);  // past the clip's end: left alone
  EXPECT_NEAR(source_->time(), 1.5f, 1e-3);
  // An update whose cut position reaches the clip's end does not start it.
  run(track_, {5.6f});
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioItemTest, PauseRemembersAndResumeContinuesOnlyInsideTheItem) {
  audioItem(0, 4, 0);
  run(track_, {0.5f});
  ASSERT_TRUE(source_->isPlaying());
  renderedFrame();
  track_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(renderedFrame(), -1) << "paused";
  cutscene_->runningTime = 1.0f;
  track_->Resume();
  EXPECT_TRUE(source_->isPlaying());
  EXPECT_NEAR(renderedFrame(), kRate / 2 + 800, 1) << "from where it was paused";
  track_->Pause();
  cutscene_->runningTime = 6.0f;
  track_->Resume();
  EXPECT_FALSE(source_->isPlaying()) << "outside the item: stays paused";
  track_->Stop();
  EXPECT_EQ(track_->elapsedTime, 0);
}

TEST_F(AudioItemTest, ADialogueTrackFollowsItsAnchorElseItsActor) {
  makeCutscene(5);
  SceneObject* group = world_->createObject("character", cutscene_->transform());
  auto* character = group->addComponent<CharacterTrackGroup>();
  actor_->transform()->setPosition({3, 0, 1});
  character->actor = actor_->transform();
  auto* dialogue = addTrack<DialogueTrack>(group, "dialogue");
  dialogue->Initialize();
  EXPECT_EQ(dialogue->transform()->position(), engine::Vector3(3, 0, 1));
  SceneObject* anchor = world_->createObject("anchor");
  anchor->transform()->setPosition({-2, 4, 0});
  dialogue->anchor = anchor->transform();
  dialogue->UpdateTrack(0.1f, 0.1f);
  EXPECT_EQ(dialogue->transform()->position(), engine::Vector3(-2, 4, 0));
}

TEST_F(AudioItemTest, RegistryCollectsAudioItemsOnBothAudioTracksOnly) {
  audioItem(0, 1, 0);
  EXPECT_EQ(track_->GetTimelineItems().size(), 1u);
  addItem<VOvuvevuzAudio>(globalTrack_, "stray", 0, 1);
  EXPECT_TRUE(globalTrack_->GetTimelineItems().empty()) << "not a global item";
}

TEST_F(AudioItemTest, OneShotSoundsPlayOnTemporarySources) {
  makeCutscene(5);
  auto* simple = addItem<PlaySimpleAudioEvent>(globalTrack_, "simple", 0);
  auto* atPoint = addItem<PlayClipAtPointAudioEvent>(globalTrack_, "point", 1);
  atPoint->Position = {1, 2, 3};
  atPoint->VolumeScale = 0.5f;
  run(globalTrack_, {0, 0.5f});
  EXPECT_EQ(world_->find("One shot audio"), nullptr) << "no clip: nothing";
  freshWorld();
  makeCutscene(5);
  simple = addItem<PlaySimpleAudioEvent>(globalTrack_, "simple", 0);
  simple->Clip = indexClip(kRate);
  atPoint = addItem<PlayClipAtPointAudioEvent>(globalTrack_, "point", 1);
  atPoint->Clip = indexClip(kRate);
  atPoint->Position = {1, 2, 3};
  atPoint->VolumeScale = 0.5f;
  run(globalTrack_, {0, 1});
  auto oneShots = [this] {
    std::vector<AudioSource*> out;
    for (SceneObject* root : world_->roots()) {
      if (root->name() == "One shot audio") out.push_back(root->getComponent<AudioSource>());
    }
    return out;
  };
  auto shots = oneShots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]->transform()->position(), engine::Vector3(0, 0, 0));
  EXPECT_FLOAT_EQ(shots[0]->volume(), 1);
  EXPECT_EQ(shots[1]->transform()->position(), engine::Vector3(1, 2, 3));
  EXPECT_FLOAT_EQ(shots[1]->volume(), 0.5f);
  EXPECT_TRUE(shots[1]->isPlaying());
  run(globalTrack_, {0.5f});  // passing back does nothing
  EXPECT_EQ(oneShots().size(), 2u);
}

TEST_F(AudioItemTest, ActorAudioItemsDriveTheActorsSource) {
  makeCutscene(5);
  auto clip = indexClip(kRate * 4);
  auto* play = addItem<PlayAudioEvent>(actorTrack_, "play", 1, 2);
  play->audioClip = clip;
  play->loop = true;
  run(actorTrack_, {0.5f, 1.0f});
  auto* s = actor_->getComponent<AudioSource>();
  ASSERT_NE(s, nullptr) << "added on trigger";
  EXPECT_FALSE(s->playOnAwake());
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->clip(), clip);
  actorTrack_->Resume();  // not strictly inside yet at 1.0: nothing
  run(actorTrack_, {2.0f});
  play->Pause(actor_);
  EXPECT_TRUE(play->wasPlaying);
  EXPECT_FALSE(s->isPlaying());
  cutscene_->runningTime = 2.5f;
  actorTrack_->Resume();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 1.5f, 1e-3) << "sought to running time - firetime";
  run(actorTrack_, {3.5f});
  EXPECT_FALSE(s->isPlaying()) << "ended";
  actorTrack_->SetTime(2.0f);
  EXPECT_FALSE(s->isPlaying()) << "a jump into the item does not restart a source it set up already";
  EXPECT_NEAR(s->time(), 1.0f, 1e-3);

  auto* pause = addItem<PauseAudioEvent>(actorTrack_, "pause", 4);
  auto* stop = addItem<StopAudioEvent>(actorTrack_, "stop", 4.5f);
  auto* oneShot = addItem<PlayOneShotAudioEvent>(actorTrack_, "oneShot", 4.2f);
  (void)pause;
  (void)stop;
  oneShot->Clip = indexClip(kRate);
  s->Play();
  run(actorTrack_, {4.0f});
  EXPECT_FALSE(s->isPlaying()) << "paused";
  run(actorTrack_, {4.2f});
  EXPECT_TRUE(s->isPlaying()) << "a one-shot sounds over the paused clip";
  run(actorTrack_, {4.6f});
  EXPECT_FALSE(s->isPlaying()) << "stopped, one-shots too";
}

}  // namespace
}  // namespace cutscene_test
