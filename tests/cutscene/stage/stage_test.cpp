// The staging service on the battle and animation stage fixtures: slot names and lookups, the
// editor nodes' grips, run-time loading, both stage switches, the camera mount's solve, the
// look-at and parallax switches, and the finish handling.
#include <gtest/gtest.h>

#include "common/my_extensions.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/content/resources.h"
#include "engine/meta/convert.h"
#include "stage_fixture.h"
#include "ui/look_at_target.h"

namespace stage_test {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using U = CutSceneUtility;
using Camp = CutSceneData::Camp;
using CampE = CutSceneData::CutSceneCamp;
using Pos = CutSceneData::CampPosition;

Transform* findIn(SceneObject* root, const std::string& name) { return orvel::MyExtensions::FindInChild(root, name); }

TEST_F(StageTest, CampRecordsAddressTheirBattleSlots) {
  makeBattleStage();
  struct Case {
    Camp camp;
    const char* text;
    bool present;
  } cases[] = {
      {{CampE::Friend, Pos::position1}, "Friend_1", true}, {{CampE::Friend, Pos::position2}, "Friend_2", true},
      {{CampE::Enemy, Pos::position3}, "Enemy_3", true},   {{CampE::Enemy, Pos::position5}, "Enemy_5", false},
      {{CampE::Friend, Pos::position4}, "Friend_4", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.camp.ToString(), c.text);
    Transform* slot = U::getPlayerRootNode(battle_->transform(), c.camp.camp, c.camp.pos);
    ASSERT_EQ(slot != nullptr, c.present);
    if (!slot) {
      EXPECT_EQ(U::getPlayer(battle_->transform(), c.camp), nullptr);
      continue;
    }
    EXPECT_EQ(slot->sceneObject()->name(), c.text);
    Transform* rotation = U::getPlayerRotationNode(battle_->transform(), c.camp.camp, c.camp.pos);
    ASSERT_TRUE(rotation);
    EXPECT_EQ(rotation->parent(), slot);
    Transform* player = U::getPlayer(battle_->transform(), c.camp);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->parent(), rotation);
  }
  // The centre point, or the character itself when it has none (the inactive Enemy_3 included).
  EXPECT_EQ(U::getPlayerCenter(battle_->transform(), {CampE::Friend, Pos::position1}), node("Character/Friend_1/Rotation/Player/center"));
  EXPECT_EQ(U::getPlayerCenter(battle_->transform(), {CampE::Enemy, Pos::position3}), node("Character/Enemy_3/Rotation/Player"));
  EXPECT_EQ(U::getStartCamera(battle_->transform()), nullptr);
}

TEST_F(StageTest, AnimationSlotsAreNamedByIndex) {
  EXPECT_EQ(CutSceneAnimationPlay::attackPosName(0), "Attack_1");
  EXPECT_EQ(CutSceneAnimationPlay::attackPosName(4), "Attack_5");
  EXPECT_EQ(CutSceneAnimationPlay::attackPosName(5), "5");
  EXPECT_EQ(CutSceneAnimationPlay::attackedPosName(2), "Attacked_3");
  SceneObject* stage = load("stages/animation");
  ASSERT_TRUE(stage);
  Transform* A = stage->transform();
  EXPECT_EQ(U::getAttackNode(A, 1), A->Find("AttackRoot/Attack/Attack_2"));
  EXPECT_EQ(U::getAttackNode(A, 5), nullptr) << "a sixth attacker has no slot";
  EXPECT_EQ(U::getAttackNode(A), A->Find("AttackRoot/Attack"));
  EXPECT_EQ(U::getAttackedRootNode(A), A->Find("AttackedRoot"));
  EXPECT_EQ(U::getAttackPlayerNode(A, 0), A->Find("AttackRoot/Attack/Attack_1/PlayerNode"));
  EXPECT_EQ(U::getAttackPlayerCenter(A, 0), A->Find("AttackRoot/Attack/Attack_1/PlayerNode")) << "no centre: the node";
  EXPECT_EQ(U::getAttackEffectNode(A, 0), A->Find("AttackRoot/Attack/Attack_1/EffectNode"));
  EXPECT_EQ(U::getAttackedPlayerNode(A, 4), A->Find("AttackedRoot/Attacked/Attacked_5/PlayerNode"));
  EXPECT_EQ(U::GetAnimationRoot(), stage->getComponent<AnimationRoot>()) << "registered when it awoke";
  engine::Object::DestroyImmediate(stage);
  EXPECT_EQ(U::GetAnimationRoot(), nullptr) << "and cleared when destroyed";
}

