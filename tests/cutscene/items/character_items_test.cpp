// Character items: a character stepped by timeline time through its controller (restarts of a
// short one-shot, the clamp below the end, the exact end, scrubbing, the cutscene's speed, a dead
// character left alone), skeleton items, attackers back to idle, group moves, and damage, death
// and covert moments reaching the battle root; all also played by a cutscene.
#include "cutscene/items/character_items.h"

#include <gtest/gtest.h>

#include <functional>

#include "character_fixture.h"
#include "battle/battle_root.h"
#include "cutscene/runtime/director_class.h"

namespace items_test {
namespace {

using engine::Vector3;

class CharacterAnimationTest : public CharacterItemsTest {
 protected:
  void SetUp() override {
    CharacterItemsTest::SetUp();
    if (HasFatalFailure()) return;
    makeCutscene(5);
    hero_ = actorCharacter();
  }
  CharacterAnimationChangeEvent* item(const std::string& name, float duration) {
    auto* e = addItem<CharacterAnimationChangeEvent>(actorTrack_, 0, duration);
    e->animationName = name;
    e->Initialize();
    return e;
  }
  AnimationControll* hero_ = nullptr;
};

TEST_F(CharacterAnimationTest, TimelineTimeDrivesTheCharacter) {
  struct Case {
    const char* name;
    float duration;
    std::vector<float> times;  // UpdateTime calls in order
    bool end;                  // End after them
    const char* state;
    float stateTime;
  } cases[] = {
      {"idle@1", 2, {0.25f, 0.75f}, false, "idle@1", 0.75f},
      // A time past the duration advances only to 0.01 s short of it; End reaches the end.
      {"skill@1", 1, {0.5f, 3.0f}, false, "skill@1", 0.99f},
      {"skill@1", 1, {0.5f, 3.0f}, true, "skill@1", 1.0f},
      // A 0.4 s one-shot in a 1 s item starts again at each completion, the overshoot replayed.
      {"attack@1", 1, {0.3f, 0.5f}, false, "attack@1", 0.11f},
      // Each restart keeps the 0.01 s margin of the completed cycle: 0.11 + 0.4 -> 0.12.
      {"attack@1", 1, {0.3f, 0.5f, 0.9f}, false, "attack@1", 0.12f},
      {"attack@1", 1, {0.3f, 0.5f, 0.9f}, true, "attack@1", 0.22f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " x" + std::to_string(c.times.size()) + (c.end ? " end" : ""));
    hero_->SetAnimationImm("idle@1", false, nullptr);
    auto* e = item(c.name, c.duration);
    ASSERT_EQ(e->animator.get(), hero_);
    e->Trigger(actor_);
    EXPECT_TRUE(hero_->Pause());  // the item alone advances the character
    EXPECT_FALSE(hero_->Animator()->enabled());
    for (float t : c.times) e->UpdateTime(actor_, t, 0);
    if (c.end) e->End(actor_);
    EXPECT_EQ(hero_->GetCurrentTriggerName(), c.name);
    EXPECT_EQ(state(hero_), c.state);
    EXPECT_NEAR(stateTime(hero_), c.stateTime, 1e-4f);
    EXPECT_TRUE(hero_->Pause());
    engine::Object::DestroyImmediate(e->sceneObject());
  }
}

TEST_F(CharacterAnimationTest, ScrubbingRetriggersAndJumps) {
  auto* e = item("skill@1", 1.5f);
  e->Trigger(actor_);
  e->UpdateTime(actor_, 1.2f, 0);
  e->SetTime(actor_, 0.3f, 0);
  EXPECT_NEAR(stateTime(hero_), 0.3f, 1e-4f);
  EXPECT_FLOAT_EQ(e->preTime, 0.3f);
  e->SetTime(actor_, 2.0f, 0);  // outside the item: nothing
  EXPECT_NEAR(stateTime(hero_), 0.3f, 1e-4f);
  // Another animation on the character is replaced at the next update.
  hero_->SetAnimationImm("idle@1", false, nullptr);
  e->UpdateTime(actor_, 0.4f, 0);
  EXPECT_EQ(state(hero_), "skill@1");
  // ReverseEnd starts it again and counts from the end.
  e->ReverseEnd(actor_);
  EXPECT_FLOAT_EQ(e->preTime, 1.5f);
}

TEST_F(CharacterAnimationTest, CutsceneSpeedIsHandedToTheCharacterAndResetOnStop) {
  cutscene_->playbackSpeed = 2;
  auto* e = item("skill@1", 1);
  e->Trigger(actor_);
  e->UpdateTime(actor_, 0.25f, 0);
  EXPECT_FLOAT_EQ(hero_->Speed(), 2.0f);
  // The item's own advance does not apply that speed.
  EXPECT_NEAR(stateTime(hero_), 0.25f, 1e-4f);
  e->Stop(actor_);
  EXPECT_FLOAT_EQ(hero_->Speed(), 1.0f);
}

TEST_F(CharacterAnimationTest, ADeadCharacterKeepsItsDeath) {
  hero_->SetAnimationImm("dead@1", false, nullptr);
  hero_->AnimationUpdate(0.2f, false);
  auto* e = item("attack@1", 1);
  e->Trigger(actor_);
  e->UpdateTime(actor_, 0.5f, 0);
  e->End(actor_);
  EXPECT_EQ(hero_->GetCurrentTriggerName(), "dead@1");
  EXPECT_EQ(state(hero_), "dead@1");
  EXPECT_FALSE(hero_->Pause());
}

TEST_F(CharacterAnimationTest, LengthLimitAndRevertRecord) {
  auto* e = item("attack@1", 3);
  e->setSpineDuration(0.4f);
  EXPECT_FLOAT_EQ(e->getRealDuration(), 3.0f);  // looping: the item's own length
  e->bLoop = false;
  EXPECT_FLOAT_EQ(e->getRealDuration(), 0.4f);
  e->EditorPreUpdate();
  EXPECT_FLOAT_EQ(e->duration, 0.4f);
  auto records = e->CacheState();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].MemberName, "SetAnimationEditor");
  EXPECT_EQ(records[0].Instance.get(), hero_);
  EXPECT_EQ(records[0].value.toString(), "idle");
  records[0].Revert();  // the controller has no such member: nothing happens
  EXPECT_EQ(hero_->GetCurrentTriggerName(), "idle@1");
}

