// The cutscene player: two-frame start, end and loop, pause, skip, scrubbing, events, revert.
#include <gtest/gtest.h>

#include "cutscene/runtime/attributes.h"
#include "engine/core/transform.h"
#include "engine/meta/convert.h"
#include "timeline_fixture.h"

namespace cutscene_test {
namespace {

// A group that records what the player asks of it.
class ProbeGroup : public TrackGroup {
 public:
  std::vector<std::pair<float, float>> updates;
  int initialized = 0, stopped = 0, paused = 0;
  void UpdateTrackGroup(float time, float dt) override {
    updates.emplace_back(time, dt);
    TrackGroup::UpdateTrackGroup(time, dt);
  }
  void Initialize() override { ++initialized; }
  void Stop() override {
    ++stopped;
    TrackGroup::Stop();
  }
  void Pause() override { ++paused; }
};

// Records the actor's position so that a stop can put it back.
class PositionKeeper : public engine::Behaviour, public Helpers::IRevertable {
 public:
  RevertMode runtimeMode = RevertMode::Revert;
  RevertMode EditorRevertMode() const override { return RevertMode::Revert; }
  RevertMode RuntimeRevertMode() const override { return runtimeMode; }
  void setEditorRevertMode(RevertMode) override {}
  void setRuntimeRevertMode(RevertMode m) override { runtimeMode = m; }
  std::vector<Helpers::RevertInfo> CacheState() override {
    return {Helpers::RevertInfo(this, transform(), "localPosition",
                                engine::meta::Convert<engine::Vector3>::to(transform()->localPosition()))};
  }
};

class PlayerTest : public CutsceneTest {
 protected:
  ProbeGroup* probe() {
    if (!probe_) probe_ = world_->createObject("probe", cutscene_->transform())->addComponent<ProbeGroup>();
    return probe_;
  }
  void listen() {
    cutscene_->CutsceneFinished->Add(std::make_shared<engine::meta::NativeHandler<void>>([this] { ++finished_; }));
    cutscene_->CutscenePaused->Add(std::make_shared<engine::meta::NativeHandler<void>>([this] { ++paused_; }));
  }
  ProbeGroup* probe_ = nullptr;
  int finished_ = 0, paused_ = 0;
};

using Updates = std::vector<std::pair<float, float>>;

TEST_F(PlayerTest, StartsTwoFramesAfterPlayAndStopsAtTheEnd) {
  makeCutscene(2);
  probe();
  listen();
  cutscene_->Play();
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  EXPECT_EQ(probe_->initialized, 1) << "preparation runs within Play";
  step(0.5f);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  step(0.5f);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  EXPECT_EQ(probe_->updates, (Updates{{0, 0}}));
  step(0.5f, 4);
  EXPECT_EQ(probe_->updates, (Updates{{0, 0}, {0.5f, 0.5f}, {1, 0.5f}, {1.5f, 0.5f}, {2, 0.5f}}));
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(probe_->stopped, 0) << "a natural end in the game keeps the final state";
  EXPECT_EQ(cutscene_->RunningTime(), 0);
  step(0.5f, 3);
  EXPECT_EQ(probe_->updates.size(), 5u);
}

TEST_F(PlayerTest, LoopingRaisesFinishedEachPassAndRestarts) {
  makeCutscene(1);
  probe();
  listen();
  cutscene_->setIsLooping(true);
  cutscene_->Play();
  step(0.5f, 2);  // Playing, update at 0
  step(0.5f, 2);  // 0.5, then 1.0 ends the pass
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  step(0.5f, 2);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  EXPECT_EQ(probe_->initialized, 1) << "preparation runs once per instance";
  step(0.5f, 2);
  EXPECT_EQ(finished_, 2);
}

TEST_F(PlayerTest, PauseFromInactiveThenPlayResumesWithoutPreparation) {
  makeCutscene(2);
  probe();
  listen();
  cutscene_->Pause();
  EXPECT_EQ(cutscene_->State(), CutsceneState::Paused);
  EXPECT_EQ(paused_, 1);
  EXPECT_EQ(probe_->paused, 0);
  cutscene_->Play();
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  EXPECT_EQ(probe_->initialized, 0);
  EXPECT_EQ(probe_->updates, (Updates{{0, 0}}));
  step(0.5f);
  cutscene_->Pause();
  EXPECT_EQ(probe_->paused, 1);
  step(0.5f, 2);
  EXPECT_EQ(probe_->updates.size(), 2u) << "no updates while paused";
  cutscene_->Play();
  EXPECT_EQ(probe_->updates.back(), (std::pair<float, float>{0.5f, 0}));
}

TEST_F(PlayerTest, SkipFiresRemainingItemsThenStopsOnce) {
  makeCutscene(3);
  listen();
  addItem<RecGlobalEvent>(globalTrack_, "e2", 2);
  addItem<RecGlobalEvent>(globalTrack_, "e1", 1);
  addItem<RecGlobalAction>(globalTrack_, "a", 0.5f, 1);
  cutscene_->Play();
  step(0.25f, 2);
  calls().clear();
  cutscene_->Skip();
  // One jump per boundary (0.5, 1, 1.5, 2) and one to the end; items in firetime order at each.
  EXPECT_EQ(calls(), (std::vector<std::string>{"a.SetTime(0,0.5)", "a.SetTime(0.5,0.5)", "e1.Trigger",
                                               "a.SetTime(1,0.5)", "a.SetTime(1.5,0.5)", "e2.Trigger",
                                               "a.SetTime(2.5,1)"}));
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  EXPECT_EQ(finished_, 1);
  step(0.25f, 3);
  EXPECT_EQ(finished_, 1);
  cutscene_->isSkippable = false;
  cutscene_->Skip();
  EXPECT_EQ(finished_, 1);
}

TEST_F(PlayerTest, ScrubSteps) {
  makeCutscene(5);
  probe();
  listen();
  addItem<RecGlobalAction>(globalTrack_, "a", 1, 0.5f);
  cutscene_->Optimize();
  cutscene_->ScrubToTime(0.02f);
  EXPECT_EQ(probe_->updates.size(), 1u);
  EXPECT_FLOAT_EQ(probe_->updates[0].second, 0.02f);
  probe_->updates.clear();
  cutscene_->ScrubToTime(2.02f);  // crosses 1 and 1.5, then the target
  ASSERT_EQ(probe_->updates.size(), 3u);
  EXPECT_FLOAT_EQ(probe_->updates[0].first, 1);
  EXPECT_FLOAT_EQ(probe_->updates[1].first, 1.5f);
  EXPECT_FLOAT_EQ(probe_->updates[2].first, 2.02f);
  probe_->updates.clear();
  calls().clear();
  cutscene_->ScrubToTime(1.2f);  // one backward update, reversing into the action
  EXPECT_EQ(probe_->updates.size(), 1u);
  EXPECT_EQ(calls(), (std::vector<std::string>{"a.ReverseEnd"}));
  EXPECT_EQ(cutscene_->State(), CutsceneState::Scrubbing);
  cutscene_->ScrubToTime(1.2f);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Paused);
  EXPECT_EQ(paused_, 1);
  cutscene_->ScrubToTime(99);  // the end while scrubbing does not stop
  EXPECT_EQ(cutscene_->RunningTime(), 5);
  EXPECT_EQ(finished_, 0);
}

TEST_F(PlayerTest, DurationSetterAndRunningTimeClamp) {
  makeCutscene(2);
  for (float v : {0.0f, -3.0f}) {
    cutscene_->setDuration(v);
    EXPECT_FLOAT_EQ(cutscene_->Duration(), 0.1f);
  }
  cutscene_->setDuration(2);
  cutscene_->setRunningTimeValue(5);
  EXPECT_EQ(cutscene_->RunningTime(), 2);
  cutscene_->setRunningTimeValue(-1);
  EXPECT_EQ(cutscene_->RunningTime(), 0);
}

TEST_F(PlayerTest, FinishRevertCapturesAfterZeroUpdateAndRestoresOnStop) {
  makeCutscene(1);
  listen();
  cutscene_->isFinishRevert = true;
  addItem<RecGlobalEvent>(globalTrack_, "start", 0);
  actor_->transform()->setLocalPosition({1, 2, 3});
  auto* keeper = actor_->addComponent<PositionKeeper>();
  actor_->transform()->SetParent(cutscene_->transform(), true);
  cutscene_->Play();
  EXPECT_EQ(calls(), (std::vector<std::string>{"start.Trigger"})) << "fires during preparation";
  ASSERT_EQ(cutscene_->revertCache.size(), 1u);
  actor_->transform()->setLocalPosition({9, 9, 9});
  step(0.5f, 4);
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(actor_->transform()->localPosition(), (engine::Vector3{1, 2, 3}));
  // Finalize leaves the final state.
  keeper->runtimeMode = RevertMode::Finalize;
  actor_->transform()->setLocalPosition({7, 7, 7});
  cutscene_->Stop(false);
  EXPECT_EQ(actor_->transform()->localPosition(), (engine::Vector3{7, 7, 7}));
}

TEST_F(PlayerTest, RevertInfoRestoresFieldsPropertiesAndMethods) {
  makeCutscene(1);
  auto* keeper = actor_->addComponent<PositionKeeper>();
  engine::SceneObject* flag = world_->createObject("flag");
  Helpers::RevertInfo active(keeper, flag, "SetActive", engine::meta::Value(true));
  Helpers::RevertInfo speed(keeper, cutscene_, "playbackSpeed", engine::meta::Value(2.5f));
  Helpers::RevertInfo duration(keeper, cutscene_, "Duration", engine::meta::Value(-1.0f));
  Helpers::RevertInfo missing(keeper, cutscene_, "noSuchMember", engine::meta::Value(1.0f));
  flag->SetActive(false);
  active.Revert();
  speed.Revert();
  duration.Revert();
  missing.Revert();
  EXPECT_TRUE(flag->activeSelf());
  EXPECT_EQ(cutscene_->playbackSpeed, 2.5f);
  EXPECT_FLOAT_EQ(cutscene_->Duration(), 0.1f) << "properties go through their setter";
  // A record whose object is gone restores nothing and does not crash.
  engine::Object::DestroyImmediate(flag);
  active.Revert();
}

TEST_F(PlayerTest, HandlersRunInSubscriptionOrderAndRemove) {
  makeCutscene(1);
  std::vector<int> order;
  auto h1 = std::make_shared<engine::meta::NativeHandler<void>>([&] { order.push_back(1); });
  auto h2 = std::make_shared<engine::meta::NativeHandler<void>>([&] { order.push_back(2); });
  cutscene_->CutsceneFinished->Add(h2);
  cutscene_->CutsceneFinished->Add(h1);
  cutscene_->Stop(false);
  cutscene_->CutsceneFinished->Remove(std::shared_ptr<engine::meta::HandlerAccess>(h2));
  cutscene_->Stop(false);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
}

TEST_F(PlayerTest, NoRegistryPlaysSilentlyToTheEnd) {
  makeCutscene(1);
  listen();
  addItem<RecGlobalEvent>(globalTrack_, "e", 0.5f);
  DirectorRuntimeHelper::DirectorClass = nullptr;
  cutscene_->Play();
  step(0.5f, 4);
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(calls().empty());
  EXPECT_EQ(linesContaining(engine::LogLevel::Error, "DirectorClass NULL"), 2);
  log_.clear();
}

TEST_F(PlayerTest, SecondPlayWhilePreparingIsIgnored) {
  makeCutscene(2);
  probe();
  cutscene_->Play();
  cutscene_->Play();
  step(0.5f, 2);
  step(0.5f);
  EXPECT_EQ(probe_->updates, (Updates{{0, 0}, {0.5f, 0.5f}})) << "one update per frame";
}

TEST_F(PlayerTest, QueuePlaysInOrderAndALoopAdvancesItOnce) {
  std::vector<Cutscene*> list;
  for (int i = 0; i < 3; ++i) {
    auto* c = world_->createObject("c" + std::to_string(i))->addComponent<Cutscene>();
    c->setDuration(0.5f);
    list.push_back(c);
  }
  list[0]->isLooping = true;
  auto* queue = world_->createObject("queue")->addComponent<CutsceneQueue>();
  queue->Cutscenes.assign(list.begin(), list.end());
  int loops = 0;
  list[0]->CutsceneFinished->Add(std::make_shared<engine::meta::NativeHandler<void>>([&] { ++loops; }));
  step(0.25f);  // the queue starts: c0 prepares
  std::vector<std::string> started;  // in the order each first reached Playing
  for (int frame = 0; frame < 40; ++frame) {
    for (auto* c : list) {
      const std::string& n = c->sceneObject()->name();
      if (c->State() == CutsceneState::Playing && std::find(started.begin(), started.end(), n) == started.end()) {
        started.push_back(n);
      }
    }
    step(0.25f);
  }
  EXPECT_EQ(started, (std::vector<std::string>{"c0", "c1", "c2"}));
  EXPECT_EQ(queue->index, 2);
  EXPECT_GE(loops, 3) << "the looping one keeps playing after advancing the queue";
  EXPECT_EQ(list[2]->State(), CutsceneState::Inactive);
}

TEST_F(PlayerTest, TriggersStartAfterTheirDelayOrOnEntryOnce) {
  makeCutscene(5);
  // Inactive so that the fields are set before it wakes.
  engine::SceneObject* holder = world_->createObject("trigger");
  holder->SetActive(false);
  auto* trigger = holder->addComponent<CutsceneTrigger>();
  trigger->cutscene = cutscene_;
  trigger->Delay = 1;
  holder->SetActive(true);
  EXPECT_TRUE(cutscene_->hasBeenOptimized) << "optimized on activation";
  step(0.5f, 2);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  step(0.5f, 3);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);