TEST_F(StageTest, EditorNodeTests) {
  SceneObject* a = world_->createObject("___Friend_2");
  auto* editor = a->addComponent<EditorNode>();
  EXPECT_FALSE(U::isEditorNode(editor)) << "the name is flushed into editorName first";
  editor->flushEditorName();
  EXPECT_TRUE(U::isEditorNode(editor));
  EXPECT_EQ(U::getNodeName(editor), "Friend_2");
  EXPECT_FALSE(U::isEditorEffectNode(editor));
  EXPECT_EQ(U::getNodeName(nullptr), "");
  EXPECT_EQ(U::getEditorNodeName(a), "______Friend_2");
  EXPECT_EQ(U::getEditorNodeName(nullptr), "");
  EXPECT_TRUE(U::isEffectNode(world_->createObject("EffectNode")));
  EXPECT_TRUE(U::isEffectNode(world_->createObject("GlobalEffect")));
  EXPECT_FALSE(U::isEffectNode(world_->createObject("Effect")));

  // A chain ___Friend_2 → ___Mid → ___Low (single children) with a plain node below.
  SceneObject* mid = world_->createObject("___Mid", a->transform());
  mid->addComponent<EditorNode>()->flushEditorName();
  SceneObject* low = world_->createObject("___Low", mid->transform());
  low->addComponent<EditorNode>()->flushEditorName();
  SceneObject* plain = world_->createObject("plain", low->transform());
  EXPECT_EQ(U::getTopEditorNode(plain->transform()), editor) << "the walk starts at any node";
  EXPECT_EQ(U::getTopEditorNode(a->transform()), editor);
  EXPECT_EQ(U::getTopEditorNode(low->transform()), editor);
  EXPECT_EQ(U::getBottomEditorNode(a->transform()), low->transform());
  world_->createObject("___Side", mid->transform())->addComponent<EditorNode>()->flushEditorName();
  EXPECT_EQ(U::getBottomEditorNode(a->transform()), mid->transform()) << "two children end the walk";
}

TEST_F(StageTest, EditorNodesGripTheStageNodesTheyStandFor) {
  makeBattleStage();
  SceneObject* cs = load("cutscenes/battle_skill");
  ASSERT_TRUE(cs);
  Transform* placeholder = cs->transform()->Find("___Friend_1");
  Transform* hold = cs->transform()->Find("___Friend_1/___Hold");
  Transform* fx = cs->transform()->Find("___Enemy_1_fx");
  U::MoveEditorNode(battle_->transform(), cs);
  Transform* friend1 = findIn(battle_, "Friend_1");
  ASSERT_TRUE(friend1);
  // The placeholder takes the target's place; the target hangs below the chain's last node.
  EXPECT_EQ(placeholder->parent(), node("Character"));
  EXPECT_EQ(friend1->parent(), hold);
  expectNear(friend1->localPosition(), Vector3(-3, 0, 0));
  expectNear(placeholder->localPosition(), Vector3(1, 0, 0));
  expectNear(friend1->position(), Vector3(-2, 0, 0));
  // The effect node goes under the node its name starts with, keeping its local pose.
  EXPECT_EQ(fx->parent(), node("Character/Enemy_1"));
  expectNear(fx->localPosition(), Vector3(0, 2, 0));

  // The clean-up puts the target back in the world pose it has now and drops the placeholder.
  U::clearPreCutScenePropty(battle_->transform());
  EXPECT_EQ(friend1->parent(), node("Character"));
  expectNear(friend1->position(), Vector3(-2, 0, 0));
  EXPECT_EQ(findIn(battle_, "___Friend_1"), nullptr);
  EXPECT_EQ(findIn(battle_, "___Hold"), nullptr);
  EXPECT_TRUE(findIn(battle_, "___Enemy_1_fx")) << "effect nodes are left alone";
}

