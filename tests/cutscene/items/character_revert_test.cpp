// The character revert item on the battle stage (and the animation stage): which characters
// each role filter picks, each reset, deleting the animation stage first, and its records putting
// the stage back as it was, also through a cutscene that reverts when it finishes.
#include "cutscene/items/character_revert.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "character_fixture.h"
#include "cutscene/stage/stage_nodes.h"
#include "engine/render/light.h"

namespace items_test {
namespace {

using engine::Color;
using engine::Transform;
using engine::Vector3;
using RT = CharactorRevertEvent::RevertType;
using ERT = CharactorRevertEvent::EffectRevertType;

const char* const kSlots[] = {"Friend_1", "Friend_2", "Enemy_1", "Enemy_2", "Enemy_3"};

class CharacterRevertTest : public CharacterItemsTest {
 protected:
  void SetUp() override {
    CharacterItemsTest::SetUp();
    if (HasFatalFailure()) return;
    makeCutscene(2);
    item_ = addItem<CharactorRevertEvent>(globalTrack_, 0.5f);
  }
  Transform* slot(const std::string& name) const { return node("Character/" + name); }
  void allOff() {
    item_->revertNodeActive = item_->revertNodeVisible = item_->revertEffectNode = item_->revertAttackNode =
        item_->revertEditorNode = item_->revertAction = item_->revertBuild = false;
  }
  std::set<std::string> activeSlots() const {
    std::set<std::string> out;
    for (const char* s : kSlots) {
      if (slot(s)->sceneObject()->activeSelf()) out.insert(s);
    }
    return out;
  }
  CharactorRevertEvent* item_ = nullptr;
};

TEST_F(CharacterRevertTest, RoleFiltersPickTheCharacters) {
  struct Case {
    RT filter;
    std::set<std::string> active;
  } cases[] = {
      {RT::Attack, {"Friend_1"}},
      {RT::AttackOther, {"Friend_2"}},
      {RT::Attacked1, {"Enemy_1"}},
      {RT::Attacked2, {"Enemy_2"}},  // the second defender only
      {RT::Attacked3, {}},
      {RT::Attacked, {"Enemy_1", "Enemy_2"}},
      {RT::AttackedOther, {"Enemy_3"}},
      {RT::AttackAndAttacked, {"Friend_1", "Enemy_1", "Enemy_2"}},
      {RT::ALL, {"Friend_1", "Friend_2", "Enemy_1", "Enemy_2", "Enemy_3"}},
  };
  allOff();
  item_->revertNodeActive = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.filter));
    for (const char* s : kSlots) slot(s)->sceneObject()->SetActive(false);
    item_->revertNodeActiveType = c.filter;
    item_->Trigger();
    EXPECT_EQ(activeSlots(), c.active);
  }
}

TEST_F(CharacterRevertTest, AnimationStageHoldsParticipantsOnly) {
  engine::SceneObject* stage = loadAnimationStage();
  ASSERT_TRUE(stage);
  Transform* attacked2 = stage->transform()->Find("AttackedRoot/Attacked/Attacked_2");
  Transform* attacked1 = stage->transform()->Find("AttackedRoot/Attacked/Attacked_1");
  allOff();
  item_->revertNodeActive = true;
  item_->revertNodeActiveType = RT::Attacked2;
  attacked1->sceneObject()->SetActive(false);
  attacked2->sceneObject()->SetActive(false);
  slot("Enemy_2")->sceneObject()->SetActive(false);
  item_->Trigger();
  EXPECT_TRUE(attacked2->sceneObject()->activeSelf());
  EXPECT_FALSE(attacked1->sceneObject()->activeSelf());
  EXPECT_TRUE(slot("Enemy_2")->sceneObject()->activeSelf());
  // "Other" picks nothing on the animation stage.
  EXPECT_EQ(CharactorRevertEvent::select(static_cast<int>(RT::AttackOther), 10).size(), 1u);  // Friend_2

  // The group roots go home.
  item_->revertAttackNode = true;
  stage->transform()->Find("AttackRoot")->setLocalPosition(Vector3(3, 0, 0));
  stage->transform()->Find("AttackedRoot")->setLocalPosition(Vector3(0, 2, 0));
  item_->Trigger();
  expectNear(stage->transform()->Find("AttackRoot")->localPosition(), Vector3(0, 0, 0));
  expectNear(stage->transform()->Find("AttackedRoot")->localPosition(), Vector3(0, 0, 0));

  // Deleting the animation stage first leaves the battle stage's characters only.
  engine::Ref<engine::SceneObject> watch(stage);
  item_->deleteAnimation = true;
  item_->revertNodeActiveType = RT::ALL;
  for (const char* s : kSlots) slot(s)->sceneObject()->SetActive(false);
  item_->Trigger();
  EXPECT_FALSE(watch);
  EXPECT_FALSE(CutSceneUtility::GetAnimationRoot());
  EXPECT_EQ(activeSlots().size(), 5u);
}

