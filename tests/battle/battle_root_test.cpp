// The battle root plays a skill as a sequence of cutscenes on the stage fixtures of
// tests/cutscene/stage/data: skipped empty templates, pause across cutscenes, the camera put back
// on its snapshot, the stage cleaned, the relays to the scripts and the screen-mask flash.
#include "battle/battle_root.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/register_battle_root.h"
#include "common/my_extensions.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/stage/cutscene_utility.h"
#include "cutscene/stage/register_types.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"
#include "engine/meta/script_api.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_types.h"
#include "ui/register_look_at.h"

namespace battle_root_test {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using U = CutSceneUtility;
using CampE = CutSceneData::CutSceneCamp;
using Pos = CutSceneData::CampPosition;
using VOvuvevuz::Cutscene;
using VOvuvevuz::CutsceneState;

void expectNear(const Vector3& a, const Vector3& e, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, e.x, tol);
  EXPECT_NEAR(a.y, e.y, tol);
  EXPECT_NEAR(a.z, e.z, tol);
}

class BattleRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
    r.addModule("engine.ui", &engine::registerUiTypes);
    engine::content::registerContentTypes();
    r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
    r.addModule("ui.look_at", &orvel::registerLookAtTypes);
    r.addModule("cutscene.stage", &orvel::registerCutsceneStageTypes);
    r.addModule("battle.root", &orvel::registerBattleRootTypes);
    world_ = std::make_unique<engine::World>();
    world_->clock().maximumDeltaTime = 1;
    previousRoot_ = engine::content::Resources::root();
    engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "cutscene" /
                                        "stage" / "data");
    VOvuvevuz::DirectorRuntimeHelper::DirectorClass = nullptr;

    battle_ = load("stages/battle");
    ASSERT_TRUE(battle_);
    root_ = battle_->addComponent<BattleRoot>();
    data_ = world_->createObject("Data")->addComponent<CutSceneData>();
    data_->Attack = {{CampE::Friend, Pos::position1}};
    data_->Attacked = {{CampE::Enemy, Pos::position1}, {CampE::Enemy, Pos::position2}};
    root_->AnimationStart = [this] { log("AnimationStart"); };
    root_->AnimationFinish = [this] { log("AnimationFinish"); };
    root_->PlayStart = [this](int i) { log("PlayStart(" + std::to_string(i) + ")"); };
    step();  // the root's first frame installs the item registry
  }

  void TearDown() override {
    world_.reset();
    VOvuvevuz::DirectorRuntimeHelper::DirectorClass = nullptr;
    BattleRoot::isPlaySkill = false;
    engine::content::Resources::clearCache();
    engine::content::Resources::setRoot(previousRoot_);
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error && !errorsExpected_) {
        ADD_FAILURE() << "unexpected error logged: " << line.text;
      }
    }
    engine::Log::setStderrLevel(engine::LogLevel::Info);
  }

  SceneObject* load(const std::string& path) {
    auto tpl = engine::content::Resources::Load<engine::content::Template>(path);
    return tpl ? tpl->instantiate() : nullptr;
  }
  void log(const std::string& s) { calls_.push_back(s); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(0.1f);
  }
  bool finished() const { return !calls_.empty() && calls_.back() == "AnimationFinish"; }
  void runToFinish(int limit = 200) {
    for (int i = 0; i < limit && !finished(); ++i) step();
    ASSERT_TRUE(finished()) << "the sequence did not finish";
  }
  // Names and templates, index-aligned; an empty path leaves the template empty.
  void sequence(const std::vector<std::string>& paths) {
    data_->Cutscenes.clear();
    root_->CutscenePrefabs.clear();
    for (const auto& p : paths) {
      data_->Cutscenes.push_back(p.empty() ? "none" : p);
      root_->CutscenePrefabs.emplace_back(p.empty() ? nullptr : load(p));
    }
  }
  Transform* node(const std::string& path) const { return battle_->transform()->Find(path); }
  Transform* findIn(const std::string& name) const { return orvel::MyExtensions::FindInChild(battle_, name); }

  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
  std::filesystem::path previousRoot_;
  SceneObject* battle_ = nullptr;
  BattleRoot* root_ = nullptr;
  CutSceneData* data_ = nullptr;
  std::vector<std::string> calls_;
  bool errorsExpected_ = false;
};