TEST_F(StageTest, UniqueNameNarrowsTheSearch) {
  makeBattleStage();
  SceneObject* cs = world_->createObject("cs");
  SceneObject* p = world_->createObject("___Player", cs->transform());
  auto* e = p->addComponent<EditorNode>();
  e->flushEditorName();
  e->uniqueName = "Enemy_1";
  U::MoveEditorNode(battle_->transform(), cs);
  EXPECT_EQ(p->transform()->parent(), node("Character/Enemy_1/Rotation"));
  EXPECT_EQ(node("Character/Friend_1/Rotation/Player")->parent(), node("Character/Friend_1/Rotation"))
      << "the first Player of the stage stays";
  // A unique name that names nothing falls back to the whole stage: the first Player.
  SceneObject* q = world_->createObject("___Player", world_->createObject("cs2")->transform());
  auto* f = q->addComponent<EditorNode>();
  f->flushEditorName();
  f->uniqueName = "Nowhere";
  U::MoveEditorNode(battle_->transform(), q->transform()->parent()->sceneObject());
  EXPECT_EQ(q->transform()->parent(), node("Character/Friend_1/Rotation"));
}

TEST_F(StageTest, RunTimeLoadReplacesTheActiveCutscene) {
  // Without a battle root: the previous cutscene still goes, and nothing is loaded.
  SceneObject* stray = world_->createObject("stray");
  stray->addComponent<CutScenePlay>();
  engine::Ref<SceneObject> strayRef(stray);
  SceneObject* first = load("cutscenes/battle_skill");
  EXPECT_EQ(U::loadCutScene_RunTime(first), nullptr);
  EXPECT_FALSE(strayRef);

  makeBattleStage();
  data_->Attack = {{CampE::Enemy, Pos::position1}};
  engine::Ref<SceneObject> firstRef(first);
  EXPECT_EQ(U::loadCutScene_RunTime(first), first) << "an inactive object is prepared in place";
  // The editor nodes' preparation ran: an enemy attacker mirrors the rotating effect node.
  Transform* fx = findIn(battle_, "___Enemy_1_fx");
  ASSERT_TRUE(fx) << "relocated onto the stage";
  expectNear(fx->localScale(), Vector3(-1, 1, 1));
  first->SetActive(true);
  SceneObject* second = load("cutscenes/battle_skill");
  Transform* secondHold = second->transform()->Find("___Friend_1/___Hold");
  EXPECT_EQ(U::loadCutScene_RunTime(second), second);
  EXPECT_FALSE(firstRef) << "the active one was destroyed before the second was prepared";
  // The second cutscene's placeholder grips the target through the first one's, left on the stage.
  EXPECT_EQ(findIn(battle_, "Friend_1")->parent(), secondHold);

  root_->setDATA(nullptr);
  EXPECT_EQ(U::loadCutScene_RunTime(load("cutscenes/battle_skill")), nullptr) << "no data";
  root_->setDATA(data_);
  EXPECT_EQ(U::loadCutScene_RunTime(world_->createObject("no player")), nullptr);
  EXPECT_EQ(U::GetCutSceneData(true), data_);
  EXPECT_EQ(U::GetCutSceneData(false), data_) << "the first one in the scene";
}

