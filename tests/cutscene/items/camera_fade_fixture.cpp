#include "camera_fade_fixture.h"

#include <cmath>

#include "cutscene/items/register_camera_fade_items.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/stage/register_types.h"
#include "engine/anim/anim_types.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/meta/builder.h"
#include "engine/meta/script_api.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "ui/register_look_at.h"

namespace items_test {

using namespace VOvuvevuz;

void ItemsBattleRoot::awake() {
  CutSceneUtility::setBattleRoot(this);
  mMainCamera = engine::SceneObject::Find(CutSceneUtility::CameraName);
}

void ItemsBattleRoot::onDestroy() { CutSceneUtility::setBattleRoot(nullptr); }

void ItemsBattleRoot::MaskFadeInEvent(const engine::Color& c, float duration, bool in, bool out) {
  masks.push_back(engine::meta::Value(c).toString() + " " + engine::meta::Value(duration).toString() +
                  (in ? " in" : " -") + (out ? " out" : " -"));
}

void ItemsTest::SetUp() {
  engine::Log::setStderrLevel(engine::LogLevel::Exception);
  auto& r = engine::meta::Registry::get();
  r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  r.addModule("engine.render", &engine::registerRenderTypes);
  r.addModule("engine.ui", &engine::registerUiTypes);
  r.addModule("engine.anim", &engine::registerAnimTypes);
  engine::content::registerContentTypes();
  r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  r.addModule("ui.look_at", &orvel::registerLookAtTypes);
  r.addModule("cutscene.stage", &orvel::registerCutsceneStageTypes);
  r.addModule("cutscene.items.camera_fade", &orvel::registerCameraFadeItemTypes);
  r.addModule("cutscene.items.tests", [](engine::meta::Registry& reg) {
    engine::meta::ClassBuilder<ItemsBattleRoot, engine::Behaviour>(reg, "tests.ItemsBattleRoot").component();
  });
  world_ = std::make_unique<engine::World>();
  world_->clock().maximumDeltaTime = 1;
  previousRoot_ = engine::content::Resources::root();
  engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "stage" / "data");
  DirectorRuntimeHelper::DirectorClass = VOvuvevuzClass::Instance();

  battle_ = load("stages/battle");
  ASSERT_TRUE(battle_);
  root_ = battle_->addComponent<ItemsBattleRoot>();
  data_ = world_->createObject("Data")->addComponent<CutSceneData>();
  data_->Attack = {{CutSceneData::CutSceneCamp::Friend, CutSceneData::CampPosition::position1}};
  data_->Attacked = {{CutSceneData::CutSceneCamp::Enemy, CutSceneData::CampPosition::position1},
                     {CutSceneData::CutSceneCamp::Enemy, CutSceneData::CampPosition::position2}};
  root_->setDATA(data_);
}

void ItemsTest::TearDown() {
  world_.reset();
  DirectorRuntimeHelper::DirectorClass = nullptr;
  engine::content::Resources::clearCache();
  engine::content::Resources::setRoot(previousRoot_);
  for (const auto& line : log_.lines()) {
    if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
  }
  engine::Log::setStderrLevel(engine::LogLevel::Info);
}

engine::SceneObject* ItemsTest::load(const std::string& path) {
  auto tpl = engine::content::Resources::Load<engine::content::Template>(path);
  return tpl ? tpl->instantiate() : nullptr;
}

Cutscene* ItemsTest::makeCutscene(float duration) {
  engine::SceneObject* root = world_->createObject("cutscene");
  cutscene_ = root->addComponent<Cutscene>();
  cutscene_->setDuration(duration);
  engine::SceneObject* d = world_->createObject("director", root->transform());
  d->addComponent<DirectorGroup>();
  globalTrack_ = world_->createObject("global", d->transform())->addComponent<GlobalItemTrack>();
  actor_ = world_->createObject("hero");
  engine::SceneObject* a = world_->createObject("actors", root->transform());
  a->addComponent<ActorTrackGroup>()->actor = actor_->transform();
  actorTrack_ = world_->createObject("actor", a->transform())->addComponent<ActorItemTrack>();
  return cutscene_;
}

bool ItemsTest::playToEnd(Cutscene* cs, float dt, int limit) {
  bool done = false;
  auto handler = std::make_shared<engine::meta::NativeHandler<void>>([&] { done = true; });
  cs->CutsceneFinished->Add(handler);
  cs->Play();
  for (int i = 0; i < limit && !done; ++i) step(dt);
  cs->CutsceneFinished->Remove(handler);
  return done;
}

void expectNear(const engine::Vector3& a, const engine::Vector3& e, float tol) {
  EXPECT_NEAR(a.x, e.x, tol) << "x";
  EXPECT_NEAR(a.y, e.y, tol) << "y";
  EXPECT_NEAR(a.z, e.z, tol) << "z";
}

void expectNear(const engine::Quaternion& a, const engine::Quaternion& e, float tol) {
  EXPECT_NEAR(std::fabs(engine::Quaternion::Dot(a, e)), 1.0f, tol) << a << " vs " << e;
}

}  // namespace items_test
