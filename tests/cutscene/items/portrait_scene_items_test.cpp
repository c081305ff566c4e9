// Portrait, video, scenery, time scale, skip-time and post-processing items on a played
// cutscene: what the scripts are told through the battle root and when, the time scale each
// item leaves, the jump forward, and the scenery put back by the revert pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_fade_fixture.h"
#include "cutscene/items/portrait_items.h"
#include "cutscene/items/register_portrait_scene_items.h"
#include "cutscene/items/scene_time_items.h"
#include "engine/core/world.h"
#include "engine/meta/convert.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "render/post_process.h"
#include "render/register_types.h"
#include "cutscene/runtime/register_types.h"
#include "engine/meta/script_api.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"

namespace items_test {
namespace {

using engine::meta::ListAccess;
using engine::meta::Value;
using VOvuvevuz::Cutscene;

// A battle root that writes down every script event: "name:arg0" (the first argument, the
// instance id for portraits) and the argument lists themselves.
class RecordingRoot : public ItemsBattleRoot {
 public:
  struct Event {
    std::string name;
    std::vector<Value> args;
  };
  std::vector<Event> events;
  void StartEvent(const std::string& name, const std::vector<Value>& args) override {
    events.push_back({name, args});
  }
};

// The item registry resolves its tables once per process, so these classes are reflected
// before any fixture builds it.
class RegisterItems : public ::testing::Environment {
 public:
  void SetUp() override {
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
    r.addModule("engine.render", &engine::registerRenderTypes);
    r.addModule("engine.physics", &engine::registerPhysicsTypes);
    r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
    r.addModule("render", &orvel::registerRenderServiceTypes);
    r.addModule("cutscene.items.portrait_scene", &orvel::registerPortraitSceneItemTypes);
  }
};
[[maybe_unused]] ::testing::Environment* const kRegisterItems = ::testing::AddGlobalTestEnvironment(new RegisterItems);

class PortraitSceneTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    engine::Object::DestroyImmediate(root_);
    rec_ = battle_->addComponent<RecordingRoot>();
    root_ = rec_;
    rec_->setDATA(data_);
    engine::Time::setTimeScale(1);
  }
  void TearDown() override {
    engine::Time::setTimeScale(1);
    ItemsTest::TearDown();
  }
  // Plays from the start: preparation takes a frame or two before the playhead moves.
  void play(Cutscene* cs) {
    cs->Play();
    for (int i = 0; i < 5 && cs->State() != VOvuvevuz::CutsceneState::Playing; ++i) step(0.05f);
    ASSERT_EQ(cs->State(), VOvuvevuz::CutsceneState::Playing);
  }
  // Steps frames until the cutscene's running time reaches t (or it stops).
  void runTo(Cutscene* cs, float t, float dt = 0.05f) {
    for (int i = 0; i < 1000 && cs->State() == VOvuvevuz::CutsceneState::Playing && cs->RunningTime() < t; ++i) {
      step(dt);
    }
  }
  // "LihuiStart#2" style: the event name and which of the given items it names (by instance id).
  std::vector<std::string> trace(const std::vector<VOvuvevuz::TimelineItem*>& items) const {
    std::vector<std::string> out;
    for (const auto& e : rec_->events) {
      std::string s = e.name;
      if (!e.args.empty()) {
        int32_t id = 0;
        engine::meta::Convert<int32_t>::from(e.args[0], id, nullptr);
        for (size_t i = 0; i < items.size(); ++i) {
          if (items[i]->sceneObject()->instanceId() == id) s += "#" + std::to_string(i);
        }
      }
      out.push_back(s);
    }
    return out;
  }
  RecordingRoot* rec_ = nullptr;
};

std::vector<std::string> strings(const Value& v) {
  std::vector<std::string> out;
  engine::meta::Convert<std::vector<std::string>>::from(v, out, nullptr);
  return out;
}

// ---- portraits ----

enum class Kind { LiHui, LiHui2 };
enum class Way { PlayThrough, StopInside, JumpPastEndTwice, JumpBackBeforeStart, StopBeforeStart };

