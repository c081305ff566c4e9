#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

class SkeletonTest : public AnimFixture {
 protected:
  void SetUp() override {
    AnimFixture::SetUp();
    data = content::Resources::Load<SkeletonData>("anim/hero.skeleton");
    ASSERT_NE(data, nullptr) << (log.lines().empty() ? "" : log.lines().back().text);
    object = world.createObject("Model");
    spine = object->addComponent<SkeletonAnimation>();
    spine->setSkeletonDataAsset(data);
    ASSERT_TRUE(spine->Initialize());
    spine->state()->onEvent = [this](TrackEntry* e, const SkeletonEvent& ev) {
      heard.push_back(e->animation()->name() + ":" + ev.name + ":" + ev.stringValue + ":" + std::to_string(ev.intValue));
    };
    spine->state()->onComplete = [this](TrackEntry* e) { heard.push_back(e->animation()->name() + ":complete"); };
  }
  std::vector<std::string> take() {
    std::vector<std::string> out = std::move(heard);
    heard.clear();
    return out;
  }
  Vector2 boneAt(const char* name) const {
    Bone* b = spine->skeleton()->FindBone(name);
    return b ? Vector2(b->worldX, b->worldY) : Vector2(999, 999);
  }

  std::shared_ptr<SkeletonData> data;
  SceneObject* object = nullptr;
  SkeletonAnimation* spine = nullptr;
  std::vector<std::string> heard;
};

void expectNear(const Vector2& a, const Vector2& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
}

TEST_F(SkeletonTest, FileGivesBonesSlotsSkinsAnimationsAndItsTexture) {
  EXPECT_EQ(data->bones().size(), 4u);
  EXPECT_EQ(data->slots().size(), 3u);
  ASSERT_NE(data->FindSkin("red"), nullptr);
  ASSERT_NE(data->defaultSkin(), nullptr);
  ASSERT_NE(data->FindAnimation("attack"), nullptr);
  EXPECT_FLOAT_EQ(data->FindAnimation("attack")->duration(), 0.6f);
  EXPECT_EQ(data->FindAnimation("nope"), nullptr);
  ASSERT_NE(data->texture(), nullptr);
  EXPECT_EQ(data->texture()->width(), 64);
  EXPECT_EQ(data->texture()->height(), 32);
  // Setup pose, lengths at the file's scale of 0.5.
  expectNear(boneAt("hip"), Vector2(0, 5), "hip");
  expectNear(boneAt("attack"), Vector2(2.5f, 7), "attack");
  EXPECT_NEAR(spine->skeleton()->FindBone("arm")->worldRotationX(), 90.0f, 1e-3f);
}

TEST_F(SkeletonTest, BadSkeletonFilesAreRefusedWithTheirPlace) {
  auto texture = std::make_shared<Texture2D>(64, 32);
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"bones": []})", "bones: a skeleton needs a root bone"},
      {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "bones[1].parent: no earlier bone named 'c'"},
      {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "bones[1]: only the first bone may be without a parent"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "slots[0].bone: no bone named 'x'"},
      {R"({"bones": [{"name": "a"}], "regions": {"r": {"x": 60, "y": 0, "width": 8, "height": 8}}})", "regions.r: the region lies outside the 64x32 page"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}], "skins": {"default": {"s": {"q": {}}}}})", "skins.default.s.q.region: no region named 'q'"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachment": "q"}]})", "slots[0].attachment: no skin has an attachment 'q'"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [[0.5, 1], [0.2, 0]]}}}}})", "animations.x.bones.a.rotate[1][0]: times must not go back"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"events": [{"time": 0, "name": "boom"}]}}})", "animations.x.events[0].name: no event named 'boom'"},
      {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"spin": []}}}}})", "animations.x.bones.a.spin: unknown key"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(SkeletonData::fromJsonText(c.text, "bad.skeleton", &error, texture), nullptr) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  got: " << error;
  }
  std::string error;
  EXPECT_EQ(SkeletonData::fromJsonText(R"({"texture": "anim/none.png", "bones": [{"name": "a"}]})", "t.skeleton", &error),
            nullptr);
  EXPECT_NE(error.find("texture"), std::string::npos) << error;
}