TEST_F(BattleRootTest, RegistersItselfAndInstallsTheItemRegistry) {
  EXPECT_EQ(U::GetBattleRoot(), root_);
  EXPECT_EQ(root_->mMainCamera, SceneObject::Find("Main Camera"));
  EXPECT_EQ(VOvuvevuz::DirectorRuntimeHelper::DirectorClass, VOvuvevuz::VOvuvevuzClass::Instance());
  VOvuvevuz::DirectorRuntimeHelper::DirectorClass = nullptr;
  BattleRoot::isPlaySkill = true;
  auto* other = world_->createObject("Other")->addComponent<BattleRoot>();
  EXPECT_EQ(U::GetBattleRoot(), other) << "the later one replaces the earlier";
  EXPECT_FALSE(BattleRoot::isPlaySkill);
  EXPECT_EQ(VOvuvevuz::DirectorRuntimeHelper::DirectorClass, nullptr) << "installed when it first runs";
  step();
  EXPECT_EQ(VOvuvevuz::DirectorRuntimeHelper::DirectorClass, VOvuvevuz::VOvuvevuzClass::Instance());
  engine::Object::DestroyImmediate(battle_);
  EXPECT_EQ(U::GetBattleRoot(), nullptr) << "teardown clears the slot, whatever it holds";
}

TEST_F(BattleRootTest, EmptyTemplatesAreSkipped) {
  step();
  sequence({"cutscenes/battle_skill", "", "cutscenes/battle_skill"});
  std::vector<bool> playing;
  root_->PlayStart = [&](int i) {
    log("PlayStart(" + std::to_string(i) + ")");
    playing.push_back(BattleRoot::isPlaySkill);
  };
  root_->StartCutScene(data_, Vector3(0, 0, 1));
  EXPECT_EQ(root_->DATA(), data_);
  expectNear(root_->cameraOffset, Vector3(0, 0, 1));
  EXPECT_EQ(calls_, (std::vector<std::string>{"AnimationStart", "PlayStart(0)"}));
  ASSERT_TRUE(root_->currentPlayer());
  // A second start while the sequence is held is ignored.
  root_->StartCutScene(data_, Vector3());
  EXPECT_EQ(calls_.size(), 2u);
  runToFinish();
  EXPECT_EQ(calls_, (std::vector<std::string>{"AnimationStart", "PlayStart(0)", "PlayStart(2)", "AnimationFinish"}));
  EXPECT_EQ(playing, (std::vector<bool>{true, true}));
  EXPECT_FALSE(BattleRoot::isPlaySkill);
  EXPECT_EQ(root_->currentPlayer(), nullptr);
  EXPECT_EQ(root_->DATA(), nullptr);
  EXPECT_TRUE(root_->CutscenePrefabs.empty());
  EXPECT_TRUE(U::getCutScenePlayTmp().empty()) << "every cutscene object is gone";
}

