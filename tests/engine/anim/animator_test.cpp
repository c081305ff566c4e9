#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/meta/access.h"
#include "engine/render/renderer.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

class AnimatorTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    controller = content::Resources::Load<AnimatorController>("anim/hero");
    ASSERT_NE(controller, nullptr);
    hero = world.createObject("hero");
    plane = world.createObject("Planebody", hero->transform());
    shadow = world.createObject("Shadow", plane->transform());
    events = hero->addComponent<EventLog>();
    animator = hero->addComponent<Animator>();
    animator->setRuntimeAnimatorController(controller);
    animator->setEnabled(false);  // stepped by hand unless a test says otherwise
  }

  std::vector<Received> take() {
    std::vector<Received> out = std::move(events->got);
    events->got.clear();
    return out;
  }
  float normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

  std::shared_ptr<AnimatorController> controller;
  SceneObject* hero = nullptr;
  SceneObject* plane = nullptr;
  SceneObject* shadow = nullptr;
  EventLog* events = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ControllerFileGivesStatesClipsAndSharesReferencedClipFiles) {
  ASSERT_EQ(controller->states().size(), 4u);
  EXPECT_EQ(controller->states()[static_cast<size_t>(controller->defaultState())].name, "idle@1");
  ASSERT_EQ(controller->animationClips().size(), 3u);
  auto hit = controller->findClip("hit");
  ASSERT_NE(hit, nullptr);
  // The clip named by path is the asset Resources hands out for that path.
  EXPECT_EQ(hit, content::Resources::Load<AnimationClip>("anim/hit.anim"));
  EXPECT_FLOAT_EQ(hit->length(), 0.5f);
  EXPECT_FALSE(hit->isLooping());
  auto attack = controller->findClip("attack");
  ASSERT_EQ(attack->events().size(), 4u);
  EXPECT_EQ(attack->events()[2].functionName, "buff_Point");
  EXPECT_EQ(attack->events()[2].stringParameter, "100");
  EXPECT_TRUE(controller->findClip("idle")->isLooping());
  // With or without the extension, one shared asset.
  EXPECT_EQ(controller, content::Resources::Load<AnimatorController>("anim/hero.controller"));
}

TEST_F(AnimatorTest, BadControllerFilesAreRefusedWithTheirPlace) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "a"}], "transitions": [{"to": "b", "trigger": "t"}]})", "transitions[0].to: no state named 'b'"},
      {R"({"states": [{"name": "a", "clip": "nope"}]})", "states[0].clip: no clip named 'nope'"},
      {R"({"clips": [{"name": "c", "curves": [{"property": "color.r", "keys": []}]}]})", "clips[0].curves[0].property: unknown property 'color.r'"},
      {R"({"clips": [{"name": "c", "lenght": 1}]})", "clips[0].lenght: unknown key"},
      {R"({"clips": [{"name": "c", "length": -1}]})", "clips[0].length: must not be negative"},
      {R"({"states": [{"name": "a"}, {"name": "a"}]})", "states[1].name: a second state named 'a'"},
      {R"({"clips": [{"name": "c", "events": [{"time": 0.1}]}]})", "clips[0].events[0].function: missing"},
      {R"({"clips": [{"name": "c", "curves": [{"property": "localScale.x", "keys": [[0]]}]}]})", "clips[0].curves[0].keys[0]: expected [time, value]"},
      {R"({"clips": ["anim/missing.anim"]})", "clips[0]:"},
      {R"({"states": [{"name": "a"}], "defaultState": "b"})", "defaultState: no state named 'b'"},
      {R"({"states": )", "bad.controller: not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::fromJsonText(c.text, "bad.controller", &error), nullptr) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  got: " << error;
    EXPECT_EQ(error.rfind("bad.controller", 0), 0u) << error;
  }
}

TEST_F(AnimatorTest, OneShotStateFiresEachEventOnceAsTheStepsPassIt) {
  animator->SetTrigger("attack@1");
  animator->Update(0.0f);
  EXPECT_EQ(animator->currentStateName(), "attack@1");
  EXPECT_TRUE(take().empty());

  animator->Update(0.25f);
  EXPECT_TRUE(take().empty());
  animator->Update(0.25f);  // (0.25, 0.5]: an event exactly at the end of a step fires in it
  EXPECT_EQ(take(), (std::vector<Received>{{"attack_point", "30"}, {"attack_point", "50"}}));
  animator->Update(0.3f);
  EXPECT_EQ(take(), (std::vector<Received>{{"buff_Point", "100"}, {"attack_point", "80"}}));
  EXPECT_NEAR(plane->transform()->localPosition().x, 1.6f, 1e-5f);
  EXPECT_NEAR(shadow->transform()->localScale().y, 2.6f, 1e-5f);

  // Past the end the time runs on, the pose holds and nothing fires again.
  animator->Update(0.25f);
  AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("attack@1"));
  EXPECT_FALSE(info.loop);
  EXPECT_NEAR(info.normalizedTime, 1.05f, 1e-5f);
  EXPECT_FLOAT_EQ(info.length, 1.0f);
  EXPECT_FLOAT_EQ(plane->transform()->localPosition().x, 2.0f);
  animator->Update(3.0f);
  EXPECT_TRUE(take().empty());
}