struct PortraitCase {
  const char* name;
  Kind kind;
  Way way;
  std::vector<std::string> expected;
};

class PortraitWays : public PortraitSceneTest, public ::testing::WithParamInterface<PortraitCase> {};

TEST_P(PortraitWays, StartAndEndReachTheBattleRoot) {
  const PortraitCase& c = GetParam();
  Cutscene* cs = makeCutscene(5);
  VOvuvevuz::TimelineItem* item = nullptr;
  if (c.kind == Kind::LiHui) {
    item = addItem<LiHuiEvent>(globalTrack_, 1, 1);
  } else {
    item = addItem<LiHui2Event>(globalTrack_, 1, 1);
  }
  play(cs);
  switch (c.way) {
    case Way::PlayThrough:
      runTo(cs, 5);
      break;
    case Way::StopInside:
      runTo(cs, 1.5f);
      cs->Stop(false);
      break;
    case Way::JumpPastEndTwice:
      runTo(cs, 1.5f);
      cs->SetRunningTime(3);
      cs->SetRunningTime(3.5f);
      break;
    case Way::JumpBackBeforeStart:
      runTo(cs, 1.5f);
      cs->SetRunningTime(0.5f);
      break;
    case Way::StopBeforeStart:
      runTo(cs, 0.5f);
      cs->Stop(false);
      break;
  }
  EXPECT_EQ(trace({item}), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Items, PortraitWays,
    ::testing::Values(
        PortraitCase{"lihui_play", Kind::LiHui, Way::PlayThrough, {"LihuiStart#0", "LihuiEnd#0"}},
        PortraitCase{"lihui2_play", Kind::LiHui2, Way::PlayThrough, {"LihuiStart#0", "LihuiEnd#0"}},
        PortraitCase{"lihui_stop", Kind::LiHui, Way::StopInside, {"LihuiStart#0", "LihuiEnd#0"}},
        PortraitCase{"lihui2_stop", Kind::LiHui2, Way::StopInside, {"LihuiStart#0", "LihuiEnd#0"}},
        // Scrubbing out of a LiHui2 closes the portrait on every jump; a LiHui ignores jumps.
        PortraitCase{"lihui_jump_past_end", Kind::LiHui, Way::JumpPastEndTwice, {"LihuiStart#0"}},
        PortraitCase{"lihui2_jump_past_end", Kind::LiHui2, Way::JumpPastEndTwice,
                     {"LihuiStart#0", "LihuiEnd#0", "LihuiEnd#0"}},
        PortraitCase{"lihui_jump_back", Kind::LiHui, Way::JumpBackBeforeStart, {"LihuiStart#0"}},
        PortraitCase{"lihui2_jump_back", Kind::LiHui2, Way::JumpBackBeforeStart, {"LihuiStart#0", "LihuiEnd#0"}},
        // Stopping ends every item of the track, started or not.
        PortraitCase{"lihui_stop_before", Kind::LiHui, Way::StopBeforeStart, {"LihuiEnd#0"}},
        PortraitCase{"lihui2_stop_before", Kind::LiHui2, Way::StopBeforeStart, {"LihuiEnd#0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortraitSceneTest, OverlappingPortraitsArePairedByInstanceId) {
  Cutscene* cs = makeCutscene(5);
  auto* a = addItem<LiHuiEvent>(globalTrack_, 1, 1);
  auto* b = addItem<LiHui2Event>(globalTrack_, 1.5f, 1);
  auto* c = addItem<LiHuiEvent>(globalTrack_, 1.2f, 2);
  ASSERT_NE(a->sceneObject()->instanceId(), c->sceneObject()->instanceId());
  play(cs);
  runTo(cs, 5);
  EXPECT_EQ(trace({a, b, c}), (std::vector<std::string>{"LihuiStart#0", "LihuiStart#2", "LihuiStart#1", "LihuiEnd#0",
                                                       "LihuiEnd#1", "LihuiEnd#2"}));
}

TEST_F(PortraitSceneTest, PortraitArgumentsAreTheItemsFields) {
  Cutscene* cs = makeCutscene(3);
  auto* a = addItem<LiHuiEvent>(globalTrack_, 0.5f, 1);
  a->imgPaths = {"lihui/hero_body", "lihui/hero_face"};
  a->animationNames = {"idle"};
  a->animationNames_pos = {"left"};
  a->tags = {"body", "face"};
  a->Ress = {"hero"};
  a->Anchor = {{0.5f, 0}, {0.5f, 1}};
  a->Pivot = {{0, 0}};
  auto* b = addItem<LiHui2Event>(globalTrack_, 0.7f, 1);
  b->lihui = world_->createObject("portrait")->addComponent<LiHuiNode>();
  b->lihui->propertys = {"_MainTex"};
  auto* video = addItem<PlayVideoEvent>(globalTrack_, 2);
  (void)video;
  play(cs);
  runTo(cs, 3);
  ASSERT_EQ(rec_->events.size(), 5u) << ::testing::PrintToString(trace({a, b}));
  const auto& start = rec_->events[0];
  ASSERT_EQ(start.name, "LihuiStart");
  ASSERT_EQ(start.args.size(), 10u);
  EXPECT_EQ(strings(start.args[1]), a->imgPaths);
  EXPECT_EQ(strings(start.args[2]), a->animationNames);
  EXPECT_EQ(strings(start.args[3]), a->animationNames_pos);
  EXPECT_EQ(strings(start.args[4]), a->tags);
  EXPECT_EQ(strings(start.args[5]), a->Ress);
  std::vector<engine::Vector2> anchor;
  ASSERT_TRUE(engine::meta::Convert<std::vector<engine::Vector2>>::from(start.args[6], anchor, nullptr));
  ASSERT_EQ(anchor.size(), 2u);
  EXPECT_FLOAT_EQ(anchor[1].y, 1);
  engine::Color top, bottom;
  ASSERT_TRUE(engine::meta::Convert<engine::Color>::from(start.args[8], top, nullptr));
  ASSERT_TRUE(engine::meta::Convert<engine::Color>::from(start.args[9], bottom, nullptr));
  EXPECT_EQ(top, engine::Color(0, 0, 0, 1));
  EXPECT_EQ(bottom, engine::Color(1, 0, 0, 1));

  const auto& start2 = rec_->events[1];
  ASSERT_EQ(start2.name, "LihuiStart");
  ASSERT_EQ(start2.args.size(), 2u);
  engine::Object* node = nullptr;
  ASSERT_TRUE(engine::meta::Convert<engine::Object*>::from(start2.args[1], node, nullptr));
  EXPECT_EQ(node, b->lihui.get());

  const auto& end = rec_->events[2];
  ASSERT_EQ(end.name, "LihuiEnd");
  ASSERT_EQ(end.args.size(), 4u);
  EXPECT_EQ(strings(end.args[1]), a->imgPaths);
  EXPECT_EQ(strings(end.args[2]), a->tags);
  EXPECT_EQ(strings(end.args[3]), a->Ress);
  EXPECT_EQ(rec_->events[3].name, "LihuiEnd");
  EXPECT_EQ(rec_->events[3].args.size(), 1u);
  EXPECT_EQ(rec_->events[4].name, "PlayVideo");
  EXPECT_TRUE(rec_->events[4].args.empty());
}

TEST_F(PortraitSceneTest, WithoutBattleRootNothingIsRaised) {
  Cutscene* cs = makeCutscene(3);
  addItem<LiHuiEvent>(globalTrack_, 0.5f, 1);
  addItem<LiHui2Event>(globalTrack_, 0.5f, 1);
  addItem<PlayVideoEvent>(globalTrack_, 1);
  CutSceneUtility::setBattleRoot(nullptr);
  play(cs);
  runTo(cs, 3);
  EXPECT_TRUE(rec_->events.empty());
}

// ---- time scale ----

struct ScaleCase {
  const char* name;
  // (firetime, duration, scale) of each item, in track order.
  std::vector<std::array<float, 3>> items;
  // (cutscene time, global time scale expected then).
  std::vector<std::pair<float, float>> checks;
  float stopAt;  // < 0: play to the end
  float final;
};

class TimeScaleCases : public PortraitSceneTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleCases, EachItemRestoresWhatItFound) {
  const ScaleCase& c = GetParam();
  Cutscene* cs = makeCutscene(5);
  for (const auto& [f, d, s] : c.items) addItem<TimeScaleEvent>(globalTrack_, f, d)->scale = s;
  play(cs);
  for (const auto& [t, expected] : c.checks) {
    runTo(cs, t);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), expected) << c.name << " at " << cs->RunningTime();
  }
  if (c.stopAt >= 0) {
    runTo(cs, c.stopAt);
    cs->Stop(false);
  } else {
    runTo(cs, 5);
  }
  EXPECT_EQ(cs->State(), VOvuvevuz::CutsceneState::Inactive);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.final) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Items, TimeScaleCases,
    ::testing::Values(ScaleCase{"single", {{1, 1, 0.5f}}, {{0.5f, 1}, {1.5f, 0.5f}, {2.5f, 1}}, -1, 1},
                      // The second stores the first one's scale; ending in start order leaves the
                      // first one's scale behind.
                      ScaleCase{"overlap", {{1, 2, 0.5f}, {2, 2, 0.25f}}, {{1.5f, 0.5f}, {2.5f, 0.25f}, {3.5f, 1}}, -1,
                                0.5f},
                      ScaleCase{"stop_inside", {{1, 2, 0.5f}}, {{1.5f, 0.5f}}, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortraitSceneTest, TimeScaleSlowsTheCutsceneItself) {
  Cutscene* cs = makeCutscene(5);
  addItem<TimeScaleEvent>(globalTrack_, 1, 3)->scale = 0.25f;
  play(cs);
  runTo(cs, 1.2f);
  const float before = cs->RunningTime();
  step(0.1f, 4);  // 0.4 s of frames at a quarter speed
  EXPECT_NEAR(cs->RunningTime() - before, 0.1f, 1e-3f);
}

// ---- skip time ----

struct SkipCase {
  const char* name;
  float toTime;
  bool jumps;
};

class SkipCases : public PortraitSceneTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipCases, JumpsOnlyForward) {
  const SkipCase& c = GetParam();
  Cutscene* cs = makeCutscene(6);
  addItem<SkipTimeEvent>(globalTrack_, 1)->toTime = c.toTime;
  // Passed over by the jump: the event still fires; the portrait is told to close at every
  // stop of the jump outside it (at 2, before it, and at 4, after it), never to open.
  auto* passed = addItem<PlayVideoEvent>(globalTrack_, 2);
  auto* portrait = addItem<LiHui2Event>(globalTrack_, 2.2f, 0.5f);
  play(cs);
  runTo(cs, 1.01f);
  const float after = cs->RunningTime();
  if (c.jumps) {
    EXPECT_GE(after, c.toTime) << c.name;
    EXPECT_LT(after, c.toTime + 0.1f) << c.name;
    EXPECT_EQ(trace({passed, portrait}), (std::vector<std::string>{"PlayVideo", "LihuiEnd#1", "LihuiEnd#1"}));
  } else {
    EXPECT_LT(after, 1.1f) << c.name;
    EXPECT_TRUE(rec_->events.empty()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Items, SkipCases,
                         ::testing::Values(SkipCase{"forward", 4, true}, SkipCase{"earlier", 0.5f, false},
                                           SkipCase{"same", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- scenery ----

struct VisibleCase {
  const char* name;
  bool visible;
  VOvuvevuz::RevertMode mode;
  bool finalActive;
};

class VisibleCases : public PortraitSceneTest, public ::testing::WithParamInterface<VisibleCase> {};

TEST_P(VisibleCases, SceneryShownOrHiddenThenReverted) {
  const VisibleCase& c = GetParam();
  engine::SceneObject* build = node("Build")->sceneObject();
  Cutscene* cs = makeCutscene(3);
  cs->isFinishRevert = true;
  auto* item = addItem<SceneVisibleEvent>(globalTrack_, 1);
  item->visible = c.visible;
  item->runtimeRevertMode = c.mode;
  play(cs);
  runTo(cs, 1.5f);
  EXPECT_EQ(build->activeSelf(), c.visible) << c.name;
  runTo(cs, 3);
  EXPECT_EQ(cs->State(), VOvuvevuz::CutsceneState::Inactive);
  EXPECT_EQ(build->activeSelf(), c.finalActive) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Items, VisibleCases,
                         ::testing::Values(VisibleCase{"hide_revert", false, VOvuvevuz::RevertMode::Revert, true},
                                           VisibleCase{"hide_finalize", false, VOvuvevuz::RevertMode::Finalize, false},
                                           VisibleCase{"show_revert", true, VOvuvevuz::RevertMode::Revert, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PortraitSceneTest, SceneryBelowTheAnimationRootWins) {
  engine::SceneObject* ani = load("stages/animation");
  ASSERT_TRUE(ani);
  engine::SceneObject* aniBuild = world_->createObject("Build", ani->transform());
  auto* item = world_->createObject("item")->addComponent<SceneVisibleEvent>();
  item->visible = false;
  auto records = item->CacheState();
  item->Trigger();
  EXPECT_FALSE(aniBuild->activeSelf());
  EXPECT_TRUE(node("Build")->sceneObject()->activeSelf());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].MemberName, "SetActive");
  records[0].Revert();
  EXPECT_TRUE(aniBuild->activeSelf());
}

// ---- post-processing ----

TEST_F(PortraitSceneTest, PostProcessOpensOnTheMainCameraUntilEndOrStop) {
  if (!engine::GlContext::available()) GTEST_SKIP() << "no GL driver";
  engine::SceneObject* camObj = camera()->sceneObject();
  if (!camObj->getComponent<engine::Camera>()) camObj->addComponent<engine::Camera>();
  for (bool stopInside : {false, true}) {
    Cutscene* cs = makeCutscene(3);
    auto* item = addItem<PostProcessEvent>(globalTrack_, 0.5f, 1);
    item->type = orvel::PostProcessMgr::resultType::inverse;
    EXPECT_TRUE(item->CacheState().empty());
    play(cs);
    runTo(cs, 1);
    orvel::PostProcessMgr* mgr = orvel::PostProcessMgr::Instance();
    ASSERT_TRUE(mgr->pp()) << stopInside;
    EXPECT_TRUE(dynamic_cast<orvel::InversePP*>(mgr->pp()));
    EXPECT_EQ(mgr->pp()->sceneObject(), camObj);
    if (stopInside) {
      cs->Stop(false);
    } else {
      runTo(cs, 2);
    }
    EXPECT_FALSE(mgr->pp()) << stopInside;
    step();
    EXPECT_FALSE(camObj->getComponent<orvel::InversePP>()) << stopInside;
  }
}

// ---- 2D triggers ----

TEST_F(PortraitSceneTest, Trigger2DRelaysEnterStayExitWithTheOtherCollider) {
  engine::SceneObject* a = world_->createObject("sensor");
  auto* box = a->addComponent<engine::BoxCollider2D>();
  box->setIsTrigger(true);
  auto* relay = a->addComponent<Trigger2DEvent>();
  engine::SceneObject* b = world_->createObject("mover");
  b->transform()->setPosition({5, 0, 0});
  auto* other = b->addComponent<engine::CircleCollider2D>();
  std::vector<std::string> seen;
  auto listen = [&](const char* what) {
    return std::make_shared<engine::meta::NativeHandler<void, engine::Collider2D*>>([&seen, what, other](engine::Collider2D* c) {
      seen.push_back(std::string(what) + (c == other ? "" : "?"));
    });
  };
  relay->m_onTriggerEnter2D->Add(listen("enter"));
  relay->m_onTriggerStay2D->Add(listen("stay"));
  relay->m_onTriggerExit2D->Add(listen("exit"));
  engine::Physics2D::Simulate();
  EXPECT_TRUE(seen.empty());
  b->transform()->setPosition({0.2f, 0, 0});
  engine::Physics2D::Simulate();
  engine::Physics2D::Simulate();
  b->transform()->setPosition({5, 0, 0});
  engine::Physics2D::Simulate();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "stay", "exit"}));
}

}  // namespace
}  // namespace items_test