  auto* other = world_->createObject("other")->addComponent<Cutscene>();
  auto* entry = world_->createObject("entry")->addComponent<StartTrigger>();
  entry->hasTriggered = true;  // already used by its start
  entry->cutscene = other;
  entry->TriggerObject = actor_;
  entry->OnTriggerEnter(actor_);
  EXPECT_EQ(other->State(), CutsceneState::Inactive);
  auto* onTrigger = world_->createObject("onTrigger")->addComponent<CutsceneTrigger>();
  onTrigger->startMethod = StartMethod::OnTrigger;
  onTrigger->cutscene = other;
  onTrigger->TriggerObject = actor_;
  step(0.5f);
  onTrigger->OnTriggerEnter(world_->createObject("stranger"));
  EXPECT_FALSE(onTrigger->hasTriggered);
  onTrigger->OnTriggerEnter(actor_);
  EXPECT_TRUE(onTrigger->hasTriggered);
  step(0.5f, 2);
  EXPECT_EQ(other->State(), CutsceneState::Playing);
}

TEST_F(PlayerTest, CharacterGroupRestoresItsActorsPose) {
  makeCutscene(0.5f);
  auto* g = world_->createObject("character", cutscene_->transform())->addComponent<CharacterTrackGroup>();
  g->actor = actor_->transform();
  actor_->transform()->setLocalPosition({1, 0, 0});
  actor_->transform()->setLocalScale({2, 2, 2});
  cutscene_->isFinishRevert = true;
  cutscene_->Play();
  ASSERT_EQ(cutscene_->revertCache.size(), 3u);
  actor_->transform()->setLocalPosition({5, 5, 5});
  actor_->transform()->setLocalScale({1, 1, 1});
  step(0.25f, 5);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  EXPECT_EQ(actor_->transform()->localPosition(), (engine::Vector3{1, 0, 0}));
  EXPECT_EQ(actor_->transform()->localScale(), (engine::Vector3{2, 2, 2}));
}