TEST_F(BattleRootTest, AllTemplatesEmptyFinishAtOnce) {
  sequence({"", ""});
  root_->StartCutScene(data_, Vector3());
  EXPECT_EQ(calls_, (std::vector<std::string>{"AnimationStart", "AnimationFinish"}));
  // No names at all: the sequence neither plays nor finishes.
  calls_.clear();
  CutSceneData* empty = world_->createObject("Empty")->addComponent<CutSceneData>();
  root_->StartCutScene(empty, Vector3());
  EXPECT_EQ(calls_, std::vector<std::string>{"AnimationStart"});
  root_->StartCutScene(nullptr, Vector3());
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(BattleRootTest, PauseBeforeStartHoldsEachCutscene) {
  sequence({"cutscenes/battle_skill", "cutscenes/battle_skill"});
  root_->Pause();
  root_->Pause();  // a second pause changes nothing
  root_->StartCutScene(data_, Vector3());
  engine::Ref<Cutscene> firstRef = root_->currentPlayer()->currCutScene;
  Cutscene* first = firstRef.get();
  ASSERT_TRUE(first);
  step(20);
  ASSERT_TRUE(firstRef);
  EXPECT_EQ(first->State(), CutsceneState::Paused);
  EXPECT_FLOAT_EQ(first->RunningTime(), 0);
  root_->Resume();
  EXPECT_EQ(first->State(), CutsceneState::Playing) << "resumed at once";
  // The pause of the sequence meets the next cutscene as it starts.
  root_->Pause();
  root_->Next();
  ASSERT_EQ(calls_.back(), "PlayStart(1)");
  engine::Ref<Cutscene> secondRef = root_->currentPlayer()->currCutScene;
  Cutscene* second = secondRef.get();
  ASSERT_TRUE(second);
  EXPECT_FALSE(firstRef) << "the first cutscene object is gone";
  step(20);
  ASSERT_TRUE(secondRef);
  EXPECT_EQ(second->State(), CutsceneState::Paused);
  EXPECT_FLOAT_EQ(second->RunningTime(), 0);
  root_->Resume();
  runToFinish();
}

TEST_F(BattleRootTest, CameraComesBackToItsSnapshotAndTheStageIsCleaned) {
  sequence({"cutscenes/battle_skill", "cutscenes/battle_skill"});
  Transform* camera = node("CameraNode/Main Camera");
  const Quaternion rotation = camera->rotation();
  const Vector3 scale = camera->localScale();
  SceneObject* follower = world_->createObject("hills");
  follower->addComponent<SceneFollowCamera>();
  root_->PlayStart = [&](int i) {
    log("PlayStart(" + std::to_string(i) + ")");
    // The cutscene's camera work, as a script or a camera item would do it.
    camera->setPosition(Vector3(7, 7, 7));
    camera->setRotation(Quaternion::Euler(0, 90, 0));
    camera->setLocalScale(Vector3(2, 2, 2));
  };
  root_->StartCutScene(data_, Vector3());
  EXPECT_FALSE(follower->getComponent<SceneFollowCamera>()->enabled()) << "followers stop during the skill";
  Transform* snapshot = findIn("Start_Camera");
  Transform* center = findIn("Start_Center");
  ASSERT_TRUE(snapshot);
  ASSERT_TRUE(center);
  EXPECT_EQ(snapshot->parent(), battle_->transform());
  EXPECT_FALSE(snapshot->sceneObject()->activeSelf());
  expectNear(snapshot->position(), Vector3(0, 5, -10));
  expectNear(center->position(), Vector3(0, 5, -10) + (rotation * Vector3::forward()) * 100.0f, 1e-3f);
  // The editor nodes gripped the stage: Friend_1 hangs in the cutscene's placeholder chain.
  Transform* friend1 = findIn("Friend_1");
  EXPECT_EQ(friend1->parent()->sceneObject()->name(), "___Hold");
  friend1->setLocalScale(Vector3(3, 3, 3));
  ASSERT_TRUE(findIn("___Enemy_1_fx"));

  runToFinish();
  EXPECT_EQ(camera->parent(), node("CameraNode"));
  expectNear(camera->localPosition(), Vector3::zero());
  EXPECT_NEAR(std::fabs(Quaternion::Dot(camera->rotation(), rotation)), 1.0f, 1e-4f);
  expectNear(camera->localScale(), scale);
  EXPECT_EQ(findIn("Start_Camera"), nullptr);
  EXPECT_EQ(findIn("Start_Center"), nullptr);
  EXPECT_EQ(findIn("___Enemy_1_fx"), nullptr);
  EXPECT_EQ(findIn("___Friend_1"), nullptr);
  EXPECT_EQ(findIn("___Hold"), nullptr);
  EXPECT_EQ(friend1->parent(), node("Character")) << "back under the placeholders' former parent";
  expectNear(friend1->localScale(), Vector3::one());
  EXPECT_FALSE(follower->getComponent<SceneFollowCamera>()->enabled());
}

TEST_F(BattleRootTest, ASequenceStartedFromTheFinishHandlerSnapshotsAfresh) {
  sequence({"cutscenes/battle_skill"});
  Transform* camera = node("CameraNode/Main Camera");
  CutSceneData* next = world_->createObject("Next")->addComponent<CutSceneData>();
  next->Cutscenes = {"again"};
  int finishes = 0;
  int snapshots = 0;
  root_->AnimationFinish = [&] {
    if (++finishes > 1) return;
    // The next skill at once, from a camera somewhere else.
    node("CameraNode")->setPosition(Vector3(20, 5, -10));
    root_->CutscenePrefabs = {load("cutscenes/battle_skill")};
    root_->StartCutScene(next, Vector3());
    // Still inside the frame the first sequence ended in.
    for (Transform* c : battle_->transform()->children()) snapshots += c->sceneObject()->name() == "Start_Camera";
  };
  root_->StartCutScene(data_, Vector3());
  for (int i = 0; i < 200 && finishes < 1; ++i) step();
  ASSERT_EQ(finishes, 1);
  ASSERT_TRUE(root_->currentPlayer()) << "the second sequence runs";
  EXPECT_EQ(snapshots, 1) << "the first sequence's snapshot is gone before the second makes its own";
  expectNear(findIn("Start_Camera")->position(), Vector3(20, 5, -10));
  camera->setPosition(Vector3(-7, 0, 0));
  for (int i = 0; i < 200 && finishes < 2; ++i) step();
  ASSERT_EQ(finishes, 2);
  expectNear(camera->position(), Vector3(20, 5, -10));
}

TEST_F(BattleRootTest, AnimationStageSkillMovesTheStageThereAndBack) {
  data_->animationRoot = engine::content::Resources::Load<engine::content::Template>("stages/animation");
  sequence({"cutscenes/animation_skill", "cutscenes/end_skill"});
  Transform* player = node("Character/Friend_1/Rotation/Player");
  Transform* enemy = node("Character/Enemy_1/Rotation/Player");
  int backs = 0;
  root_->BackToBattleRoot = [&] { ++backs; };
  std::vector<bool> onAnimationStage;
  root_->PlayStart = [&](int i) {
    log("PlayStart(" + std::to_string(i) + ")");
    onAnimationStage.push_back(U::GetAnimationRoot() && player->IsChildOf(U::GetAnimationRoot()->transform()));
  };
  root_->StartCutScene(data_, Vector3());
  ASSERT_TRUE(U::GetAnimationRoot());
  runToFinish();
  EXPECT_EQ(onAnimationStage, (std::vector<bool>{true, false}));
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(U::GetAnimationRoot(), nullptr) << "the animation stage is destroyed";
  // The placeholders of the way back are unwrapped: everything sits where it started.
  EXPECT_EQ(player->parent(), node("Character/Friend_1/Rotation"));
  EXPECT_EQ(enemy->parent(), node("Character/Enemy_1/Rotation"));
  EXPECT_EQ(findIn("Build")->parent(), battle_->transform());
  EXPECT_EQ(node("CameraNode/Main Camera"), root_->mMainCamera->transform());
}

TEST_F(BattleRootTest, RelaysReachTheScriptsHandlers) {
  std::vector<std::string> got;
  root_->eventFunc = std::make_shared<engine::meta::NativeHandler<void, std::string, std::string, int>>(
      [&](std::string name, std::string a, int b) { got.push_back(name + ":" + a + ":" + std::to_string(b)); });
  root_->StartEvent("LihuiStart", {engine::meta::Value("x"), engine::meta::Value(int32_t{7})});
  EXPECT_EQ(got, std::vector<std::string>{"LihuiStart:x:7"});
  float damage = -1;
  int deaths = 0;
  root_->DamageStart = [&](float p) { damage = p; };
  root_->DeadStart = [&] { ++deaths; };
  root_->DamageStartEvent(0.3f, 0.25f);
  root_->DeadStartEvent(0.3f);
  EXPECT_FLOAT_EQ(damage, 0.25f);
  EXPECT_EQ(deaths, 1);

  // A failing receiver is reported and goes no further.
  errorsExpected_ = true;
  root_->StartEvent("Bad", {});
  bool reported = false;
  for (const auto& line : log_.lines()) reported |= line.text.find("BattleRoot.StartEvent Bad") != std::string::npos;
  EXPECT_TRUE(reported);

  root_->BackToBattleRoot = [] {};
  root_->clear();
  EXPECT_FALSE(root_->eventFunc);
  EXPECT_FALSE(root_->DamageStart);
  EXPECT_FALSE(root_->AnimationFinish);
  EXPECT_TRUE(root_->BackToBattleRoot) << "clear keeps BackToBattleRoot";
  root_->DamageStartEvent(0, 1);  // dropped silently
  root_->StartEvent("Gone", {});
  EXPECT_EQ(got.size(), 1u);
  std::vector<engine::meta::Value> loaded;
  bool called = false;
  root_->PreloadBattleEffect({"a", "b"}, [&](std::vector<engine::meta::Value>) { called = true; });
  EXPECT_FALSE(called);
}

TEST_F(BattleRootTest, NodeDataListsTheAttackedCharacters) {
  data_->Attacked = {{CampE::Enemy, Pos::position2}, {CampE::Enemy, Pos::position4}, {CampE::Enemy, Pos::position1}};
  root_->setDATA(data_);
  auto list = root_->getNodeData();
  ASSERT_EQ(list.size(), 2u) << "Enemy_4 has no slot";
  EXPECT_EQ(list[0].camp.ToString(), "Enemy_2");
  EXPECT_EQ(list[0].player.get(), node("Character/Enemy_2/Rotation/Player")->sceneObject());
  EXPECT_EQ(list[1].camp.ToString(), "Enemy_1");
  // On an animation stage: the attacked places below the count of attacked characters.
  SceneObject* stage = load("stages/animation");
  data_->Attacked.resize(2);
  list = root_->getNodeData();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].player.get(), stage->transform()->Find("AttackedRoot/Attacked/Attacked_2/PlayerNode")->sceneObject());
}