TEST_F(AnimatorTest, LoopingStateFiresItsEventsOnEveryCycleIncludingTheStart) {
  animator->Update(0.0f);  // entering the default state: the event at 0 fires on the first step
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "L"}}));
  animator->Update(0.0f);
  EXPECT_TRUE(take().empty());
  animator->Update(0.5f);
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "R"}}));
  EXPECT_FLOAT_EQ(plane->transform()->localPosition().y, 1.0f);
  animator->Update(0.5f);  // the wrap at 1.0 is the next cycle's event at 0
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "L"}}));
  animator->Update(2.0f);  // two whole cycles in one step: 1.5, 2.0, 2.5, 3.0
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "R"}, {"footstep", "L"}, {"footstep", "R"}, {"footstep", "L"}}));
  EXPECT_NEAR(normalized(), 3.0f, 1e-5f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).loop);
  animator->Update(0.25f);
  EXPECT_NEAR(plane->transform()->localPosition().y, 0.5f, 1e-5f);  // clip time 0.25 of the wrapped cycle
}

TEST_F(AnimatorTest, TriggersTakeTheirTransitionsAndWaitWhileNoneLeavesTheCurrentState) {
  animator->Update(0.4f);
  take();
  // "back" only leaves attack@1: in idle it stays set.
  animator->SetTrigger("back");
  animator->Update(0.1f);
  EXPECT_EQ(animator->currentStateName(), "idle@1");
  EXPECT_TRUE(animator->IsTriggerSet("back"));

  animator->SetTrigger("attack@1");
  animator->Update(0.1f);  // any-state transitions come first: attack@1, then 0.1 s into it
  EXPECT_EQ(animator->currentStateName(), "attack@1");
  EXPECT_NEAR(normalized(), 0.1f, 1e-5f);
  EXPECT_FALSE(animator->IsTriggerSet("attack@1"));
  animator->Update(0.0f);  // the waiting "back" leaves attack@1 now
  EXPECT_EQ(animator->currentStateName(), "idle@1");
  EXPECT_FALSE(animator->IsTriggerSet("back"));
  // R at 0.5 of the first idle, then L: idle started again at 0.
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "R"}, {"footstep", "L"}}));

  // A trigger naming the current state restarts it; one that may not go to itself waits.
  animator->SetTrigger("attack@1");
  animator->Update(0.35f);
  take();
  animator->SetTrigger("attack@1");
  animator->Update(0.35f);
  EXPECT_NEAR(normalized(), 0.35f, 1e-5f);
  EXPECT_EQ(take(), (std::vector<Received>{{"attack_point", "30"}}));
  animator->SetTrigger("damaged@1");
  animator->Update(0.0f);
  EXPECT_EQ(animator->currentStateName(), "damaged@1");
  animator->SetTrigger("damaged@1");
  animator->Update(0.3f);
  EXPECT_EQ(animator->currentStateName(), "damaged@1");
  EXPECT_TRUE(animator->IsTriggerSet("damaged@1"));
  EXPECT_EQ(take(), (std::vector<Received>{{"Damage_Point", "100"}}));
  EXPECT_NEAR(hero->transform()->localEulerAngles().z, 54.0f, 1e-3f);
  animator->ResetTrigger("damaged@1");
  EXPECT_FALSE(animator->IsTriggerSet("damaged@1"));
}

TEST_F(AnimatorTest, SpeedsScaleTheStepAndNegativeStepsGoBackWithoutEvents) {
  animator->setSpeed(2.0f);
  animator->Update(0.25f);
  EXPECT_NEAR(normalized(), 0.5f, 1e-5f);
  animator->SetTrigger("slow");  // state speed 0.5 on top of the animator's 2
  animator->Update(0.25f);
  EXPECT_EQ(animator->currentStateName(), "slow");
  EXPECT_NEAR(normalized(), 0.25f, 1e-5f);
  take();
  animator->Update(-0.1f);
  EXPECT_NEAR(normalized(), 0.15f, 1e-5f);
  animator->Update(-1.0f);
  EXPECT_FLOAT_EQ(normalized(), 0.0f);
  EXPECT_TRUE(take().empty());
}

TEST_F(AnimatorTest, PlayJumpsToAStateAtANormalizedTime) {
  EXPECT_TRUE(animator->Play("attack@1", 0, 0.4f));
  EXPECT_NEAR(normalized(), 0.4f, 1e-5f);
  animator->Update(0.15f);  // from 0.4: 0.5 fires, 0.3 was skipped
  EXPECT_EQ(take(), (std::vector<Received>{{"attack_point", "50"}}));
  EXPECT_FALSE(animator->Play("nope"));
  EXPECT_TRUE(animator->HasState(0, "slow"));
  EXPECT_FALSE(animator->HasState(0, "nope"));
}