TEST_F(StageTest, RunTimeLoadPlaysParticlesAndAnimatorsAtTheBattlesSpeed) {
  makeBattleStage();
  data_->Attack = {{CampE::Enemy, Pos::position1}};
  root_->AniSpeed = 1.5f;
  SceneObject* cs = load("cutscenes/battle_skill");
  // A particle system with an animator beside it, one left inactive, and an animator alone.
  SceneObject* burst = world_->createObject("burst", cs->transform());
  auto* withAnimator = burst->addComponent<engine::ParticleSystem>();
  withAnimator->main().simulationSpeed = 2;
  auto* besideAnimator = burst->addComponent<engine::Animator>();
  SceneObject* sleeping = world_->createObject("sleeping", cs->transform());
  auto* inactiveSystem = sleeping->addComponent<engine::ParticleSystem>();
  sleeping->SetActive(false);
  auto* alone = world_->createObject("alone", cs->transform())->addComponent<engine::Animator>();
  ASSERT_EQ(U::loadCutScene_RunTime(cs), cs);
  EXPECT_FLOAT_EQ(withAnimator->main().simulationSpeed, 3) << "multiplied, not set";
  EXPECT_FLOAT_EQ(inactiveSystem->main().simulationSpeed, 1.5f) << "inactive ones too";
  EXPECT_FLOAT_EQ(besideAnimator->speed(), 1.5f);
  EXPECT_FLOAT_EQ(alone->speed(), 1.5f);
}

