// Cutscene starters: the 2D trigger volume, the skip button, the delayed start.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/transform.h"
#include "engine/physics/physics2d.h"
#include "timeline_fixture.h"

namespace cutscene_test {
namespace {

class TriggerTest : public CutsceneTest {
 protected:
  void SetUp() override {
    CutsceneTest::SetUp();
    engine::buttons::ResetButtons();
    makeCutscene(2);
    addItem<RecGlobalEvent>(globalTrack_, "late", 1.5f);
    zone_ = world_->createObject("zone");
    zone_->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
  }
  engine::SceneObject* walker(const char* name) {
    engine::SceneObject* o = world_->createObject(name);
    o->transform()->setPosition(engine::Vector3(5, 0, 0));
    o->addComponent<engine::CircleCollider2D>()->setRadius(0.25f);
    return o;
  }
  engine::SceneObject* zone_ = nullptr;
};

TEST_F(TriggerTest, OnlyTheTriggerObjectEnteringTheVolumeStartsTheCutscene) {
  engine::SceneObject* hero = walker("hero");
  engine::SceneObject* other = walker("other");
  auto* trigger = zone_->addComponent<CutsceneTrigger>();
  trigger->startMethod = StartMethod::OnTrigger;
  trigger->cutscene = cutscene_;
  trigger->TriggerObject = hero;
  trigger->Delay = 10;  // entering plays at once; the delay is only for the start method
  step(0.1f, 2);
  EXPECT_FALSE(trigger->hasTriggered) << "OnTrigger does not start on its own";

  other->transform()->setPosition(engine::Vector3(0, 0, 0));
  step(0.1f, 3);
  EXPECT_FALSE(trigger->hasTriggered);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);

  hero->transform()->setPosition(engine::Vector3(0.3f, 0, 0));
  step(0.1f, 3);
  EXPECT_TRUE(trigger->hasTriggered);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);

  // The named button skips the playing cutscene on the frame it goes down.
  EXPECT_TRUE(calls().empty());
  engine::buttons::SetButton("Jump", true);
  step(0.1f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"late.Trigger"}));
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
}

TEST_F(TriggerTest, StartTriggerPlaysAfterItsDelayAndIgnoresTheSkipButton) {
  auto* trigger = zone_->addComponent<StartTrigger>();
  trigger->cutscene = cutscene_;
  trigger->Delay = 0.5f;
  step(0.2f, 2);
  EXPECT_TRUE(trigger->hasTriggered);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Inactive);
  step(0.2f, 4);  // the delay passes, then two frames of preparation
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  engine::buttons::SetButton("Jump", true);
  step(0.1f);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace cutscene_test
