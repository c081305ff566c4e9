#include <gtest/gtest.h>

#include <vector>

#include "engine/anim/legacy_animation.h"
#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

class LegacyAnimationTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    const char* text = R"({"objects": [{"name": "fx", "components": [
        {"type": "animtest.EventLog"},
        {"type": "engine.Animation", "fields": {"clip": {"asset": "anim/hit.anim"},
                                                "clips": [{"asset": "anim/spin.anim"}],
                                                "playAutomatically": false}}]}]})";
    content::LoadResult result = content::loadObjectsFromString(world, text, "fx.json");
    ASSERT_TRUE(result.ok()) << result.error;
    object = result.objects.at(0);
    anim = object->getComponent<Animation>();
    events = object->getComponent<EventLog>();
    ASSERT_NE(anim, nullptr);
  }
  float eulerZ() const { return object->transform()->localEulerAngles().z; }

  SceneObject* object = nullptr;
  Animation* anim = nullptr;
  EventLog* events = nullptr;
};

TEST_F(LegacyAnimationTest, ClipsByNameAndTheDefaultClip) {
  EXPECT_EQ(anim->GetClipCount(), 2);
  ASSERT_NE(anim->GetState("hit"), nullptr);
  ASSERT_NE(anim->GetState("spin"), nullptr);
  EXPECT_EQ(anim->GetState("nope"), nullptr);
  EXPECT_FALSE(anim->isPlaying());  // playAutomatically off
  EXPECT_FALSE(anim->Play("nope"));
  EXPECT_TRUE(anim->Play());  // the default clip
  EXPECT_TRUE(anim->IsPlaying("hit"));
  EXPECT_TRUE(anim->Play("spin"));  // plays alone: the other stops and rewinds
  EXPECT_FALSE(anim->IsPlaying("hit"));
  EXPECT_FLOAT_EQ(anim->GetState("hit")->time(), 0.0f);
  // A clip file without a name takes the file's; AddClip may name the state otherwise.
  auto unnamed = content::Resources::Load<AnimationClip>("anim/unnamed.anim");
  ASSERT_NE(unnamed, nullptr);
  EXPECT_EQ(unnamed->name(), "unnamed");
  anim->AddClip(unnamed, "grow");
  ASSERT_TRUE(anim->Play("grow"));
  world.step(0.25f);
  EXPECT_NEAR(object->transform()->localScale().x, 1.5f, 1e-5f);
}

TEST_F(LegacyAnimationTest, AOneShotStateStopsAtItsEndHoldingTheLastPoseAndFiresItsEventOnce) {
  anim->Play("hit");
  for (int i = 0; i < 20; ++i) world.step(0.05f);
  EXPECT_EQ(events->got, (std::vector<Received>{{"Damage_Point", "100"}}));
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FLOAT_EQ(anim->GetState("hit")->time(), 0.0f);  // rewound
  EXPECT_NEAR(eulerZ(), 90.0f, 1e-3f);
}

TEST_F(LegacyAnimationTest, SpeedZeroFreezesAndStopThenPlayRestarts) {
  anim->Play("hit");
  world.step(0.1f);
  AnimationState* s = anim->GetState("hit");
  EXPECT_NEAR(s->time(), 0.1f, 1e-5f);
  s->setSpeed(0.0f);
  world.step(0.1f);
  EXPECT_NEAR(s->time(), 0.1f, 1e-5f);
  EXPECT_TRUE(anim->isPlaying());
  s->setSpeed(1.0f);
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  anim->Play("hit");
  world.step(0.2f);
  EXPECT_NEAR(s->time(), 0.2f, 1e-5f);
  EXPECT_NEAR(eulerZ(), 36.0f, 1e-3f);
}

TEST_F(LegacyAnimationTest, LoopAndClampForeverAndSample) {
  anim->Play("spin");
  for (int i = 0; i < 5; ++i) world.step(0.25f);  // 1.25 s: one event at 0.5, wrapped at 0.25
  EXPECT_EQ(events->got, (std::vector<Received>{{"footstep", "half"}}));
  EXPECT_TRUE(anim->IsPlaying("spin"));
  EXPECT_NEAR(object->transform()->localEulerAngles().y, 90.0f, 1e-2f);

  AnimationState* hit = anim->GetState("hit");
  hit->setWrapMode(WrapMode::ClampForever);
  anim->Play("hit");
  run(2.0f);
  EXPECT_TRUE(anim->IsPlaying("hit"));
  EXPECT_NEAR(eulerZ(), 90.0f, 1e-3f);

  // Sample writes the pose of the current time without stepping.
  hit->setTime(0.25f);
  anim->Sample();
  EXPECT_NEAR(eulerZ(), 45.0f, 1e-3f);
  EXPECT_NEAR(hit->normalizedTime(), 0.5f, 1e-5f);
}

TEST_F(LegacyAnimationTest, PlayAutomaticallyStartsTheDefaultClipWhenEnabled) {
  SceneObject* other = world.createObject("other");
  other->SetActive(false);
  auto* a = other->addComponent<Animation>();
  a->setClip(content::Resources::Load<AnimationClip>("anim/hit"));
  EXPECT_FALSE(a->isPlaying());
  other->SetActive(true);
  EXPECT_TRUE(a->IsPlaying("hit"));
}

}  // namespace
}  // namespace engine::anim_test