TEST_F(StageTest, AnimationStageIsCreatedAndTheStageMovesOntoIt) {
  makeBattleStage();
  data_->animationRoot = engine::content::Resources::Load<engine::content::Template>("stages/animation");
  data_->Attack = {{CampE::Friend, Pos::position1}, {CampE::Friend, Pos::position2}};
  data_->Attacked = {{CampE::Enemy, Pos::position1}, {CampE::Enemy, Pos::position2}};
  node("Character/Enemy_2")->sceneObject()->SetActive(false);
  Transform* camera = node("CameraNode/Main Camera");
  const Vector3 cameraPos = camera->position();
  const Quaternion cameraRot = camera->rotation();
  Transform* friendPlayer = node("Character/Friend_1/Rotation/Player");
  Transform* enemyPlayer = node("Character/Enemy_1/Rotation/Player");
  const Vector3 enemyWorld = enemyPlayer->position();

  SceneObject* cs = load("cutscenes/animation_skill");
  ASSERT_EQ(U::loadCutScene_RunTime(cs), cs);
  AnimationRoot* animation = U::GetAnimationRoot();
  ASSERT_TRUE(animation);
  Transform* A = animation->transform();
  EXPECT_EQ(animation->sceneObject()->name(), "AnimationRoot");
  EXPECT_EQ(cs->getComponent<CutSceneAnimationPlay>()->getRoot(), animation->sceneObject());

  // Two attacked characters, five attacked places: the last three are switched off.
  const bool active[] = {true, false, false, false, false};  // Attacked_2 mirrors the inactive Enemy_2
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(U::getAttackedNode(A, i)->sceneObject()->activeSelf(), active[i]) << "Attacked_" << i + 1;
  }
  // The camera sits on the stage's mount where it was.
  EXPECT_EQ(camera->parent(), A->Find("CameraRotation/CameraRoot"));
  expectNear(camera->localPosition(), Vector3::zero());
  expectNear(camera->position(), cameraPos);
  expectNear(camera->rotation(), cameraRot);
  EXPECT_EQ(A->Find("Billboard")->sceneObject()->getComponent<LookAtTarget>()->target, camera);
  // A friend attacker mirrors the camera rotation node.
  expectNear(A->Find("CameraRotation")->localScale(), Vector3(-1, 1, 1));
  // Scenery and effects move with their world pose.
  EXPECT_EQ(findIn(battle_, "Build"), nullptr);
  ASSERT_TRUE(A->Find("Build"));
  expectNear(A->Find("Build")->position(), Vector3(0, 0, 5));
  ASSERT_TRUE(A->Find("GlobalEffect"));
  // The attack side stands where the first attacker's slot stood; each place where its slot was.
  expectNear(A->Find("AttackRoot/Attack")->position(), Vector3(-3, 0, 0));
  Transform* attack2 = U::getAttackNode(A, 1);
  expectNear(attack2->position(), Vector3(-4, 0, 1));
  expectNear(attack2->localScale(), Vector3(2, 2, 2));
  // Attackers keep their local values under the place's PlayerNode, the attacked their world pose.
  EXPECT_EQ(friendPlayer->parent(), U::getAttackPlayerNode(A, 0));
  expectNear(friendPlayer->localPosition(), Vector3(0, 0.5f, 0));
  EXPECT_EQ(enemyPlayer->parent(), U::getAttackedPlayerNode(A, 0));
  expectNear(enemyPlayer->position(), enemyWorld);
  EXPECT_FALSE(friendPlayer->sceneObject()->getComponent<LookAtTarget>()->enabled()) << "look-at switched off";

  // A second animation-stage cutscene reuses the stage and does not switch again.
  SceneObject* again = load("cutscenes/animation_skill");
  U::getAttackedNode(A, 4)->sceneObject()->SetActive(true);
  ASSERT_EQ(U::loadCutScene_RunTime(again), again);
  EXPECT_EQ(U::GetAnimationRoot(), animation);
  EXPECT_TRUE(U::getAttackedNode(A, 4)->sceneObject()->activeSelf()) << "the slot pass is not repeated";

  // The end cutscene moves everything back, each moved object inside a placeholder named after it.
  int backs = 0;
  root_->BackToBattleRoot = [&] { ++backs; };
  SceneObject* end = load("cutscenes/end_skill");
  ASSERT_EQ(U::loadCutScene_RunTime(end), end);
  EXPECT_EQ(backs, 2) << "once per attacker moved back";
  Transform* wrapper = friendPlayer->parent();
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->sceneObject()->name(), "___Player");
  EXPECT_EQ(wrapper->parent(), node("Character/Friend_1/Rotation"));
  EXPECT_TRUE(U::isEditorNode(wrapper->sceneObject()->getComponent<EditorNode>()));
  expectNear(wrapper->localPosition(), Vector3::zero());
  expectNear(friendPlayer->localScale(), Vector3::one());
  EXPECT_EQ(enemyPlayer->parent()->parent(), node("Character/Enemy_1/Rotation"));
  Transform* build = findIn(battle_, "Build");
  ASSERT_TRUE(build);
  EXPECT_EQ(build->parent()->sceneObject()->name(), "___Build");
  EXPECT_EQ(build->parent()->parent(), battle_->transform());
  expectNear(build->localPosition(), Vector3::zero());
  expectNear(build->position(), Vector3(0, 0, 5));
  EXPECT_EQ(findIn(battle_, "GlobalEffect")->parent()->sceneObject()->name(), "___GlobalEffect");
  EXPECT_EQ(camera->parent(), node("CameraNode"));
  expectNear(camera->position(), cameraPos);
  EXPECT_FALSE(node("Character/Enemy_2")->sceneObject()->activeSelf()) << "mirrors Attacked_2";
  EXPECT_TRUE(friendPlayer->sceneObject()->getComponent<LookAtTarget>()->enabled()) << "look-at back on";
}

TEST_F(StageTest, EditorSwitchHidesTheBattleCharacters) {
  makeBattleStage();
  SceneObject* stage = load("stages/animation");
  ASSERT_TRUE(stage);
  world_->createObject("Editor data")->addComponent<CutSceneData>()->Attack = {{CampE::Enemy, Pos::position1}};
  world_->createObject("Editor data 2")->addComponent<CutSceneData>();
  root_->setDATA(nullptr);
  engine::Object::DestroyImmediate(data_->sceneObject());
  U::changeToAnimationRoot(false);
  // The first CutSceneData of the scene is the editor's: an enemy attacker.
  expectNear(stage->transform()->Find("CameraRotation")->localScale(), Vector3(1, 1, 1));
  EXPECT_FALSE(node("Character")->sceneObject()->activeSelf());
  EXPECT_EQ(node("Character/Enemy_1/Rotation/Player"), nullptr) << "moved to the animation stage";
}

