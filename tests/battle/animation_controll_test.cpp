// The character controller over the real animator and skeleton runtime, on the character of
// tests/battle/data/hero: the queue's one action per frame, the repeat rule, damage variants,
// completion with the overshoot replayed, freezing around battle cutscenes, the action table's
// attack timing and the animator events that reach the scripts' handlers.
#include "battle/animation_controll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle_root.h"
#include "battle/register_animation_controll.h"
#include "battle/skeleton_skins.h"
#include "engine/anim/anim_types.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/script_api.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_types.h"
#include "host/register_types.h"
#include "render/material_helpers.h"
#include "render/register_types.h"

namespace animation_controll_test {
namespace {

using engine::Vector3;

struct Completion {
  int count;
  std::string name;
};

// An atlas that gives every character the same known cell.
class FixedAtlas : public CharacterAtlas {
 public:
  int Add(AnimationControll* c, float s, bool h, float px, float py, float ox) override {
    added.push_back(c);
    size = s;
    high = h;
    pivotX = px;
    pivotY = py;
    offsetX = ox;
    return 7;
  }
  void Remove(int id) override { removed.push_back(id); }
  bool GetRender(int id, Render& out) override {
    if (id != 7) return false;
    out = render;
    return true;
  }
  engine::Camera* camera() override { return cam; }

  std::vector<AnimationControll*> added;
  std::vector<int> removed;
  float size = 0, pivotX = 0, pivotY = 0, offsetX = 0;
  bool high = false;
  Render render;
  engine::Camera* cam = nullptr;
};

class AnimationControllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
    r.addModule("engine.render", &engine::registerRenderTypes);
    r.addModule("engine.anim", &engine::registerAnimTypes);
    engine::registerRenderLoaders();
    engine::content::registerContentTypes();
    r.addModule("host", &orvel::registerHostTypes);  // the singleton bases of the render services
    r.addModule("render", &orvel::registerRenderServiceTypes);
    r.addModule("battle.animation_controll", &orvel::registerAnimationControllTypes);
    previousRoot_ = engine::content::Resources::root();
    engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
    engine::content::Resources::clearCache();
    world_ = std::make_unique<engine::World>();
    world_->clock().maximumDeltaTime = 2;
    BattleRoot::isPlaySkill = false;
    // A known cell; the render atlas service itself has a test of its own below.
    CharacterAtlas::setCurrent(&atlas_);
  }
  void TearDown() override {
    world_.reset();
    CharacterAtlas::setCurrent(nullptr);
    BattleRoot::isPlaySkill = false;
    engine::content::Resources::clearCache();
    engine::content::Resources::setRoot(previousRoot_);
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error && !errorsExpected_) ADD_FAILURE() << "unexpected error: " << line.text;
    }
    engine::Log::setStderrLevel(engine::LogLevel::Info);
  }

  AnimationControll* hero() {
    auto tpl = engine::content::Resources::Load<engine::content::Template>("hero/character");
    EXPECT_TRUE(tpl);
    if (!tpl) return nullptr;
    engine::SceneObject* o = tpl->instantiate();
    EXPECT_TRUE(o);
    return o ? o->getComponent<AnimationControll>() : nullptr;
  }
  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }
  static std::string state(AnimationControll* c) { return c->Animator()->currentStateName(); }
  static float stateTime(AnimationControll* c) { return static_cast<float>(c->Animator()->stateTime()); }
  static engine::TrackEntry* track(AnimationControll* c) { return c->spine->state()->GetCurrent(0); }
  bool logged(const std::string& text) const {
    for (const auto& line : log_.lines()) {
      if (line.text == text) return true;
    }
    return false;
  }

  engine::LogCapture log_;
  FixedAtlas atlas_;  // outlives the world, whose characters leave it when destroyed
  std::unique_ptr<engine::World> world_;
  std::filesystem::path previousRoot_;
  bool errorsExpected_ = false;
};