TEST_F(SkeletonTest, AnAnimationStepPosesBonesAndRunsColourAndAttachmentTimelines) {
  ASSERT_NE(spine->state()->SetAnimation(0, "attack", false), nullptr);
  spine->Update(0.3f);
  Bone* arm = spine->skeleton()->FindBone("arm");
  EXPECT_NEAR(arm->worldRotationX(), 45.0f, 1e-3f);
  EXPECT_NEAR(arm->worldScaleX(), 1.5f, 1e-4f);
  expectNear(boneAt("attack"), Vector2(2.5f + 2.1213203f, 5 + 2.1213203f), "attack at 0.3");
  Slot* weapon = spine->skeleton()->FindSlot("weapon");
  EXPECT_NEAR(weapon->color.g, 0.5f, 1e-5f);
  EXPECT_NEAR(weapon->color.a, 1.0f, 1e-5f);
  EXPECT_EQ(weapon->attachment(), nullptr);  // the key at 0.3 clears it
  spine->Update(0.2f);
  ASSERT_NE(weapon->attachment(), nullptr);
  EXPECT_EQ(weapon->attachment()->name(), "club");
  // Past its end a one-shot holds its last pose.
  spine->Update(1.0f);
  EXPECT_NEAR(arm->worldRotationX(), 0.0f, 1e-3f);
  EXPECT_TRUE(spine->state()->GetCurrent(0)->IsComplete());
  // Another animation replaces it at once; the slots it keyed are back in their setup pose.
  spine->setAnimationName("idle");
  spine->Update(0.25f);
  EXPECT_EQ(spine->AnimationName(), "idle");
  EXPECT_NEAR(arm->worldRotationX(), 90.0f, 1e-3f);
  ASSERT_NE(weapon->attachment(), nullptr);
  EXPECT_EQ(weapon->attachment()->name(), "weapon");
  EXPECT_NEAR(weapon->color.a, 0.5f, 1e-5f);
  expectNear(boneAt("hip"), Vector2(0, 5.25f), "hip during idle");
}

TEST_F(SkeletonTest, EventsAndCompletionsAcrossStepsAndLoops) {
  spine->state()->SetAnimation(0, "idle", true);
  spine->Update(0.0f);
  EXPECT_EQ(take(), (std::vector<std::string>{"idle:hit:start:1"}));
  spine->Update(0.5f);
  EXPECT_EQ(take(), (std::vector<std::string>{"idle:hit:d:1"}));
  spine->Update(0.5f);
  EXPECT_EQ(take(), (std::vector<std::string>{"idle:hit:start:1", "idle:complete"}));
  spine->Update(1.0f);
  EXPECT_EQ(take(), (std::vector<std::string>{"idle:hit:d:1", "idle:hit:start:1", "idle:complete"}));

  spine->state()->SetAnimation(0, "attack", false);
  spine->Update(0.25f);
  EXPECT_EQ(take(), (std::vector<std::string>{"attack:hit:first:1"}));
  spine->Update(1.0f);
  EXPECT_EQ(take(), (std::vector<std::string>{"attack:hit:d:2", "attack:complete"}));
  spine->Update(1.0f);
  EXPECT_TRUE(take().empty());
}

TEST_F(SkeletonTest, PauseStopsItsOwnAdvancingAndTimeScalesApply) {
  spine->state()->SetAnimation(0, "idle", true);
  run(0.5f);
  EXPECT_NEAR(spine->state()->GetCurrent(0)->trackTime(), 0.5f, 1e-5f);
  spine->setPause(true);
  run(0.5f);
  EXPECT_NEAR(spine->state()->GetCurrent(0)->trackTime(), 0.5f, 1e-5f);
  spine->Update(0.25f);  // by hand it still moves
  EXPECT_NEAR(spine->state()->GetCurrent(0)->trackTime(), 0.75f, 1e-5f);
  spine->setTimeScale(2.0f);
  spine->state()->timeScale = 0.5f;
  spine->state()->GetCurrent(0)->timeScale = 3.0f;
  spine->Update(0.1f);
  EXPECT_NEAR(spine->state()->GetCurrent(0)->trackTime(), 1.05f, 1e-5f);
  EXPECT_NEAR(spine->state()->GetCurrent(0)->animationTime(), 0.05f, 1e-5f);
  EXPECT_EQ(spine->state()->SetAnimation(0, "nope", true), nullptr);
  EXPECT_TRUE(log.contains("no animation named 'nope'"));
  EXPECT_EQ(spine->AnimationName(), "idle");
}

TEST_F(SkeletonTest, TheMeshIsOneTexturedQuadPerAttachedSlot) {
  spine->LateUpdate();
  const SkeletonMesh& m = spine->mesh();
  ASSERT_EQ(m.vertices.size(), 12u);
  EXPECT_EQ(m.triangles, (std::vector<int>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}));
  struct Corner {
    float x, y, u, v;
  };
  const Corner expected[12] = {
      {-8, 5, 0, 0},      {8, 5, 0.5f, 0},      {8, 21, 0.5f, 1},      {-8, 21, 0, 1},       // body
      {-4, 21, 0.5f, 0.5f}, {4, 21, 0.75f, 0.5f}, {4, 29, 0.75f, 1},   {-4, 29, 0.5f, 1},    // head
      {6.5f, 5, 0.5f, 0},  {6.5f, 21, 1, 0},      {-1.5f, 21, 1, 0.5f}, {-1.5f, 5, 0.5f, 0.5f},  // weapon, turned 90
  };
  for (size_t i = 0; i < 12; ++i) {
    EXPECT_NEAR(m.vertices[i].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(m.vertices[i].y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(m.uv[i].x, expected[i].u, 1e-5f) << i;
    EXPECT_NEAR(m.uv[i].y, expected[i].v, 1e-5f) << i;
  }
  EXPECT_FLOAT_EQ(m.colors[8].a, 0.5f);  // the weapon slot's colour
  // The skeleton colour tints every quad.
  spine->skeleton()->color = Color(1, 0.5f, 1, 0.5f);
  spine->LateUpdate();
  EXPECT_FLOAT_EQ(spine->mesh().colors[0].g, 0.5f);
  EXPECT_FLOAT_EQ(spine->mesh().colors[8].a, 0.25f);
  // The renderer shows the skeleton's page.
  auto* renderer = object->getComponent<MeshRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), data->texture());
}

