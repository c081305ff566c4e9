// Fade and mask items: which characters a role fade picks, the alpha along the curve, the
// gathering rules of fade-in and fade-out, actor fades, the colours put back by their revert
// records, and the mask flash handed to the battle root.
#include "cutscene/items/fade_items.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "camera_fade_fixture.h"
#include "engine/render/light.h"

namespace items_test {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::Transform;
using VOvuvevuz::RevertMode;
using CampE = CutSceneData::CutSceneCamp;
using Pos = CutSceneData::CampPosition;

const char* const kSlots[] = {"Friend_1", "Friend_2", "Enemy_1", "Enemy_2", "Enemy_3"};

class FadeItemsTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    for (const char* slot : kSlots) lights_[slot] = addLight(node(std::string("Character/") + slot + "/Rotation/Player"));
  }
  engine::Light* addLight(Transform* parent) {
    auto* light = world_->createObject("glow", parent)->addComponent<engine::Light>();
    light->setColor(Color(1, 0.5f, 0.25f, 1));
    return light;
  }
  void resetAlpha(float a = 1) {
    for (auto& [slot, light] : lights_) light->setColor(Color(1, 0.5f, 0.25f, a));
  }
  std::set<std::string> transparent() const {
    std::set<std::string> out;
    for (const auto& [slot, light] : lights_) {
      if (light->color().a == 0) out.insert(slot);
    }
    return out;
  }
  std::map<std::string, engine::Light*> lights_;
};