TEST_F(CutsceneTest, RegistryTablesAndMissingKeys) {
  makeCutscene(1);
  registerTestTypes();
  VOvuvevuzClass* reg = VOvuvevuzClass::Instance();
  const auto& r = engine::meta::Registry::get();
  const ClassList& director = reg->GetAllowedTrackTypes(r.find("VOvuvevuz.DirectorGroup"));
  // Only the classes built so far take their places, in table order.
  for (const auto* c : director) EXPECT_TRUE(c->name() == "VOvuvevuz.AudioTrack" || c->name() == "VOvuvevuz.GlobalItemTrack" || c->name() == "VOvuvevuz.ShotTrack");
  EXPECT_NE(std::find(director.begin(), director.end(), r.find("VOvuvevuz.GlobalItemTrack")), director.end());
  EXPECT_TRUE(reg->GetAllowedItemTypes(r.find("VOvuvevuz.MecanimTrack")).empty());
  EXPECT_EQ(linesContaining(engine::LogLevel::Error, "No Key"), 0);
  EXPECT_TRUE(reg->GetAllowedTrackTypes(r.find("VOvuvevuz.TrackGroup")).empty());
  EXPECT_EQ(linesContaining(engine::LogLevel::Error, "AllowedTrackTypesDic No Key"), 1);
  EXPECT_TRUE(reg->GetAllowedItemTypes(r.find("VOvuvevuz.TimelineTrack")).empty());
  EXPECT_EQ(linesContaining(engine::LogLevel::Error, "AllowedItemTypesDic No Key"), 1);
  log_.clear();
}