TEST_F(AnimationControllTest, InitialisationReadsTheCharacterAndItsActionTable) {
  FixedAtlas& atlas = atlas_;
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->initFinish);
  // The skeleton is a fresh copy of the template, stepped only by the controller.
  ASSERT_TRUE(c->spine);
  EXPECT_NE(c->spine->sceneObject(), c->SpineObj.get());
  EXPECT_TRUE(c->spine->pause());
  EXPECT_FALSE(c->Animator()->enabled());
  EXPECT_EQ(c->Animator()->cullingMode(), engine::AnimatorCullingMode::AlwaysAnimate);
  ASSERT_EQ(atlas.added.size(), 1u);
  EXPECT_EQ(atlas.added[0], c);
  EXPECT_EQ(atlas.size, 8);
  EXPECT_EQ(atlas.pivotX, 0.5f);
  EXPECT_EQ(c->renderId, 7);
  // The plane's own material first, then the other parts'.
  ASSERT_EQ(c->GetAllMaterails().size(), 2u);
  EXPECT_EQ(c->GetAllMaterails()[0], c->cMaterial);
  EXPECT_NE(c->GetAllMaterails()[0], c->GetAllMaterails()[1]);

  EXPECT_FLOAT_EQ(c->GetClipDuration("attack@2"), 1.0f);
  EXPECT_FLOAT_EQ(c->GetClipDuration("damaged@2"), 0.8f);
  EXPECT_FLOAT_EQ(c->GetClipDuration("attack@9"), 0.0f);  // its clip does not exist
  EXPECT_TRUE(c->GetState("dead@1"));
  EXPECT_FALSE(c->GetState("attack@9"));
  EXPECT_FLOAT_EQ(c->GetBlinkTime(), 0.4f);
  EXPECT_FLOAT_EQ(c->GetResumeTime(), 0.7f);

  // attack@2: three attack events at 0.3, 0.5 and 0.8; the buff event does not count.
  EXPECT_EQ(c->GetAllAttackPoints(2), 3);
  EXPECT_FLOAT_EQ(c->GetFirstAttackShakeTime(2), 0.3f);
  EXPECT_FLOAT_EQ(c->GetLastAttackShakeTime(2), 0.8f);
  EXPECT_EQ(c->GetAllAttackPoints(1), 0);
  EXPECT_FLOAT_EQ(c->GetFirstAttackShakeTime(1), 100.0f);
  EXPECT_FLOAT_EQ(c->GetLastAttackShakeTime(1), 0.0f);

  EXPECT_EQ(c->GetDamageTriggerName(1), "damaged@2");
  EXPECT_FLOAT_EQ(c->GetDamageLength(0), 0.5f);
  EXPECT_FLOAT_EQ(c->GetDamageLength(2), 0.0f);
  c->SetDamageUsedTriggerName("damaged@2");
  EXPECT_FLOAT_EQ(c->GetDamagedActionLength(), 0.8f);
  c->SetDamageUsedTriggerName("damaged@7");
  EXPECT_FLOAT_EQ(c->GetDamagedActionLength(), -1.0f);

  errorsExpected_ = true;
  EXPECT_EQ(c->GetDamageTriggerName(-1), "damaged@1");
  EXPECT_TRUE(logged("这不是系统报错!!!! Spine 第0个 DamageTrigger Not Exist "));

  // Released, the skeleton leaves the atlas and is gone; a new initialisation builds it again.
  engine::SceneObject* skeletonObject = c->spine->sceneObject();
  engine::Ref<engine::SceneObject> watch(skeletonObject);
  c->OnClear(c->sceneObject());
  EXPECT_FALSE(c->initFinish);
  EXPECT_FALSE(watch);
  EXPECT_FALSE(c->spine);
  EXPECT_EQ(atlas.removed, std::vector<int>{7});
  EXPECT_TRUE(c->GetAllMaterails().empty());
  c->InitData();
  EXPECT_TRUE(c->spine);
  EXPECT_EQ(atlas.added.size(), 2u);
}

