// Item classes the registry does not list: no track collects them, yet the cutscene's revert
// pass records and restores what they name.
#include "cutscene/runtime/stock_unlisted.h"
#include "engine/render/light.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "stock_fixture.h"

namespace cutscene_test {
namespace {

using engine::Color;

class UnlistedTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    makeCutscene(1);
    cutscene_->isFinishRevert = true;
  }
};

TEST_F(UnlistedTest, NeverCollectedButRestoredByTheRevertPass) {
  auto* light = actor_->addComponent<engine::Light>();
  light->setColor(Color(1, 0, 0, 1));
  light->setIntensity(2);
  engine::SceneObject* label = world_->createObject("label", actor_->transform());
  auto* text = label->addComponent<engine::Text>();
  text->setText("before");
  engine::SceneObject* crowd = world_->createObject("crowd member");
  auto* button = actor_->addComponent<engine::Button>();

  addItem<SetLightColour>(actorTrack_, "colour", 0.1f);
  addItem<SetIntensityLight>(actorTrack_, "intensity", 0.1f);
  addItem<SetIsInteractable>(actorTrack_, "interactable", 0.1f);
  addItem<TextGenerationEvent>(actorTrack_, "typing", 0.1f, 0.5f);
  addItem<TextDegenerationEvent>(actorTrack_, "untyping", 0.1f, 0.5f);
  addItem<SetTimeScaleEvent>(globalTrack_, "time scale", 0.1f);
  addItem<TimeScaleCurveAction>(globalTrack_, "time curve", 0.1f, 0.5f);
  addItem<MassDisabler>(globalTrack_, "mass", 0.1f)->gameObjects.emplace_back(crowd);
  EXPECT_TRUE(actorTrack_->GetTimelineItems().empty()) << "no registry row: not collected";
  EXPECT_TRUE(globalTrack_->GetTimelineItems().empty());

  cutscene_->Play();
  EXPECT_EQ(cutscene_->revertCache.size(), 8u)
      << "colour, intensity, interactable, two texts, two time scales, one active flag";
  // The stage changes while the cutscene plays; its stop puts every recorded value back.
  light->setColor(Color(0, 1, 0, 1));
  light->setIntensity(5);
  text->setText("after");
  world_->clock().timeScale = 0.25f;
  crowd->SetActive(false);
  button->setInteractable(false);
  cutscene_->Stop(false);
  EXPECT_EQ(light->color(), Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(light->intensity(), 2);
  EXPECT_EQ(text->text(), "before");
  EXPECT_FLOAT_EQ(world_->clock().timeScale, 1);
  EXPECT_TRUE(crowd->activeSelf());
  EXPECT_TRUE(button->interactable());
}

TEST_F(UnlistedTest, RecordsFollowTheRevertModes) {
  auto* light = actor_->addComponent<engine::Light>();
  light->setColor(Color(1, 0, 0, 1));
  auto* colour = addItem<SetLightColour>(actorTrack_, "colour", 0.1f);
  colour->runtimeRevertMode = RevertMode::Finalize;
  cutscene_->Play();
  light->setColor(Color(0, 0, 1, 1));
  cutscene_->Stop(false);
  EXPECT_EQ(light->color(), Color(0, 0, 1, 1)) << "Finalize keeps the final state";
}

}  // namespace
}  // namespace cutscene_test
