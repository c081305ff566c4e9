#include "character_fixture.h"

#include "battle/battle_root.h"
#include "battle/register_animation_controll.h"
#include "cutscene/items/register_character_items.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/stage/register_types.h"
#include "cutscene/stage/stage_nodes.h"
#include "engine/anim/anim_types.h"
#include "engine/content/template.h"
#include "engine/meta/builder.h"
#include "engine/meta/script_api.h"
#include "engine/render/render_types.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_types.h"

namespace items_test {

namespace {

// The item registry is built once per process, on first use: the character items must be
// known before any test builds it.
class CharacterItemsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
    r.addModule("engine.render", &engine::registerRenderTypes);
    r.addModule("engine.ui", &engine::registerUiTypes);
    r.addModule("engine.anim", &engine::registerAnimTypes);
    engine::content::registerContentTypes();
    r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
    r.addModule("cutscene.stage", &orvel::registerCutsceneStageTypes);
    r.addModule("battle.animation_controll", &orvel::registerAnimationControllTypes);
    r.addModule("cutscene.items.character", &orvel::registerCharacterItemTypes);
    r.addModule("cutscene.items.character_tests", [](engine::meta::Registry& reg) {
      engine::meta::ClassBuilder<RecordingBattleRoot, engine::Behaviour>(reg, "tests.RecordingBattleRoot").component();
    });
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CharacterItemsEnvironment);

const char* const kController = R"({
  "name": "fighter",
  "clips": [
    {"name": "idle", "length": 1.0, "loop": true},
    {"name": "attack", "length": 0.4},
    {"name": "dead", "length": 0.5},
    {"name": "cast", "length": 2.0}
  ],
  "states": [
    {"name": "idle@1", "clip": "idle", "trigger": "idle@1"},
    {"name": "attack@1", "clip": "attack", "trigger": "attack@1"},
    {"name": "dead@1", "clip": "dead", "trigger": "dead@1"},
    {"name": "skill@1", "clip": "cast", "trigger": "skill@1"}
  ]
})";

const char* const kActions = R"({"data": [{"condition": "idle@1", "clipName": "idle"},
  {"condition": "attack@1", "clipName": "attack"}, {"condition": "dead@1", "clipName": "dead"},
  {"condition": "skill@1", "clipName": "cast"}]})";

const char* const kSkeleton = R"({
  "name": "fighter",
  "regions": {"body": {"x": 0, "y": 0, "width": 8, "height": 8}},
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {}}}},
  "animations": {"idle@1": {"duration": 1}, "attack@1": {"duration": 0.4}, "dead": {"duration": 0.5},
                 "dead@1": {"duration": 0.5}, "skill@1": {"duration": 2}, "run": {"duration": 0.75}}
})";

// Leaves the skeletons where they are: these characters carry theirs on the "Model" itself.
class StayingAtlas : public CharacterAtlas {
 public:
  int Add(AnimationControll*, float, bool, float, float, float) override { return -1; }
  void Remove(int) override {}
  bool GetRender(int, Render&) override { return false; }
  engine::Camera* camera() override { return nullptr; }
};
StayingAtlas gStayingAtlas;

}  // namespace

void RecordingBattleRoot::awake() { CutSceneUtility::setBattleRoot(this); }
void RecordingBattleRoot::onDestroy() {
  if (CutSceneUtility::GetBattleRoot() == this) CutSceneUtility::setBattleRoot(nullptr);
}
void RecordingBattleRoot::StartEvent(const std::string& name, const std::vector<engine::meta::Value>& args) {
  calls.push_back("event " + name + " " + std::to_string(args.size()));
}
void RecordingBattleRoot::DamageStartEvent(float t, float percent) {
  calls.push_back("damage " + engine::meta::Value(t).toString() + " " + engine::meta::Value(percent).toString());
}
void RecordingBattleRoot::DeadStartEvent(float t) { calls.push_back("dead " + engine::meta::Value(t).toString()); }

void CharacterItemsTest::SetUp() {
  ItemsTest::SetUp();
  if (HasFatalFailure()) return;
  CharacterAtlas::setCurrent(&gStayingAtlas);
  // The recording root takes the battle root's place.
  engine::Object::DestroyImmediate(root_);
  root_ = nullptr;
  recorder_ = battle_->addComponent<RecordingBattleRoot>();
  recorder_->setDATA(data_);
}

void CharacterItemsTest::TearDown() {
  BattleRoot::isPlaySkill = false;
  CharacterAtlas::setCurrent(nullptr);
  ItemsTest::TearDown();
}

AnimationControll* CharacterItemsTest::addModel(engine::Transform* player) {
  std::string error;
  auto controller = engine::AnimatorController::fromJsonText(kController, "fighter.controller", &error);
  EXPECT_TRUE(controller) << error;
  auto skeleton = engine::SkeletonData::fromJsonText(kSkeleton, "fighter.skeleton", &error,
                                                     std::make_shared<engine::Texture2D>(8, 8));
  EXPECT_TRUE(skeleton) << error;
  engine::SceneObject* model = world_->createObject("Model", player);
  model->addComponent<engine::Animator>()->setRuntimeAnimatorController(controller);
  auto* spine = model->addComponent<engine::SkeletonAnimation>();
  spine->setSkeletonDataAsset(skeleton);
  spine->Initialize(false);
  auto* c = model->addComponent<AnimationControll>();
  c->actionInfo = std::make_shared<TextAsset>(kActions);
  c->spine = spine;
  c->InitData();
  c->SetAnimationImm("idle@1", false, nullptr);
  return c;
}

AnimationControll* CharacterItemsTest::actorCharacter() {
  actor_->addComponent<EditorNode>();
  engine::SceneObject* holder = world_->createObject("Rotation", actor_->transform());
  engine::SceneObject* player = world_->createObject("Player", holder->transform());
  return addModel(player->transform());
}

engine::SceneObject* CharacterItemsTest::loadAnimationStage() { return load("stages/animation"); }

}  // namespace items_test