TEST_F(SkeletonTest, SkinsAndSlotAttachmentChanges) {
  Skeleton* sk = spine->skeleton();
  EXPECT_TRUE(sk->SetSkin("red"));
  EXPECT_EQ(sk->skin()->name(), "red");
  spine->LateUpdate();
  EXPECT_NEAR(spine->mesh().uv[4].x, 0.75f, 1e-5f);  // head_red region
  EXPECT_FALSE(sk->SetSkin("blue"));
  EXPECT_EQ(sk->skin()->name(), "red");
  // Attachments the skin lacks come from the default skin.
  EXPECT_TRUE(sk->SetAttachment("weapon", "club"));
  spine->LateUpdate();
  // Twice as wide along the arm (which points up): from 8 - 16 to 8 + 16 in its space.
  EXPECT_NEAR(spine->mesh().vertices[8].y, -3.0f, 1e-4f);
  EXPECT_NEAR(spine->mesh().vertices[9].y, 29.0f, 1e-4f);
  EXPECT_NEAR(spine->mesh().vertices[9].x, 6.5f, 1e-4f);
  EXPECT_TRUE(sk->SetAttachment("weapon", ""));
  spine->LateUpdate();
  EXPECT_EQ(spine->mesh().vertices.size(), 8u);
  EXPECT_FALSE(sk->SetAttachment("weapon", "bow"));
  EXPECT_FALSE(sk->SetAttachment("tail", "club"));
  EXPECT_TRUE(log.contains("slot 'weapon' has no attachment 'bow'"));
  sk->SetSlotsToSetupPose();
  spine->LateUpdate();
  EXPECT_EQ(spine->mesh().vertices.size(), 12u);
  EXPECT_NEAR(spine->mesh().uv[4].x, 0.75f, 1e-5f);  // still the red head
  auto* club = dynamic_cast<RegionAttachment*>(data->defaultSkin()->GetAttachment(2, "club"));
  ASSERT_NE(club, nullptr);
  EXPECT_EQ(club->scaleX, 2.0f);
}

TEST_F(SkeletonTest, ContentFilesMakeASkeletonComponentThatPlaysItsStartingAnimation) {
  const char* text = R"({"objects": [{"name": "Spine", "components": [
      {"type": "engine.SkeletonAnimation", "fields": {"skeletonDataAsset": {"asset": "anim/hero.skeleton"},
                                                      "initialSkinName": "red", "AnimationName": "idle", "loop": true}}]}]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "spine.json");
  ASSERT_TRUE(result.ok()) << result.error;
  auto* s = result.objects.at(0)->getComponent<SkeletonAnimation>();
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->valid());
  EXPECT_EQ(s->skeleton()->skin()->name(), "red");
  EXPECT_EQ(s->AnimationName(), "idle");
  EXPECT_EQ(s->skeletonDataAsset(), data);
  run(0.25f);
  EXPECT_NEAR(s->skeleton()->FindBone("hip")->worldY, 5.25f, 1e-4f);
  EXPECT_EQ(s->mesh().vertices.size(), 12u);
}

}  // namespace
}  // namespace engine::anim_test

namespace engine::anim_test {
namespace {

TEST_F(SkeletonTest, ExtremeCallsAreRefusedOrBounded) {
  EXPECT_EQ(spine->state()->SetAnimation(2147483647, "idle", true), nullptr);
  EXPECT_TRUE(log.contains("track 2147483647 is out of range"));
  EXPECT_EQ(spine->state()->SetAnimation(-1, "idle", true), nullptr);
  // A skeleton of other data: the animation's bones and slots past its own are skipped.
  auto small = SkeletonData::fromJsonText(R"({"bones": [{"name": "only"}]})", "small.skeleton", nullptr,
                                          std::make_shared<Texture2D>(4, 4));
  ASSERT_NE(small, nullptr);
  Skeleton other(small);
  spine->state()->SetAnimation(0, "attack", true);
  spine->state()->Update(0.1f);
  spine->state()->Apply(other);
  // Huge and infinite steps end; the track stays usable.
  spine->Update(3.0e38f);
  spine->Update(std::numeric_limits<float>::infinity());
  spine->state()->GetCurrent(0)->setTrackTime(0.0f);
  spine->Update(0.3f);
  EXPECT_NEAR(spine->skeleton()->FindBone("arm")->worldRotationX(), 45.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::anim_test