TEST_F(CharacterRevertTest, CharactersGoIdleUnlessDeadOrIdle) {
  AnimationControll* friend1 = addModel(node("Character/Friend_1/Rotation/Player"));
  AnimationControll* enemy1 = addModel(node("Character/Enemy_1/Rotation/Player"));
  AnimationControll* enemy2 = addModel(node("Character/Enemy_2/Rotation/Player"));
  friend1->SetAnimationImm("skill@1", false, nullptr);
  friend1->setPause(true);
  enemy1->SetAnimationImm("dead@1", false, nullptr);
  enemy1->setPause(true);
  enemy2->AnimationUpdate(0.3f, false);  // idle, 0.3 s in
  enemy2->setPause(true);
  allOff();
  item_->revertAction = true;
  auto records = item_->CacheState();
  EXPECT_EQ(records.size(), 3u);
  item_->Trigger();
  EXPECT_EQ(friend1->GetCurrentTriggerName(), "idle@1");
  EXPECT_EQ(enemy1->GetCurrentTriggerName(), "dead@1");
  EXPECT_NEAR(stateTime(enemy2), 0.3f, 1e-4f);  // not restarted
  for (AnimationControll* c : {friend1, enemy1, enemy2}) EXPECT_FALSE(c->Pause());
  // Filtered: only the attacker.
  friend1->SetAnimationImm("skill@1", false, nullptr);
  enemy2->SetAnimationImm("skill@1", false, nullptr);
  item_->revertActionType = RT::Attack;
  item_->Trigger();
  EXPECT_EQ(friend1->GetCurrentTriggerName(), "idle@1");
  EXPECT_EQ(enemy2->GetCurrentTriggerName(), "skill@1");
}

TEST_F(CharacterRevertTest, EffectAndEditorNodes) {
  auto addNode = [&](Transform* under, const char* name, bool effect) {
    engine::SceneObject* o = world_->createObject(name, under);
    if (effect) {
      o->addComponent<EditorEffectNode>();
    } else {
      o->addComponent<EditorNode>();
    }
    o->transform()->setLocalPosition(Vector3(1, 2, 3));
    o->transform()->setLocalScale(Vector3(2, 2, 2));
    return o;
  };
  engine::SceneObject* fx = addNode(slot("Friend_1"), "___Friend_1_fx", true);
  engine::SceneObject* holder = addNode(slot("Enemy_1"), "___Enemy_1", false);
  engine::SceneObject* globalFx = addNode(node("GlobalEffect"), "___GlobalEffect_fx", true);
  holder->SetActive(false);
  allOff();
  item_->revertEffectNode = true;
  item_->revertEffectNodeType = ERT::Attack;
  item_->Trigger();
  EXPECT_FALSE(fx->activeSelf());
  EXPECT_TRUE(globalFx->activeSelf());
  item_->revertEffectNodeType = ERT::Global;
  item_->Trigger();
  EXPECT_FALSE(globalFx->activeSelf());

  // Editor nodes of the kind chosen go home and on.
  item_->revertEffectNode = false;
  item_->revertEditorNode = true;
  item_->revertEditorType = CharactorRevertEvent::RevertEditorType::Effect;
  item_->Trigger();
  expectNear(fx->transform()->localPosition(), Vector3(0, 0, 0));
  EXPECT_TRUE(fx->activeSelf());
  expectNear(holder->transform()->localPosition(), Vector3(1, 2, 3));  // a character's node stays
  EXPECT_FALSE(holder->activeSelf());
  item_->revertEditorType = CharactorRevertEvent::RevertEditorType::Player;
  item_->Trigger();
  expectNear(holder->transform()->localPosition(), Vector3(0, 0, 0));
  expectNear(holder->transform()->localScale(), Vector3(1, 1, 1));
  EXPECT_TRUE(holder->activeSelf());
}

TEST_F(CharacterRevertTest, WithEverySwitchOffOnlyTheFlagIsSet) {
  allOff();
  for (const char* s : kSlots) slot(s)->sceneObject()->SetActive(false);
  item_->Trigger();
  EXPECT_TRUE(item_->isTriggered);
  EXPECT_TRUE(activeSlots().empty());
  EXPECT_TRUE(item_->CacheState().empty());
}

TEST_F(CharacterRevertTest, TheCutsceneRevertPutsTheStageBack) {
  // A stage a cutscene left behind: a hidden, faded character, the scenery off, a follow camera moved.
  auto* light = world_->createObject("glow", slot("Enemy_1"))->addComponent<engine::Light>();
  light->setColor(Color(1, 0.5f, 0.25f, 0.2f));
  slot("Enemy_2")->sceneObject()->SetActive(false);
  node("Build")->sceneObject()->SetActive(false);
  auto* follow = world_->createObject("Far", node("Build"))->addComponent<SceneFollowCamera>();
  follow->transform()->setLocalPosition(Vector3(5, 1, 2));
  follow->setEnabled(false);  // on the battle stage the parallax is off
  engine::SceneObject* fx = world_->createObject("___Enemy_1_fx", slot("Enemy_1"));
  fx->addComponent<EditorEffectNode>();

  cutscene_->isFinishRevert = true;
  ASSERT_TRUE(playToEnd(cutscene_, 0.1f));
  EXPECT_TRUE(item_->isTriggered);
  // While it played the stage was reset; at its end the records put everything back.
  EXPECT_FALSE(slot("Enemy_2")->sceneObject()->activeSelf());
  EXPECT_FALSE(node("Build")->sceneObject()->activeSelf());
  EXPECT_NEAR(light->color().a, 0.2f, 1e-6f);
  expectNear(follow->transform()->localPosition(), Vector3(5, 1, 2));
  EXPECT_TRUE(fx->activeSelf());

  // Triggered alone, the same item resets it all.
  item_->Trigger();
  EXPECT_TRUE(slot("Enemy_2")->sceneObject()->activeSelf());
  EXPECT_TRUE(node("Build")->sceneObject()->activeSelf());
  EXPECT_FLOAT_EQ(light->color().a, 1.0f);
  expectNear(follow->transform()->localPosition(), Vector3(0, 1, 2));
  EXPECT_FALSE(fx->activeSelf());
}

}  // namespace
}  // namespace items_test