TEST_F(FadeItemsTest, RoleFlagsPickTheCharacters) {
  struct Case {
    std::vector<CutSceneData::Camp> attack;
    std::vector<CutSceneData::Camp> attacked;
    bool flags[4];  // attack, attack other, attacked, attacked other
    std::set<std::string> faded;
  } cases[] = {
      {{{CampE::Friend, Pos::position1}}, {{CampE::Enemy, Pos::position1}, {CampE::Enemy, Pos::position2}},
       {true, false, true, false}, {"Friend_1", "Enemy_1", "Enemy_2"}},
      // Every slot, whether or not a character stands there (the inactive Enemy_3 too).
      {{{CampE::Friend, Pos::position1}}, {{CampE::Enemy, Pos::position1}},
       {true, true, true, true}, {"Friend_1", "Friend_2", "Enemy_1", "Enemy_2", "Enemy_3"}},
      {{{CampE::Friend, Pos::position1}}, {{CampE::Enemy, Pos::position1}, {CampE::Enemy, Pos::position2}},
       {false, true, false, true}, {"Friend_2", "Enemy_3"}},
      // Only the position counts: the Enemy entry marks Friend_2 a participant of the attacking side.
      {{{CampE::Friend, Pos::position1}, {CampE::Enemy, Pos::position2}}, {{CampE::Enemy, Pos::position1}},
       {true, false, false, false}, {"Friend_1", "Friend_2"}},
      // An enemy attack: the attacking side is the enemy's, tested against Attack.
      {{{CampE::Enemy, Pos::position3}}, {{CampE::Friend, Pos::position2}},
       {true, false, true, false}, {"Enemy_3", "Friend_2"}},
      {{}, {{CampE::Enemy, Pos::position1}}, {true, true, true, true}, {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n++);
    resetAlpha();
    data_->Attack = c.attack;
    data_->Attacked = c.attacked;
    auto* item = world_->createObject("out")->addComponent<FadeOutEvent>();
    item->duration = 1;
    item->AttackFadeOut = c.flags[0];
    item->AttackOtherFadeOut = c.flags[1];
    item->AttackedFadeOut = c.flags[2];
    item->AttackedOtherFadeOut = c.flags[3];
    item->Trigger();
    item->End();
    EXPECT_EQ(transparent(), c.faded);
    EXPECT_EQ(item->CacheState().size(), c.faded.size()) << "one colour record per faded light";
  }
}

TEST_F(FadeItemsTest, AlphaFollowsTheCurveFromTheGatheredAlpha) {
  resetAlpha(0.2f);
  auto* in = world_->createObject("in")->addComponent<FadeInEvent>();
  in->duration = 2;
  in->Trigger();
  ASSERT_EQ(in->data.size(), 3u);
  in->UpdateTime(1, 0.1f);  // half way: the ease-in-out curve gives 0.5
  EXPECT_NEAR(lights_["Enemy_1"]->color().a, 0.6f, 1e-6f);
  EXPECT_EQ(lights_["Enemy_1"]->color().r, 1) << "the colour is kept";
  EXPECT_EQ(lights_["Friend_2"]->color().a, 0.2f) << "not a participant";
  in->SetTime(3, 0.1f);  // outside: nothing
  EXPECT_NEAR(lights_["Enemy_1"]->color().a, 0.6f, 1e-6f);
  // A second trigger re-reads the current alpha as the new start.
  in->Trigger();
  EXPECT_NEAR(in->data[0].revertAlpha, 0.6f, 1e-6f);
  in->UpdateTime(0, 0);
  EXPECT_NEAR(lights_["Enemy_1"]->color().a, 0.6f, 1e-6f);
  in->End();
  EXPECT_EQ(lights_["Enemy_1"]->color().a, 1);

  // A fade-out gathers once: its second trigger keeps the first start.
  auto* out = world_->createObject("out")->addComponent<FadeOutEvent>();
  out->duration = 1;
  out->Trigger();
  out->UpdateTime(0.5f, 0.1f);
  EXPECT_NEAR(lights_["Friend_1"]->color().a, 0.5f, 1e-6f);
  out->Trigger();
  out->UpdateTime(0.5f, 0.1f);
  EXPECT_NEAR(lights_["Friend_1"]->color().a, 0.5f, 1e-6f);
  // Something added after gathering is not faded.
  auto* late = addLight(node("Character/Friend_1/Rotation"));
  out->End();
  EXPECT_EQ(lights_["Friend_1"]->color().a, 0);
  EXPECT_EQ(late->color().a, 1);
}

TEST_F(FadeItemsTest, SteppedOverFadeOutStillEndsTransparent) {
  VOvuvevuz::Cutscene* cs = makeCutscene(1);
  addItem<FadeOutEvent>(globalTrack_, 0.1f, 0.1f);
  auto* in = addItem<FadeInEvent>(globalTrack_, 0.3f, 0.1f);
  in->AttackOtherFadeIn = true;  // Friend_2 would go opaque if it were gathered
  lights_["Friend_2"]->setColor(Color(1, 1, 1, 0));
  ASSERT_TRUE(playToEnd(cs, 0.5f));
  EXPECT_EQ(transparent(), (std::set<std::string>{"Friend_1", "Enemy_1", "Enemy_2", "Friend_2"}));
  EXPECT_TRUE(in->data.empty()) << "a fade-in ended without its trigger gathers nothing";
}

TEST_F(FadeItemsTest, AnimationStagePlacesAreFadedByIndex) {
  SceneObject* stage = load("stages/animation");
  ASSERT_TRUE(stage);
  Transform* A = stage->transform();
  std::map<std::string, engine::Light*> places;
  for (const char* path : {"AttackRoot/Attack/Attack_1", "AttackRoot/Attack/Attack_2", "AttackedRoot/Attacked/Attacked_1",
                           "AttackedRoot/Attacked/Attacked_2", "AttackedRoot/Attacked/Attacked_3"}) {
    places[path] = addLight(A->Find(path));
  }
  auto* out = world_->createObject("out")->addComponent<FadeOutEvent>();
  out->AttackOtherFadeOut = true;
  out->AttackedOtherFadeOut = true;
  out->Trigger();
  out->End();
  std::set<std::string> faded;
  for (const auto& [path, light] : places) {
    if (light->color().a == 0) faded.insert(path);
  }
  // One attacker and two attacked: their places, whatever the "other" flags say.
  EXPECT_EQ(faded, (std::set<std::string>{"AttackRoot/Attack/Attack_1", "AttackedRoot/Attacked/Attacked_1",
                                          "AttackedRoot/Attacked/Attacked_2"}));
  EXPECT_EQ(transparent().size(), 5u) << "the battle slots are faded too";
}

TEST_F(FadeItemsTest, RevertPutsTheColoursBack) {
  for (RevertMode mode : {RevertMode::Revert, RevertMode::Finalize}) {
    SCOPED_TRACE(static_cast<int>(mode));
    resetAlpha();
    VOvuvevuz::Cutscene* cs = makeCutscene(1);
    cs->isFinishRevert = true;
    auto* out = addItem<FadeOutEvent>(globalTrack_, 0.1f, 0.3f);
    out->runtimeRevertMode = mode;
    engine::Light* own = addLight(actor_->transform());
    auto* custom = addItem<FadeOutCustomEvent>(actorTrack_, 0.2f, 0.3f);
    custom->runtimeRevertMode = mode;
    cs->Play();
    for (int i = 0; i < 7; ++i) step(0.1f);
    EXPECT_EQ(lights_["Friend_1"]->color().a, 0) << "the role fade ran";
    EXPECT_EQ(own->color().a, 0) << "the actor fade ran";
    ASSERT_TRUE(playToEnd(cs));
    const float expected = mode == RevertMode::Revert ? 1.0f : 0.0f;
    EXPECT_EQ(lights_["Friend_1"]->color().a, expected);
    EXPECT_EQ(lights_["Enemy_2"]->color().a, expected);
    EXPECT_EQ(own->color().a, expected);
    EXPECT_EQ(lights_["Friend_2"]->color().a, 1) << "never faded";
    engine::Object::DestroyImmediate(cs->sceneObject());
    engine::Object::DestroyImmediate(actor_);
  }
}

TEST_F(FadeItemsTest, CustomFadeWorksOnTheActorAlone) {
  makeCutscene(1);
  engine::Light* light = addLight(actor_->transform());
  auto* in = addItem<FadeInCustomEvent>(actorTrack_, 0, 1);
  light->setColor(Color(1, 1, 1, 0));
  in->Trigger(nullptr);
  EXPECT_FALSE(in->isTriggered);
  in->Trigger(actor_);
  in->UpdateTime(nullptr, 0.5f, 0.1f);  // the actor passed in is not consulted
  EXPECT_NEAR(light->color().a, 0.5f, 1e-6f);
  in->End(nullptr);
  EXPECT_EQ(light->color().a, 1);
  auto records = in->CacheState();
  ASSERT_EQ(records.size(), 1u) << "the track's first actor's colours";
  EXPECT_EQ(records[0].Instance.get(), light);
  EXPECT_EQ(lights_["Friend_1"]->color().a, 1) << "the characters are not touched";
}

TEST_F(FadeItemsTest, MaskInAsksTheBattleRootForAFlash) {
  auto* mask = world_->createObject("mask")->addComponent<MaskInEvent>();
  mask->custemColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
  mask->Trigger();
  mask->needInAlpha = true;
  mask->needOutAlpha = false;
  mask->duration = 0.5f;
  mask->Trigger();
  EXPECT_EQ(root_->masks, (std::vector<std::string>{"RGBA(0.100, 0.200, 0.300, 0.400) 0.8 - out",
                                                 "RGBA(0.100, 0.200, 0.300, 0.400) 0.5 in -"}));
  engine::Object::DestroyImmediate(battle_);
  mask->Trigger();  // no battle root: nothing
}

}  // namespace
}  // namespace items_test
