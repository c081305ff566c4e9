#include "stage_fixture.h"

#include <cmath>

#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/stage/register_types.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/meta/builder.h"
#include "engine/meta/script_api.h"
#include "ui/register_look_at.h"

namespace stage_test {

void TestBattleRoot::awake() {
  CutSceneUtility::setBattleRoot(this);
  mMainCamera = engine::SceneObject::Find(CutSceneUtility::CameraName);
}

void TestBattleRoot::onDestroy() { CutSceneUtility::setBattleRoot(nullptr); }

void TestBattleRoot::StartEvent(const std::string& eventName, const std::vector<engine::meta::Value>& args) {
  std::string text = eventName + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i].toString();
  events.push_back(text + ")");
}

void TestBattleRoot::DamageStartEvent(float, float percent) { events.push_back("Damage"); }
void TestBattleRoot::DeadStartEvent(float) { events.push_back("Dead"); }
void TestBattleRoot::MaskFadeInEvent(const engine::Color&, float, bool, bool) { events.push_back("Mask"); }

void registerModules() {
  auto& r = engine::meta::Registry::get();
  r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  engine::content::registerContentTypes();
  r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  r.addModule("ui.look_at", &orvel::registerLookAtTypes);
  r.addModule("cutscene.stage", &orvel::registerCutsceneStageTypes);
  r.addModule("cutscene.stage.tests", [](engine::meta::Registry& reg) {
    engine::meta::ClassBuilder<TestBattleRoot, engine::Behaviour>(reg, "tests.TestBattleRoot").component();
  });
}

void StageTest::SetUp() {
  engine::Log::setStderrLevel(engine::LogLevel::Exception);
  registerModules();
  world_ = std::make_unique<engine::World>();
  world_->clock().maximumDeltaTime = 1;
  previousRoot_ = engine::content::Resources::root();
  engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
  VOvuvevuz::DirectorRuntimeHelper::DirectorClass = VOvuvevuz::VOvuvevuzClass::Instance();
}

void StageTest::TearDown() {
  world_.reset();
  VOvuvevuz::DirectorRuntimeHelper::DirectorClass = nullptr;
  engine::content::Resources::clearCache();
  engine::content::Resources::setRoot(previousRoot_);
  for (const auto& line : log_.lines()) {
    if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
  }
  engine::Log::setStderrLevel(engine::LogLevel::Info);
}

engine::SceneObject* StageTest::load(const std::string& path) {
  auto tpl = engine::content::Resources::Load<engine::content::Template>(path);
  if (!tpl) {
    ADD_FAILURE() << "no template " << path;
    return nullptr;
  }
  return tpl->instantiate();
}

void StageTest::makeBattleStage() {
  battle_ = load("stages/battle");
  ASSERT_TRUE(battle_);
  root_ = battle_->addComponent<TestBattleRoot>();
  data_ = world_->createObject("Data")->addComponent<CutSceneData>();
  root_->setDATA(data_);
}

engine::Transform* StageTest::node(const std::string& path) const { return battle_->transform()->Find(path); }

void expectNear(const engine::Vector3& a, const engine::Vector3& e, float tol) {
  EXPECT_NEAR(a.x, e.x, tol) << "x";
  EXPECT_NEAR(a.y, e.y, tol) << "y";
  EXPECT_NEAR(a.z, e.z, tol) << "z";
}

void expectNear(const engine::Quaternion& a, const engine::Quaternion& e, float tol) {
  // q and -q are one rotation.
  EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(a, e)), 1.0f, tol) << a << " vs " << e;
}

}  // namespace stage_test