TEST_F(AnimationControllTest, QueuedActionsApplyOnePerFrame) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  std::vector<std::string> started;
  auto onStart = [&](int n, std::string name) { started.push_back(name + "#" + std::to_string(n)); };
  c->SetAnimation("attack@2", false, nullptr, 4, onStart);
  c->SetAnimation("skill@1", false, nullptr, 5, onStart);
  EXPECT_EQ(c->animationCache.size(), 2u);
  EXPECT_EQ(c->GetCurrentTriggerName(), "");
  step(0.01f);
  EXPECT_EQ(c->GetCurrentTriggerName(), "attack@2");
  EXPECT_EQ(state(c), "attack@2");
  EXPECT_EQ(track(c)->animation()->name(), "attack@2");
  EXPECT_EQ(c->GetCurrentName(), "attack");
  EXPECT_EQ(started, std::vector<std::string>{"attack@2#4"});
  step(0.01f);
  EXPECT_EQ(c->GetCurrentTriggerName(), "skill@1");
  EXPECT_EQ(state(c), "skill@1");
  EXPECT_EQ(track(c)->animation()->name(), "skill@1");
  EXPECT_EQ(started, (std::vector<std::string>{"attack@2#4", "skill@1#5"}));
  EXPECT_TRUE(c->animationCache.empty());
  // Empty names are not queued.
  c->SetAnimation("", true, nullptr, 0, nullptr);
  EXPECT_TRUE(c->animationCache.empty());
}

TEST_F(AnimationControllTest, RepeatRuleAndDamageSubstitution) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  c->SetAnimationImm("idle@1", false, nullptr);
  step(0.3f);
  const float before = stateTime(c);
  EXPECT_GT(before, 0.25f);
  // The same trigger without repeat is ignored ...
  c->SetAnimation("idle@1", false, nullptr, 0, nullptr);
  EXPECT_TRUE(c->animationCache.empty());
  // ... and with repeat it is queued and the state starts over.
  c->SetAnimation("idle@1", true, nullptr, 0, nullptr);
  ASSERT_EQ(c->animationCache.size(), 1u);
  step(0.1f);
  EXPECT_EQ(state(c), "idle@1");
  EXPECT_NEAR(stateTime(c), 0.1f, 1e-4f);

  // Every damage request plays the variant in use, on the skeleton always as "damaged".
  c->SetDamageUsedTriggerName("damaged@2");
  c->SetAnimation("damaged@3", false, nullptr, 0, nullptr);
  step(0.1f);
  EXPECT_EQ(c->GetCurrentTriggerName(), "damaged@2");
  EXPECT_EQ(state(c), "damaged@2");
  EXPECT_EQ(track(c)->animation()->name(), "damaged");
  // The immediate form does not substitute.
  c->SetAnimationImm("damaged@1", false, nullptr);
  EXPECT_EQ(state(c), "damaged@1");
  EXPECT_EQ(track(c)->animation()->name(), "damaged");
}

TEST_F(AnimationControllTest, CompletionReplaysTheOvershootIntoTheNextAction) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  std::vector<Completion> done;
  int notified = 0;
  c->animationCallBack = [&](std::string name) {
    EXPECT_EQ(name, "");
    ++notified;
  };
  c->SetAnimationImm("attack@2", false, [&](int n, std::string name) { done.push_back({n, name}); });
  c->AnimationUpdate(1.05f, false);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].name, "attack@2");
  EXPECT_EQ(done[0].count, 0);
  EXPECT_EQ(notified, 1);
  EXPECT_NEAR(c->leftTime, 0.06f, 1e-5f);
  // The skeleton stops just short of the end; the plane holds the clip's last pose.
  EXPECT_NEAR(track(c)->trackTime(), 0.99f, 1e-5f);
  EXPECT_NEAR(c->transform()->Find("Planebody")->localPosition().x, 2.0f, 1e-5f);
  // Holding: nothing advances, the completion does not fire again.
  c->AnimationUpdate(0.5f, false);
  EXPECT_EQ(done.size(), 1u);
  EXPECT_NEAR(track(c)->trackTime(), 0.99f, 1e-5f);

  c->SetAnimationImm("idle@1", false, nullptr);
  EXPECT_EQ(state(c), "idle@1");
  EXPECT_NEAR(stateTime(c), 0.06f, 1e-5f);
  EXPECT_NEAR(track(c)->trackTime(), 0.06f, 1e-5f);
  EXPECT_FLOAT_EQ(c->leftTime, 0.0f);
}

