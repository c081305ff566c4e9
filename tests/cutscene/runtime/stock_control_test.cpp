// Cutscene control items and log items on a global track, and the registry rows of the stock
// items in their order.
#include "cutscene/runtime/stock_control.h"
#include "cutscene/runtime/stock_objects.h"
#include "stock_fixture.h"

namespace cutscene_test {
namespace {

class ControlTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    makeCutscene(10);
    engine::SceneObject* o = world_->createObject("target");
    target_ = o->addComponent<Cutscene>();
    target_->setDuration(5);
    target_->CutsceneFinished->Add(std::make_shared<RecordingHandler>("finished"));
    target_->CutscenePaused->Add(std::make_shared<RecordingHandler>("paused"));
  }
  Cutscene* target_ = nullptr;
};

TEST_F(ControlTest, ControlItemsPlayPauseAndStopTheirCutscene) {
  auto* play = addItem<PlayCutscene>(globalTrack_, "play", 1);
  auto* pause = addItem<PauseCutscene>(globalTrack_, "pause", 2);
  auto* stop = addItem<StopCutscene>(globalTrack_, "stop", 3);
  addItem<PlayCutscene>(globalTrack_, "empty", 0.5f);  // no cutscene: nothing
  play->cutscene = target_;
  pause->cutscene = target_;
  stop->cutscene = target_;
  run(globalTrack_, {0.25f, 1});
  step(0.1f, 3);
  EXPECT_EQ(target_->State(), CutsceneState::Playing);
  const float at = target_->RunningTime();
  EXPECT_GT(at, 0);
  run(globalTrack_, {2});
  EXPECT_EQ(target_->State(), CutsceneState::Paused);
  step(0.1f, 2);
  EXPECT_EQ(target_->RunningTime(), at);
  run(globalTrack_, {1.5f});
  EXPECT_EQ(target_->State(), CutsceneState::Paused) << "passing back does nothing";
  run(globalTrack_, {3});
  EXPECT_EQ(target_->State(), CutsceneState::Inactive);
  EXPECT_EQ(target_->RunningTime(), 0);
  // Passing forward over the pause again on the way to the stop paused once more.
  int paused = 0, finished = 0;
  for (const auto& c : calls()) {
    paused += c.starts_with("paused");
    finished += c.starts_with("finished");
  }
  EXPECT_EQ(paused, 2);
  EXPECT_EQ(finished, 1);
}

TEST_F(ControlTest, LogItemsLogTheirMessageAndReverseLogsAtTheSameLevel) {
  auto* e = addItem<DebugLogErrorEvent>(globalTrack_, "error", 1);
  auto* m = addItem<DebugLogMessageEvent>(globalTrack_, "message", 1);
  auto* w = addItem<DebugLogWarningEvent>(globalTrack_, "warning", 1);
  e->message = "e-text";
  m->message = "m-text";
  w->message = "w-text";
  run(globalTrack_, {0.5f, 1, 0.5f});
  const std::vector<std::pair<std::string, engine::LogLevel>> expected = {
      {"e-text", engine::LogLevel::Error}, {"m-text", engine::LogLevel::Info}, {"w-text", engine::LogLevel::Warning}};
  for (const auto& [text, level] : expected) {
    SCOPED_TRACE(text);
    int exact = 0;
    for (const auto& line : log_.lines()) exact += line.level == level && line.text == text;
    EXPECT_EQ(exact, 1);
    EXPECT_EQ(linesContaining(level, "Reverse: " + text), 1);
  }
  errorsExpected();
}

TEST_F(ControlTest, TheRegistryListsTheStockItemsInTheirRowOrder) {
  VOvuvevuzClass* registry = VOvuvevuzClass::Instance();
  auto names = [&](const char* track) {
    std::vector<std::string> out;
    for (const auto* c : registry->GetAllowedItemTypes(engine::meta::Registry::get().find(track))) {
      out.push_back(c->name());
    }
    return out;
  };
  auto subsequence = [](const std::vector<std::string>& list, const std::vector<std::string>& wanted) {
    size_t i = 0;
    for (const auto& n : list) {
      if (i < wanted.size() && n == wanted[i]) ++i;
    }
    return i == wanted.size();
  };
  const auto actor = names("VOvuvevuz.ActorItemTrack");
  EXPECT_TRUE(subsequence(actor, {"VOvuvevuz.PauseAudioEvent", "VOvuvevuz.PlayAudioEvent",
                                  "VOvuvevuz.PlayOneShotAudioEvent", "VOvuvevuz.StopAudioEvent",
                                  "VOvuvevuz.DisableBehaviour", "VOvuvevuz.DisableGameObject",
                                  "VOvuvevuz.EnableBehaviour", "VOvuvevuz.EnableGameObject",
                                  "VOvuvevuz.EnableGameObjectAction", "VOvuvevuz.SendMessageGameObject",
                                  "VOvuvevuz.PauseParticleSystemEvent", "VOvuvevuz.PlayParticleSystemEvent",
                                  "VOvuvevuz.StopParticleSystemEvent",
                                  "VOvuvevuz.AttachChildrenEvent", "VOvuvevuz.DetachChildrenEvent",
                                  "VOvuvevuz.SetLocalPositionEvent", "VOvuvevuz.SetParent",
                                  "VOvuvevuz.SetPositionEvent", "VOvuvevuz.SetRelativePositionEvent",
                                  "VOvuvevuz.TransformLookAtAction"}));
  const auto global = names("VOvuvevuz.GlobalItemTrack");
  EXPECT_TRUE(subsequence(global, {"VOvuvevuz.HideEvent", "VOvuvevuz.PlayClipAtPointAudioEvent",
                                   "VOvuvevuz.PlaySimpleAudioEvent", "VOvuvevuz.PauseCutscene",
                                   "VOvuvevuz.PlayCutscene", "VOvuvevuz.StopCutscene", "VOvuvevuz.DebugLogErrorEvent",
                                   "VOvuvevuz.DebugLogMessageEvent", "VOvuvevuz.DebugLogWarningEvent",
                                   "VOvuvevuz.DisableGameObjectGlobal", "VOvuvevuz.EnableGameObjectGlobal",
                                   "VOvuvevuz.ColorTransition", "VOvuvevuz.FadeFromBlack", "VOvuvevuz.FadeFromWhite",
                                   "VOvuvevuz.FadeToBlack", "VOvuvevuz.FadeToWhite"}));
  EXPECT_EQ(names("VOvuvevuz.AudioTrack"), std::vector<std::string>{"VOvuvevuz.VOvuvevuzAudio"});
  EXPECT_EQ(names("VOvuvevuz.DialogueTrack"), std::vector<std::string>{"VOvuvevuz.VOvuvevuzAudio"});
  EXPECT_EQ(names("VOvuvevuz.ShotTrack"), std::vector<std::string>{"VOvuvevuz.VOvuvevuzShot"});
  EXPECT_EQ(names("VOvuvevuz.TransformTrack"),
            (std::vector<std::string>{"VOvuvevuz.SetTransformEvent", "VOvuvevuz.TransformLookAtAction"}));
  std::vector<std::string> tracks;
  for (const auto* c : registry->GetAllowedTrackTypes(engine::meta::Registry::get().find("VOvuvevuz.DirectorGroup"))) {
    tracks.push_back(c->name());
  }
  EXPECT_EQ(tracks, (std::vector<std::string>{"VOvuvevuz.AudioTrack", "VOvuvevuz.GlobalItemTrack", "VOvuvevuz.ShotTrack"}));
}

}  // namespace
}  // namespace cutscene_test