TEST_F(CharacterAnimationTest, PlayedByTheCutscene) {
  // As in a battle sequence: the characters' own freeze rule stays out of the way.
  BattleRoot::isPlaySkill = true;
  auto* e = addItem<CharacterAnimationChangeEvent>(actorTrack_, 0.5f, 1.0f);
  e->animationName = "skill@1";
  cutscene_->setDuration(2);
  ASSERT_TRUE(playToEnd(cutscene_, 0.1f));
  EXPECT_EQ(hero_->GetCurrentTriggerName(), "skill@1");
  // Stepped by exactly the item's time, then held paused on its last pose.
  EXPECT_NEAR(stateTime(hero_), 1.0f, 1e-3f);
  EXPECT_TRUE(hero_->Pause());
  EXPECT_FLOAT_EQ(hero_->Speed(), 1.0f);
  BattleRoot::isPlaySkill = false;
}

TEST_F(CharacterAnimationTest, SkeletonItemsSetTheAnimationOnTheSkeleton) {
  engine::SkeletonAnimation* spine = hero_->spine.get();
  auto* e = addItem<SpineAnimationChangeEvent>(actorTrack_, 0, 2);
  e->Initialize();
  ASSERT_EQ(e->animator.get(), spine);
  e->setAnimationName("run");
  EXPECT_FLOAT_EQ(e->spineDurantion, 0.75f);
  e->bLoop = false;
  e->Trigger(actor_);
  EXPECT_EQ(spine->AnimationName(), "run");
  EXPECT_FALSE(spine->state()->GetCurrent(0)->loop());
  e->End(actor_);
  EXPECT_TRUE(spine->pause());
  auto records = e->CacheState();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].MemberName, "AnimationName");
  // Unknown names are ignored.
  e->animationName = "fly";
  e->Trigger(actor_);
  EXPECT_EQ(spine->AnimationName(), "run");
  // Its record puts the animation back.
  spine->setAnimationName("idle@1");
  records[0].Revert();
  EXPECT_EQ(spine->AnimationName(), "run");

  // The fixed variant finds the first skeleton under the actor and leaves "dead" alone.
  spine->setPause(false);
  spine->state()->SetAnimation(0, "dead", true);
  auto* fix = addItem<SpineAnimationChangeFixEvent>(actorTrack_, 0, 1);
  fix->Initialize();
  ASSERT_EQ(fix->animator.get(), spine);
  fix->animationName = "run";
  fix->Trigger(actor_);
  EXPECT_EQ(spine->AnimationName(), "dead");
  fix->End(actor_);
  EXPECT_FALSE(spine->pause());
  spine->state()->SetAnimation(0, "idle@1", true);
  fix->Trigger(actor_);
  EXPECT_EQ(spine->AnimationName(), "run");
}

class CharacterEventsTest : public CharacterItemsTest {
 protected:
  void SetUp() override {
    CharacterItemsTest::SetUp();
    if (HasFatalFailure()) return;
    makeCutscene(5);
    friend1_ = addModel(node("Character/Friend_1/Rotation/Player"));
    enemy1_ = addModel(node("Character/Enemy_1/Rotation/Player"));
  }
  AnimationControll* friend1_ = nullptr;
  AnimationControll* enemy1_ = nullptr;
};