TEST(CutsceneAttributes, EveryRegistryNameHasEditorMetadata) {
  for (const auto& [group, tracks] : VOvuvevuzClass::TrackTable()) {
    EXPECT_NE(groupAttribute(group), nullptr) << group;
    for (const auto& t : tracks) EXPECT_NE(trackAttribute(t), nullptr) << t;
  }
  for (const auto& [track, items] : VOvuvevuzClass::ItemTable()) {
    for (const auto& i : items) EXPECT_NE(itemAttribute(i), nullptr) << track << ": " << i;
  }
  EXPECT_EQ(itemAttribute("ColorChange"), nullptr);
  EXPECT_EQ(itemAttribute("TransformLookAtAction")->genres.size(), 2u);
}

TEST_F(CutsceneTest, UpwardLookupErrors) {
  makeCutscene(1);
  auto* item = addItem<RecGlobalEvent>(globalTrack_, "e", 0);
  EXPECT_EQ(item->GetCutscene(), cutscene_);
  EXPECT_EQ(actorTrack_->Actor(), actor_->transform());
  auto* loose = world_->createObject("loose")->addComponent<RecGlobalEvent>();
  EXPECT_EQ(loose->GetTimelineTrack(), nullptr);
  auto* orphanTrack = world_->createObject("t")->addComponent<GlobalItemTrack>();
  EXPECT_EQ(orphanTrack->GetTrackGroup(), nullptr);
  auto* wrongParent = world_->createObject("t2", actor_->transform())->addComponent<ActorItemTrack>();
  EXPECT_EQ(wrongParent->GetTrackGroup(), nullptr);
  EXPECT_EQ(wrongParent->Actors(), nullptr);
  auto* orphanGroup = world_->createObject("g")->addComponent<DirectorGroup>();
  EXPECT_EQ(orphanGroup->GetCutscene(), nullptr);
  for (const char* text : {"Timeline Item has no parent!", "Track has no parent.", "No TrackGroup found on parent.",
                           "TrackGroup has no parent!"}) {
    EXPECT_GE(linesContaining(engine::LogLevel::Error, text), 1) << text;
  }
  log_.clear();
}

}  // namespace
}  // namespace cutscene_test