TEST_F(AnimatorTest, EnabledAnimatorStepsWithTheFrameAndManualStepsWorkWhileDisabled) {
  animator->setEnabled(true);
  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
  EXPECT_NEAR(normalized(), 0.5f, 1e-3f);
  animator->setEnabled(false);
  world.step(0.25f);
  EXPECT_NEAR(normalized(), 0.5f, 1e-3f);
  animator->Update(0.25f);
  EXPECT_NEAR(normalized(), 0.75f, 1e-3f);
}

TEST_F(AnimatorTest, CullingModesLookAtRenderers) {
  animator->setCullingMode(AnimatorCullingMode::CullCompletely);
  animator->Update(0.5f);
  EXPECT_FLOAT_EQ(normalized(), 0.0f);
  EXPECT_TRUE(take().empty());

  auto* renderer = plane->addComponent<MeshRenderer>();
  animator->Update(0.5f);
  EXPECT_NEAR(normalized(), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(plane->transform()->localPosition().y, 1.0f);

  // Transforms stay, time and events go on.
  renderer->setEnabled(false);
  animator->setCullingMode(AnimatorCullingMode::CullUpdateTransforms);
  take();
  animator->Update(0.25f);
  EXPECT_NEAR(normalized(), 0.75f, 1e-5f);
  EXPECT_FLOAT_EQ(plane->transform()->localPosition().y, 1.0f);
  animator->Update(0.25f);
  EXPECT_EQ(take(), (std::vector<Received>{{"footstep", "L"}}));

  animator->setCullingMode(AnimatorCullingMode::AlwaysAnimate);
  animator->Update(0.25f);
  EXPECT_NEAR(plane->transform()->localPosition().y, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, AReceiverThatDestroysTheObjectStopsTheRemainingEvents) {
  std::vector<Received> seen;
  events->sink = &seen;
  events->destroyOn = "attack_point";
  animator->SetTrigger("attack@1");
  animator->Update(0.0f);
  animator->Update(1.0f);  // passes 0.3, 0.5, 0.6, 0.8: the first one destroys the object
  EXPECT_EQ(seen, (std::vector<Received>{{"attack_point", "30"}}));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, ContentFilesReachTheAnimatorAndItsControllerByName) {
  const char* text = R"({"objects": [{"name": "C", "components": [
      {"type": "animtest.EventLog"},
      {"type": "engine.Animator", "fields": {"runtimeAnimatorController": {"asset": "anim/hero.controller"},
                                             "speed": 2, "cullingMode": 0}}],
      "children": [{"name": "Planebody"}]}]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "scene.json");
  ASSERT_TRUE(result.ok()) << result.error;
  auto* a = result.objects.at(0)->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->runtimeAnimatorController(), controller);
  EXPECT_FLOAT_EQ(a->speed(), 2.0f);

  // As scripts call it.
  meta::Value self(static_cast<Object*>(a));
  meta::Value result2;
  std::string error;
  meta::Value trigger[] = {meta::Value("attack@1")};
  ASSERT_TRUE(meta::callMethod(self, "SetTrigger", trigger, result2, nullptr, &error)) << error;
  meta::Value step[] = {meta::Value(0.2f)};
  ASSERT_TRUE(meta::callMethod(self, "Update", step, result2, nullptr, &error)) << error;
  meta::Value layer[] = {meta::Value(0)};
  meta::Value info;
  ASSERT_TRUE(meta::callMethod(self, "GetCurrentAnimatorStateInfo", layer, info, nullptr, &error)) << error;
  meta::Value isName[] = {meta::Value("attack@1")};
  ASSERT_TRUE(meta::callMethod(info, "IsName", isName, result2, nullptr, &error)) << error;
  EXPECT_EQ(result2, meta::Value(true));
  ASSERT_TRUE(meta::getMember(info, "normalizedTime", result2, &error)) << error;
  EXPECT_EQ(result2, meta::Value(0.4f));
  meta::Value clips;
  ASSERT_TRUE(meta::callMethod(self, "GetCurrentAnimatorClipInfo", layer, clips, nullptr, &error)) << error;
  auto* list = clips.as<std::shared_ptr<meta::ListAccess>>();
  ASSERT_TRUE(list && *list);
  ASSERT_EQ((*list)->size(), 1u);
}

}  // namespace
}  // namespace engine::anim_test

namespace engine::anim_test {
namespace {

TEST_F(AnimatorTest, ExtremeStepsAndSpeedsEndAndKeepTheStateUsable) {
  animator->Update(0.0f);
  take();
  animator->setSpeed(std::numeric_limits<float>::infinity());
  animator->Update(1.0f);  // would reach infinity: not taken
  EXPECT_FLOAT_EQ(normalized(), 0.0f);
  animator->setSpeed(1.0f);
  animator->Update(3.0e38f);  // a huge finite step passes at most a bounded number of cycles
  EXPECT_GT(normalized(), 1e30f);
  animator->Update(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(animator->Play("attack@1", 0, 3.0e38f));
  animator->Update(0.1f);
  EXPECT_TRUE(animator->Play("idle@1"));
  animator->Update(0.5f);
  EXPECT_EQ(take().back(), (Received{"footstep", "R"}));
}

}  // namespace
}  // namespace engine::anim_test