TEST_F(AnimationControllTest, ActionOutsideTheTableCompletesWithoutNameOrOvershoot) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  std::vector<Completion> done;
  c->SetAnimationImm("skill@1", false, [&](int n, std::string name) { done.push_back({n, name}); });
  c->AnimationUpdate(0.6f, false);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].name, "");
  EXPECT_FLOAT_EQ(c->leftTime, 0.0f);
  EXPECT_NEAR(track(c)->trackTime(), 0.6f, 1e-5f);
}

TEST_F(AnimationControllTest, SpeedAppliesToTheFrameStepOnly) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  c->SetAnimationImm("idle@1", false, nullptr);
  c->SetSpeed(2);
  c->AnimationUpdate(0.1f, true);
  EXPECT_NEAR(stateTime(c), 0.2f, 1e-5f);
  c->AnimationUpdate(0.1f, false);
  EXPECT_NEAR(stateTime(c), 0.3f, 1e-5f);
  step(0.1f);  // the controller's own frame uses the speed
  EXPECT_NEAR(stateTime(c), 0.5f, 1e-5f);
  EXPECT_NEAR(track(c)->trackTime(), 0.5f, 1e-5f);
}

TEST_F(AnimationControllTest, FreezeHoldsOutsideBattleCutscenesOnly) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  c->SetAnimationImm("idle@1", false, nullptr);
  step(0.1f);
  const float t0 = stateTime(c);
  c->FrozeAnima(true);
  step(0.1f, 3);
  EXPECT_TRUE(c->Pause());
  EXPECT_FLOAT_EQ(stateTime(c), t0);
  EXPECT_NEAR(track(c)->trackTime(), t0, 1e-5f);

  // During a battle cutscene the freeze flag is not applied ...
  c->FrozeAnima(false);
  c->setPause(false);
  step(0.1f);
  BattleRoot::isPlaySkill = true;
  c->FrozeAnima(true);
  const float t1 = stateTime(c);
  step(0.1f, 2);
  EXPECT_FALSE(c->Pause());
  EXPECT_NEAR(stateTime(c), t1 + 0.2f, 1e-4f);
  // ... until the cutscene ends.
  BattleRoot::isPlaySkill = false;
  step(0.1f);
  EXPECT_TRUE(c->Pause());
  const float t2 = stateTime(c);
  step(0.1f);
  EXPECT_FLOAT_EQ(stateTime(c), t2);
}

TEST_F(AnimationControllTest, ClipEventsReachTheScriptsHandlers) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  std::vector<std::string> got;
  c->Init({{"attack_point", [&](std::string a) { got.push_back("attack " + a); }},
           {"buff_Point", [&](std::string a) { got.push_back("buff " + a); }}});
  c->SetAnimationImm("attack@2", false, nullptr);
  c->AnimationUpdate(0.55f, false);
  EXPECT_EQ(got, (std::vector<std::string>{"attack 30", "attack 50"}));
  c->AnimationUpdate(0.5f, false);
  EXPECT_EQ(got, (std::vector<std::string>{"attack 30", "attack 50", "buff 100", "attack 80"}));
  // Without handlers the events are dropped.
  c->clear();
  c->InitData();
  c->SetAnimationImm("attack@2", false, nullptr);
  c->AnimationUpdate(1.0f, false);
  EXPECT_EQ(got.size(), 4u);
}