TEST_F(StageTest, SetCameraNodeLandsTheCameraOnThePose) {
  makeBattleStage();
  const Vector3 p(1, 2, 3);
  const Quaternion q = Quaternion::Euler(20, 30, 5);
  // No mount: the camera itself takes the pose exactly.
  Transform* camera = node("CameraNode/Main Camera");
  U::SetCameraNode(p, q);
  EXPECT_EQ(U::GetCameraFixedNode(), camera);
  expectNear(camera->position(), p);
  expectNear(camera->rotation(), q);

  // A mount two levels up, below a turned rig: the exact solve, then the mount's fixed offset.
  SceneObject* rig = world_->createObject("Rig");
  rig->transform()->setPosition(Vector3(5, 0, 0));
  rig->transform()->setRotation(Quaternion::Euler(0, 45, 0));
  SceneObject* mount = world_->createObject("CameraRoot", rig->transform());
  SceneObject* tilt = world_->createObject("Tilt", mount->transform());
  tilt->transform()->setLocalPosition(Vector3(0, 1, -2));
  tilt->transform()->setLocalRotation(Quaternion::Euler(15, 0, 0));
  SceneObject* cam = world_->createObject("Cam", tilt->transform());
  cam->transform()->setLocalPosition(Vector3(0, 0.5f, 0));
  cam->transform()->setLocalRotation(Quaternion::Euler(0, 0, 10));
  root_->mMainCamera = cam;
  EXPECT_EQ(U::GetCameraFixedNode(), mount->transform());
  U::SetCameraNode(p, q);
  expectNear(cam->transform()->rotation(), q);
  const Vector3 offset = rig->transform()->rotation() * (Vector3(0, 0.8660254f, 0.5f) * 0.7f);
  expectNear(cam->transform()->position(), p - offset);

  // The same chain under a mount of another name: exact, no offset.
  mount->setName("Mount");
  EXPECT_EQ(U::GetCameraFixedNode(), cam->transform());
  U::SetCameraNode(Vector3(-1, 0, 4), q);
  expectNear(cam->transform()->position(), Vector3(-1, 0, 4));

  root_->mMainCamera = nullptr;
  U::SetCameraNode(p, q);  // nothing happens without a camera
  EXPECT_EQ(U::GetCameraFixedNode(), nullptr);
}

TEST_F(StageTest, SceneFollowCameraIsAHorizontalParallax) {
  makeBattleStage();
  SceneObject* hills = world_->createObject("hills");
  hills->transform()->setPosition(Vector3(10, 1, 0));
  auto* follow = hills->addComponent<SceneFollowCamera>();
  follow->Speed = 0.25f;
  step(0.1f);
  EXPECT_EQ(U::getListSceneFollowCamera(), std::vector<SceneFollowCamera*>{follow});
  EXPECT_EQ(follow->CameraTransform, node("CameraNode/Main Camera"));
  node("CameraNode")->setPosition(Vector3(4, 6, -10));
  step(0.1f);
  expectNear(hills->transform()->position(), Vector3(13, 1, 0));
  U::setSceneFollowCamera(false);
  node("CameraNode")->setPosition(Vector3(8, 6, -10));
  step(0.1f);
  expectNear(hills->transform()->position(), Vector3(13, 1, 0));
  // Enabled again, it starts from where the camera and it stand now.
  U::setSceneFollowCamera(true);
  node("CameraNode")->setPosition(Vector3(12, 6, -10));
  step(0.1f);
  expectNear(hills->transform()->position(), Vector3(16, 1, 0));
  engine::Object::DestroyImmediate(hills);
  EXPECT_TRUE(U::getListSceneFollowCamera().empty());
}

