// ShakeEvent on a real cutscene: collected through the registry, starting the shake service at its
// firetime with the shake time divided by the playback speed, and restoring its actor on revert.
#include "cutscene/items/shake_event.h"

#include <gtest/gtest.h>

#include "battle/register_shake_hud.h"
#include "cutscene/items/register_shake_event.h"
#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/convert.h"
#include "host/register_types.h"

namespace {

using namespace VOvuvevuz;
using engine::Vector3;

// Registered before any test runs: the item registry is built once per process, on first use,
// from the classes known at that moment.
const bool registered = [] {
  auto& r = engine::meta::Registry::get();
  r.addModule("host", &orvel::registerHostTypes);
  r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  r.addModule("battle.shake_hud", &orvel::registerShakeHudTypes);
  r.addModule("cutscene.items.shake_event", &orvel::registerShakeEventTypes);
  return true;
}();

class ShakeEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    world_.clock().maximumDeltaTime = 1;
    DirectorRuntimeHelper::DirectorClass = VOvuvevuzClass::Instance();
    stage_ = world_.createObject("stage");
    actor_ = world_.createObject("camera", stage_->transform());
    actor_->transform()->setLocalPosition(Vector3(0, 1, -10));

    cutscene_ = world_.createObject("cutscene")->addComponent<Cutscene>();
    cutscene_->duration = 3;
    auto* group = world_.createObject("actor group", cutscene_->transform())->addComponent<ActorTrackGroup>();
    group->actor = actor_->transform();
    track_ = world_.createObject("track", group->transform())->addComponent<ActorItemTrack>();
    shake_ = world_.createObject("shake", track_->transform())->addComponent<ShakeEvent>();
    shake_->firetime = 0.5f;
    shake_->duration = 1;
    shake_->EditorPreUpdate();
    shake_->amplitude = 0.5f;
    shake_->shakeCount = 4;
    shake_->dir = Vector3(0, 2, 0);
    shake_->type = ShakeType::fix;

    ShakeManager::Instance()->setCanShake(true);
  }
  void TearDown() override {
    DirectorRuntimeHelper::DirectorClass = nullptr;
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
    }
    engine::Log::setStderrLevel(engine::LogLevel::Info);
  }
  // Plays until the cutscene is running (two frames), then `seconds` more in frames of dt.
  void play(float dt, float seconds) {
    cutscene_->Play();
    world_.step(dt);
    world_.step(dt);
    for (float t = 0; t < seconds - 1e-4f; t += dt) world_.step(dt);
  }

  engine::LogCapture log_;
  engine::World world_;
  engine::SceneObject* stage_ = nullptr;
  engine::SceneObject* actor_ = nullptr;
  Cutscene* cutscene_ = nullptr;
  ActorItemTrack* track_ = nullptr;
  ShakeEvent* shake_ = nullptr;
};

TEST_F(ShakeEventTest, RegistryCollectsTheItemAndItsLabel) {
  auto items = track_->GetTimelineItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0], shake_);
  EXPECT_EQ(shake_->shakeTime, 1) << "the editor hook copies the duration";
}

TEST_F(ShakeEventTest, StartsAtItsFiretimeAndRunsOnTheServiceClock) {
  ShakeManager* mgr = ShakeManager::Instance();
  play(0.1f, 0.4f);
  EXPECT_FALSE(mgr->isShaking());
  world_.step(0.1f);  // playhead 0.5
  ASSERT_TRUE(mgr->isShaking());
  ASSERT_NE(mgr->ShakeNode(), nullptr);
  EXPECT_EQ(actor_->transform()->parent(), mgr->ShakeNode()->transform());
  EXPECT_EQ(mgr->ShakenTransform(), actor_->transform());
  // The same frame's after-frame update already advanced it by 0.1 s: c = 0.9 of 1, n = 4.
  const float offset = ShakeManager::Offset(ShakeType::fix, 0.9f, 1, 0.5f, 4);
  EXPECT_NEAR(mgr->ShakeNode()->transform()->localPosition().y, offset, 1e-5f);
  EXPECT_NEAR(actor_->transform()->localPosition().y, 1, 1e-6f);

  for (int i = 0; i < 9; ++i) world_.step(0.1f);
  EXPECT_FALSE(mgr->isShaking());
  EXPECT_EQ(actor_->transform()->parent(), stage_->transform());
  EXPECT_NEAR(actor_->transform()->localPosition().y, 1, 1e-6f);
}

TEST_F(ShakeEventTest, FasterPlaybackShortensTheShake) {
  cutscene_->playbackSpeed = 2;
  ShakeManager* mgr = ShakeManager::Instance();
  play(0.05f, 0.25f);  // playhead 0.5 at twice the speed
  ASSERT_TRUE(mgr->isShaking());
  EXPECT_NEAR(mgr->CurrentTime(), 0.5f - 0.05f, 1e-5f) << "shake time 1 / speed 2, one frame gone";
  for (int i = 0; i < 9; ++i) world_.step(0.05f);
  EXPECT_FALSE(mgr->isShaking());
}

TEST_F(ShakeEventTest, WithoutAnActorNothingShakes) {
  shake_->Trigger(nullptr);
  EXPECT_FALSE(ShakeManager::Instance()->isShaking());
  EXPECT_FALSE(shake_->shakeMgr);
}

TEST_F(ShakeEventTest, AJumpIntoTheItemStartsTheShakeOnce) {
  ShakeManager* mgr = ShakeManager::Instance();
  shake_->SetTime(actor_, 2, 0);  // outside the item: nothing
  EXPECT_FALSE(mgr->isShaking());
  shake_->SetTime(actor_, 0.3f, 0.3f);
  ASSERT_TRUE(mgr->isShaking());
  EXPECT_EQ(shake_->shakeMgr.get(), mgr);
  mgr->Shake(0.2f);
  shake_->SetTime(actor_, 0.4f, 0.1f);  // holds a manager: no restart
  EXPECT_NEAR(mgr->CurrentTime(), 0.8f, 1e-5f);
  shake_->End(actor_);
  EXPECT_FALSE(shake_->shakeMgr) << "the manager is forgotten";
  EXPECT_TRUE(mgr->isShaking()) << "in the game the running shake finishes on its own clock";
}

TEST_F(ShakeEventTest, CacheStateRecordsTheActorsPositionsAndRevertPutsThemBack) {
  actor_->transform()->setLocalPosition(Vector3(3, 4, 5));
  auto records = shake_->CacheState();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].MemberName, "position");
  EXPECT_EQ(records[1].MemberName, "localPosition");
  EXPECT_EQ(records[0].Instance.get(), actor_->transform());
  actor_->transform()->setLocalPosition(Vector3(9, 9, 9));
  for (const auto& r : records) r.Revert();
  EXPECT_EQ(actor_->transform()->localPosition(), Vector3(3, 4, 5));
}

TEST_F(ShakeEventTest, StoppedCutsceneRevertsThroughTheCachedRecords) {
  cutscene_->isFinishRevert = true;
  play(0.1f, 0.6f);
  ASSERT_TRUE(ShakeManager::Instance()->isShaking());
  actor_->transform()->setLocalPosition(Vector3(7, 7, 7));  // moved by something else meanwhile
  cutscene_->Stop(false);
  EXPECT_EQ(actor_->transform()->localPosition(), Vector3(0, 1, -10));
}

}  // namespace