TEST_F(AnimationControllTest, AtlasCellOnThePlaneAndBonePositions) {
  FixedAtlas& atlas = atlas_;
  atlas.render.rt = std::make_shared<engine::Texture2D>(4, 4);
  atlas.render.offsetX = 0.25f;
  atlas.render.offsetY = 0.5f;
  atlas.render.tilingX = 0.25f;
  atlas.render.tilingY = 0.5f;
  engine::SceneObject* camObject = world_->createObject("AtlasCamera");
  camObject->transform()->setPosition(Vector3(100, 0, 0));
  atlas.cam = camObject->addComponent<engine::Camera>();
  atlas.cam->setOrthographic(true);
  atlas.cam->setOrthographicSize(4);
  AnimationControll* c = hero();
  ASSERT_TRUE(c);

  c->Update_Spine();
  EXPECT_EQ(c->cMaterial->GetTexture("_MainTex"), atlas.render.rt);
  EXPECT_EQ(c->cMaterial->GetTextureOffset("_MainTex"), engine::Vector2(0.25f, 0.5f));
  EXPECT_EQ(c->cMaterial->GetTextureScale("_MainTex"), engine::Vector2(0.25f, 0.5f));

  // The skeleton sits where the atlas would park it: bone "attack" at (4, 7) skeleton units.
  c->spine->transform()->setPosition(Vector3(102, 1, 0));
  const Vector3 p = c->GetSpineAttack("attack");
  // p = (4, 7) + (102, 1) -> camera space (6, 8); v = (-6/4*0.5 + 0.25, 8/4*0.5 - 0.5) = (-0.5, 0.5)
  EXPECT_NEAR(p.x, 0.5f + (-0.5f - 0.5f) / 0.25f, 1e-4f);
  EXPECT_NEAR(p.y, -0.5f + (0.5f + 0.5f) / 0.5f, 1e-4f);
  EXPECT_EQ(c->GetSpineAttack("no_bone"), Vector3(999, 0, 0));
  atlas.cam = nullptr;
  EXPECT_EQ(c->GetSpineAttack("attack"), Vector3(999, 0, 0));

  // A plane whose shader has no _MainTex gets the texture but keeps its window.
  errorsExpected_ = true;
  auto flat = engine::content::Resources::Load<engine::Material>("hero/flat.mat");
  ASSERT_TRUE(flat);
  c->cMaterial = std::make_shared<engine::Material>(*flat);
  c->cMaterial->setName("flat");
  c->Update_Spine();
  EXPECT_TRUE(logged("材质球的shader没有_MainTex属性 flat"));
  EXPECT_EQ(c->cMaterial->GetTextureOffset("_MainTex"), engine::Vector2(0, 0));
}

TEST_F(AnimationControllTest, TheRenderAtlasServiceShowsTheCellOnThePlane) {
  ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
  CharacterAtlas::setCurrent(nullptr);  // the render atlas service, with the scene's atlas camera
  engine::SceneObject* camObject = world_->createObject("CharacterCamera");
  auto* cam = camObject->addComponent<engine::Camera>();
  cam->setOrthographic(true);
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  auto* merge = orvel::CameraMergeRender::Instance();
  ASSERT_GE(c->renderId, 0);
  // The copy of the skeleton was parked under the atlas camera, not the template beside it.
  EXPECT_EQ(c->spine->transform()->parent(), merge->parent.get());
  EXPECT_FALSE(c->SpineObj->activeSelf());
  EXPECT_TRUE(c->spine->pause());
  c->SetAnimationImm("idle@1", false, nullptr);
  step(0.1f);  // the atlas renders its page after the frame's updates and refreshes the plane
  auto rendered = merge->GetRender(c->renderId);
  ASSERT_TRUE(rendered && rendered->rt);
  EXPECT_EQ(c->cMaterial->GetTexture("_MainTex"), rendered->rt);
  EXPECT_EQ(c->cMaterial->GetTextureOffset("_MainTex"), engine::Vector2(rendered->offsetX, rendered->offsetY));
  EXPECT_EQ(c->cMaterial->GetTextureScale("_MainTex"), engine::Vector2(rendered->tilingX, rendered->tilingY));
  EXPECT_NE(c->GetSpineAttack("attack"), Vector3(999, 0, 0));
  // Released, the character leaves the atlas.
  const int id = c->renderId;
  c->clear();
  EXPECT_EQ(merge->GetRender(id), nullptr);
}