class MaskTest : public BattleRootTest {
 protected:
  void makeMask(bool withImage = true) {
    SceneObject* canvas = world_->createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    mask_ = world_->createObject("Mask", canvas->transform());
    if (withImage) image_ = mask_->addComponent<engine::Image>();
    mask_->addComponent<ScreenMask>();
    world_->createObject("Other", canvas->transform());
  }
  SceneObject* mask_ = nullptr;
  engine::Image* image_ = nullptr;
};

TEST_F(MaskTest, FadesInToOpaqueWhateverTheColoursAlpha) {
  makeMask();
  root_->MaskFadeInEvent(engine::Color(1, 0, 0, 0.3f), 10.0f, true, true);
  EXPECT_EQ(mask_->transform()->GetSiblingIndex(), 1) << "drawn on top";
  EXPECT_FLOAT_EQ(image_->color().a, 0);
  step();
  EXPECT_NEAR(image_->color().a, 0.2f, 1e-6f) << "a fifth of the way per frame";
  step();
  EXPECT_NEAR(image_->color().a, 0.36f, 1e-6f);
  step(80);
  EXPECT_EQ(image_->color().a, 1.0f) << "snapped to the target once approximately there";
  EXPECT_FALSE(root_->maskFading());
  EXPECT_FLOAT_EQ(image_->color().r, 1);
  // After the duration it fades out toward transparent, asymptotically.
  step(40);
  EXPECT_TRUE(root_->maskFading());
  EXPECT_LT(image_->color().a, 0.01f);
  step(600);
  EXPECT_EQ(image_->color().a, 0.0f);
  EXPECT_FALSE(root_->maskFading());
}