TEST_F(CharacterEventsTest, AttackersGoBackToIdle) {
  data_->Attack = {{CutSceneData::CutSceneCamp::Friend, CutSceneData::CampPosition::position1},
                   {CutSceneData::CutSceneCamp::Friend, CutSceneData::CampPosition::position2}};
  AnimationControll* friend2 = addModel(node("Character/Friend_2/Rotation/Player"));
  friend1_->SetAnimationImm("skill@1", false, nullptr);
  friend1_->setPause(true);
  friend2->SetAnimationImm("dead@1", false, nullptr);
  friend2->setPause(true);
  enemy1_->SetAnimationImm("skill@1", false, nullptr);
  auto* e = addItem<SetAttackIdleEvent>(globalTrack_, 0);
  EXPECT_EQ(e->CacheState().size(), 2u);
  e->Trigger();
  EXPECT_EQ(friend1_->GetCurrentTriggerName(), "idle@1");
  EXPECT_FALSE(friend1_->Pause());
  // The dead one keeps its death, but no longer holds.
  EXPECT_EQ(friend2->GetCurrentTriggerName(), "dead@1");
  EXPECT_FALSE(friend2->Pause());
  EXPECT_EQ(enemy1_->GetCurrentTriggerName(), "skill@1");  // not an attacker

  // On an animation stage the attack slots' characters are the attackers.
  engine::SceneObject* stage = loadAnimationStage();
  ASSERT_TRUE(stage);
  AnimationControll* onStage = addModel(stage->transform()->Find("AttackRoot/Attack/Attack_2/PlayerNode"));
  onStage->SetAnimationImm("skill@1", false, nullptr);
  friend1_->SetAnimationImm("skill@1", false, nullptr);
  e->Trigger();
  EXPECT_EQ(onStage->GetCurrentTriggerName(), "idle@1");
  EXPECT_EQ(friend1_->GetCurrentTriggerName(), "skill@1");  // the battle stage is not consulted then

  // A battle character the staging moved onto the stage keeps its "Player" node above its model.
  engine::Transform* slot1 = stage->transform()->Find("AttackRoot/Attack/Attack_1/PlayerNode");
  ASSERT_TRUE(slot1);
  engine::SceneObject* player = world_->createObject("Player", slot1);
  AnimationControll* moved = addModel(player->transform());
  moved->SetAnimationImm("skill@1", false, nullptr);
  moved->setPause(true);
  onStage->SetAnimationImm("skill@1", false, nullptr);
  e->Trigger();
  EXPECT_EQ(moved->GetCurrentTriggerName(), "idle@1");
  EXPECT_FALSE(moved->Pause());
  EXPECT_EQ(onStage->GetCurrentTriggerName(), "idle@1");
}

TEST_F(CharacterEventsTest, GroupsMoveOnTheAnimationStage) {
  auto* e = addItem<CharacterMoveEvent>(globalTrack_, 0);
  e->Trigger();  // no animation stage: nothing moves
  EXPECT_TRUE(e->CacheState().empty());
  engine::SceneObject* stage = loadAnimationStage();
  ASSERT_TRUE(stage);
  engine::Transform* attack = stage->transform()->Find("AttackRoot");
  engine::Transform* attacked = stage->transform()->Find("AttackedRoot");
  attacked->setLocalPosition(Vector3(4, 0, 1));
  auto records = e->CacheState();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].MemberName, "position");
  EXPECT_EQ(records[1].MemberName, "localPosition");
  e->Trigger();
  expectNear(attack->position(), attacked->position());
  EXPECT_TRUE(e->isTriggered);
  e->moveTo = false;
  e->Trigger();
  expectNear(attack->localPosition(), Vector3(0, 0, 0));
  // Without the defending group the attacking one still goes home.
  attack->setLocalPosition(Vector3(1, 1, 1));
  engine::Object::DestroyImmediate(attacked->sceneObject());
  e->Trigger();
  expectNear(attack->localPosition(), Vector3(0, 0, 0));
  // Its records put the group back.
  for (const auto& r : records) r.Revert();
  expectNear(attack->localPosition(), Vector3(0, 0, 0));
}

TEST_F(CharacterEventsTest, MomentsReachTheBattleRoot) {
  struct Case {
    std::function<void()> fire;
    const char* call;
  };
  auto* damage = addItem<DamageStartEvent>(globalTrack_, 0.5f);
  damage->percent = 50;
  auto* dead = addItem<DeadStartEvent>(globalTrack_, 0.25f);
  auto* covert = addItem<CovertEvent>(globalTrack_, 0.75f);
  Case cases[] = {{[&] { damage->Trigger(); }, "damage 0.5 0.5"},
                  {[&] { dead->Trigger(); }, "dead 0.25"},
                  {[&] { covert->Trigger(); }, "event CovertEvent 0"}};
  for (const Case& c : cases) {
    recorder_->calls.clear();
    c.fire();
    ASSERT_EQ(recorder_->calls.size(), 1u);
    EXPECT_EQ(recorder_->calls[0], c.call);
  }
  EXPECT_TRUE(covert->CacheState().empty());
  // Played by a cutscene, in firetime order.
  recorder_->calls.clear();
  damage->percent = 100;
  cutscene_->setDuration(1);
  ASSERT_TRUE(playToEnd(cutscene_, 0.1f));
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"dead 0.25", "damage 0.5 1", "event CovertEvent 0"}));
  // Without a battle root they do nothing.
  engine::Object::DestroyImmediate(recorder_);
  recorder_ = nullptr;
  damage->Trigger();
  dead->Trigger();
  covert->Trigger();
}

}  // namespace
}  // namespace items_test