TEST_F(AnimationControllTest, FeetStayOnTheFloorAndColoursReachEveryPart) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  c->transform()->Find("Planebody")->setLocalEulerAngles(Vector3(60, 0, 0));
  c->transform()->setLocalScale(Vector3(1, 2, 1));
  c->transform()->setLocalPosition(Vector3(5, 9, 3));
  c->SetOffsetFloor();
  // cos 60° × (2 + 1) × 2
  EXPECT_NEAR(c->transform()->localPosition().y, -3.0f, 1e-5f);
  EXPECT_FLOAT_EQ(c->transform()->localPosition().x, 5.0f);
  c->isUseConstFloor = false;
  c->transform()->setLocalPosition(Vector3(0, 9, 0));
  c->SetOffsetFloor();
  EXPECT_FLOAT_EQ(c->transform()->localPosition().y, 9.0f);

  c->SetAddColor(engine::Color(0.5f, 0, 0, 1));
  for (const auto& m : c->GetAllMaterails()) EXPECT_EQ(m->GetColor("_AddColor"), engine::Color(0.5f, 0, 0, 1));
  // The pulse: white where sin is 0, the full colour where |sin| is 1.
  c->SetColor(engine::Color(1, 0, 0, 1), 0);
  EXPECT_EQ(c->GetAllMaterails()[0]->GetColor("_Color"), engine::Color::white());
  step(0.5f);
  const double now = engine::Time::realtimeSinceStartup();
  ASSERT_GT(now, 0.0);
  c->SetColor(engine::Color(1, 0, 0, 1), static_cast<float>(3.14159265358979 / 2 / now));
  const engine::Color got = c->GetAllMaterails()[1]->GetColor("_Color");
  EXPECT_NEAR(got.r, 1.0f, 1e-3f);
  EXPECT_NEAR(got.g, 0.0f, 1e-3f);
}

TEST_F(AnimationControllTest, SkinSwitchingOverTheSkeletalRuntime) {
  AnimationControll* c = hero();
  ASSERT_TRUE(c);
  engine::SceneObject* s = c->spine->sceneObject();
  // The switcher first, the adapter after it: the switcher still finds the skeleton.
  auto* control = s->addComponent<orvel::SkinSwitchControl>();
  s->addComponent<SkeletonAnimationSkins>();
  ASSERT_TRUE(control->skeleton());
  engine::Skeleton* sk = c->spine->skeleton();
  EXPECT_EQ(control->ChangeSkin("red"), "red");
  EXPECT_EQ(sk->FindSlot("head")->attachment()->regionName, "head_red");
  EXPECT_EQ(control->ChangeSkin("blue"), "");
  EXPECT_EQ(sk->skin()->name(), "red");
  control->ChangePart("weapon", "club");
  EXPECT_EQ(sk->skin()->name(), "default");
  EXPECT_EQ(sk->FindSlot("weapon")->attachment()->name(), "club");
  EXPECT_EQ(sk->FindSlot("head")->attachment()->regionName, "head");
  control->ChangePart("weapon", "axe");  // not in the skin: the slot keeps what it has
  EXPECT_EQ(sk->FindSlot("weapon")->attachment()->name(), "club");
}

}  // namespace
}  // namespace animation_controll_test