TEST_F(MaskTest, WithoutFadesTheMaskSwitchesAtOnce) {
  makeMask();
  root_->MaskFadeInEvent(engine::Color(0, 0, 1, 0), 0.25f, false, false);
  EXPECT_EQ(image_->color().a, 1.0f);
  step(2);
  EXPECT_EQ(image_->color().a, 1.0f);
  step(2);
  EXPECT_EQ(image_->color().a, 0.0f) << "hidden after the duration of game time";
  EXPECT_FLOAT_EQ(image_->color().b, 1);
}

TEST_F(MaskTest, MissingMaskOrImageIsReported) {
  errorsExpected_ = true;
  root_->MaskFadeInEvent(engine::Color(1, 1, 1, 1), 0.1f, true, true);
  makeMask(false);
  root_->MaskFadeInEvent(engine::Color(1, 1, 1, 1), 0.1f, true, true);
  std::vector<std::string> errors;
  for (const auto& line : log_.lines()) {
    if (line.level == engine::LogLevel::Error) errors.push_back(line.text);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{"需要先在Canvas下手动创建UI/Image，并挂ScreenMask脚本", "ScreenMask需要是UI/Image"}));
  step(5);
  EXPECT_FALSE(root_->maskFading());
}

}  // namespace
}  // namespace battle_root_test
