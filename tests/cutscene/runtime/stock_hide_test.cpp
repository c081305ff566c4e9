// The hide item over the stage's "Build" hide lists: the linear fade, which stage it picks, the
// records it keeps when it finds no list, and the cutscene's revert of what it faded.
#include "cutscene/runtime/stock_hide.h"
#include "cutscene/stage/stage_nodes.h"
#include "engine/ui/graphic.h"
#include "stock_fixture.h"
#include "ui/ui_motion.h"

namespace cutscene_test {
namespace {

using engine::SceneObject;

class HideTest : public StockTest {
 protected:
  // root → "Build" → a hide list over one scenery object holding a UI image of `alpha`.
  engine::Image* stage(SceneObject* root, float alpha, const std::string& name) {
    SceneObject* build = world_->createObject("Build", world_->createObject("Scenery", root->transform())->transform());
    SceneObject* scenery = world_->createObject(name, build->transform());
    auto* image = scenery->addComponent<engine::Image>();
    image->setColor(engine::Color(1, 1, 1, alpha));
    build->addComponent<HideNodes>()->nodes.emplace_back(scenery);
    return image;
  }
  SceneObject* animationRoot() {
    SceneObject* o = world_->createObject("AnimationRoot");
    o->addComponent<AnimationRoot>();
    return o;
  }
  SceneObject* battleRoot() {
    SceneObject* o = world_->createObject("BattleRoot");
    o->addComponent<StockBattleRoot>();
    return o;
  }
  HideEvent* hide(float firetime, float duration, bool bHide = true) {
    makeCutscene(5);
    auto* h = addItem<HideEvent>(globalTrack_, "hide", firetime, duration);
    h->bHide = bHide;
    return h;
  }
};

TEST_F(HideTest, FadesLinearlyFromTheAlphaAtTheTriggerAndEndsAtTheTarget) {
  struct Case {
    bool bHide;
    float from;
    std::vector<std::pair<float, float>> steps;  // running time → alpha after that update
  };
  const std::vector<Case> cases = {
      {true, 0.8f, {{0, 0.8f}, {0.5f, 0.6f}, {1.0f, 0.4f}, {1.5f, 0.2f}, {2.0f, 0.0f}, {3.0f, 0.0f}}},
      {false, 0.2f, {{0, 0.2f}, {1.0f, 0.6f}, {2.5f, 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bHide ? "hide" : "show");
    engine::Image* image = stage(battleRoot(), c.from, "wall");
    HideEvent* h = hide(0, 2, c.bHide);
    for (auto [t, alpha] : c.steps) {
      run(globalTrack_, {t});
      EXPECT_NEAR(image->color().a, alpha, 1e-6) << "at " << t;
    }
    ASSERT_EQ(h->data.size(), 1u);
    EXPECT_FLOAT_EQ(h->data[0].revertAlpha, c.from);
    // Passing back over the item does not undo the fade.
    run(globalTrack_, {1.0f, 0.0f});
    EXPECT_NEAR(image->color().a, c.steps.back().second, 1e-6) << "reverse";
    freshWorld();
  }
}

TEST_F(HideTest, TheBattleRootsBuildListWinsAndWithoutBuildTheAnimationRootsStands) {
  engine::Image* battleWall = stage(battleRoot(), 1, "battle wall");
  engine::Image* animationWall = stage(animationRoot(), 1, "animation wall");
  HideEvent* h = hide(0, 1);
  run(globalTrack_, {0, 1});
  EXPECT_EQ(battleWall->color().a, 0) << "the battle root's list is faded";
  EXPECT_EQ(animationWall->color().a, 1) << "the animation root's list is not";

  freshWorld();
  SceneObject* bareBattle = battleRoot();
  world_->createObject("Other", bareBattle->transform());
  animationWall = stage(animationRoot(), 1, "animation wall");
  h = hide(0, 1);
  run(globalTrack_, {0, 1});
  EXPECT_EQ(animationWall->color().a, 0) << "no Build under the battle root: the animation root's list";
  ASSERT_EQ(h->data.size(), 1u);
}

TEST_F(HideTest, WithoutAListTheLastRecordsStayAndAJumpReappliesThem) {
  SceneObject* battle = battleRoot();
  engine::Image* wall = stage(battle, 0.8f, "wall");
  HideEvent* h = hide(1, 2);
  run(globalTrack_, {0, 1, 2});
  EXPECT_NEAR(wall->color().a, 0.4f, 1e-6);
  // The list goes away; a new trigger finds nothing and keeps the records.
  world_->destroyImmediate(battle->transform()->Find("Scenery/Build")->sceneObject()->getComponent<HideNodes>());
  run(globalTrack_, {0.5f, 1.0f});
  EXPECT_EQ(h->data.size(), 1u);
  EXPECT_TRUE(h->CacheState().empty());
  wall->setColor(engine::Color(1, 1, 1, 1));
  globalTrack_->SetTime(2.5f);  // 1.5 into the item: 0.8 + 0.75 × (0 − 0.8)
  EXPECT_NEAR(wall->color().a, 0.2f, 1e-6);
  globalTrack_->SetTime(4.0f);  // outside: nothing
  EXPECT_NEAR(wall->color().a, 0.2f, 1e-6);
}

TEST_F(HideTest, AZeroLengthItemJumpedOntoIsAtItsTarget) {
  engine::Image* wall = stage(battleRoot(), 0.8f, "wall");
  HideEvent* h = hide(1, 0);
  h->Trigger();
  h->SetTime(0, 0);
  EXPECT_EQ(wall->color().a, 0) << "no ramp to divide by its length";
}

TEST_F(HideTest, TheCutscenesRevertPutsTheFadedColoursBack) {
  engine::Image* wall = stage(battleRoot(), 0.8f, "wall");
  HideEvent* h = hide(0.5f, 1);
  cutscene_->isFinishRevert = true;
  cutscene_->Play();
  step(0.25f, 12);
  EXPECT_EQ(cutscene_->State(), CutsceneState::Playing);
  EXPECT_EQ(wall->color().a, 0) << "faded out by the end of the item";
  const auto records = h->CacheState();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].MemberName, "color");
  cutscene_->Stop(false);
  EXPECT_NEAR(wall->color().a, 0.8f, 1e-6) << "restored to its colour at the capture";
}

}  // namespace
}  // namespace cutscene_test