TEST_F(StageTest, LookAtSwitchReachesEveryPlayerOfBothStages) {
  makeBattleStage();
  SceneObject* stage = load("stages/animation");
  SceneObject* p = world_->createObject("Player", stage->transform()->Find("AttackRoot/Attack/Attack_2/PlayerNode"));
  auto* look = p->addComponent<LookAtTarget>();
  U::setLookAtTarget(false);
  for (const char* path : {"Character/Friend_1/Rotation/Player", "Character/Friend_2/Rotation/Player",
                           "Character/Enemy_1/Rotation/Player"}) {
    EXPECT_FALSE(node(path)->sceneObject()->getComponent<LookAtTarget>()->enabled()) << path;
  }
  EXPECT_FALSE(look->enabled());
  EXPECT_TRUE(stage->transform()->Find("Billboard")->sceneObject()->getComponent<LookAtTarget>()->enabled())
      << "only nodes named Player";
  U::setLookAtTarget(true);
  EXPECT_TRUE(look->enabled());
}

TEST_F(StageTest, PlayedCutsceneRelaysItsEventsAndReportsItsEnd) {
  makeBattleStage();
  data_->Attack = {{CampE::Friend, Pos::position1}};
  SceneObject* cs = U::loadCutScene_RunTime(load("cutscenes/battle_skill"));
  ASSERT_TRUE(cs);
  cs->SetActive(true);
  auto* player = cs->getComponent<CutScenePlay>();
  std::vector<std::string> ends;
  player->playEnd = [&](engine::Object* sender, VOvuvevuz::CutsceneEventArgs, CutScenePlay* p) {
    ends.push_back(sender ? sender->name() : "none");
    EXPECT_EQ(p, player);
  };
  player->Play(data_, battle_, cs, 2);
  auto* cutscene = cs->getComponent<VOvuvevuz::Cutscene>();
  EXPECT_EQ(player->currCutScene, cutscene);
  EXPECT_FLOAT_EQ(cutscene->playbackSpeed, 2);
  step(0.1f, 10);
  EXPECT_EQ(root_->events, std::vector<std::string>{"Shout(a,b)"});
  EXPECT_EQ(ends, std::vector<std::string>{"BattleSkill"});
  // The speed is multiplied again by a second play of the same instance, and it still ends once.
  player->Play(data_, battle_, cs, 2);
  EXPECT_FLOAT_EQ(cutscene->playbackSpeed, 4);
  step(0.1f, 10);
  EXPECT_EQ(ends.size(), 2u);

  // The finish runs every editor node's after-handler on the stage: the effect node asked to go.
  ASSERT_TRUE(findIn(battle_, "___Enemy_1_fx"));
  U::CutSceneFinished(player);
  EXPECT_EQ(findIn(battle_, "___Enemy_1_fx"), nullptr);

  // Without a timeline the end is reported at once, with no sender.
  SceneObject* bare = world_->createObject("bare");
  auto* barePlayer = bare->addComponent<CutScenePlay>();
  int bareEnds = 0;
  barePlayer->playEnd = [&](engine::Object* sender, VOvuvevuz::CutsceneEventArgs, CutScenePlay*) {
    EXPECT_EQ(sender, nullptr);
    ++bareEnds;
  };
  barePlayer->Play(data_, battle_, bare, 1);
  EXPECT_EQ(bareEnds, 1);
  barePlayer->Pause();  // no cutscene: nothing to do
  barePlayer->Next();
}

TEST_F(StageTest, LivePlayersAreListedUntilDestroyed) {
  SceneObject* a = world_->createObject("a");
  auto* pa = a->addComponent<CutSceneStartPlay>();
  SceneObject* b = world_->createObject("b");
  b->SetActive(false);
  b->addComponent<CutScenePlay>();
  auto& tmp = U::getCutScenePlayTmp();
  ASSERT_EQ(tmp.size(), 1u) << "an object never activated has not registered";
  EXPECT_EQ(tmp[0], pa);
  tmp.clear();
  b->SetActive(true);
  EXPECT_EQ(U::getCutScenePlayTmp().size(), 2u);
  U::getCutScenePlayTmp().clear();
  engine::Object::DestroyImmediate(a);
  EXPECT_EQ(U::getCutScenePlayTmp().size(), 1u);
  U::getCutScenePlayTmp().clear();
}

}  // namespace
}  // namespace stage_test
