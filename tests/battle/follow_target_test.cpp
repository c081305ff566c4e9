// Followers and head bars: UI elements kept over characters through a perspective camera, held
// still during a screen shake when asked, scaled by distance; UHeadUI building its bar.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/head_ui.h"
#include "battle/shake_manager.h"
#include "battle/ui_follow_target.h"
#include "engine/ui/graphic.h"
#include "tests/battle/hud_fixture.h"
#include "ui/ui_zorder.h"

namespace hud_test {
namespace {

using engine::Vector2;
using engine::Vector3;

void expectNear(const Vector2& a, const Vector2& b, float eps = 0.05f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

class FollowTest : public HudTest {
 protected:
  UUIFollowTarget* follower(engine::Transform* target, bool shakingStop = true) {
    engine::RectTransform* bar = uiChild("bar", canvas_->transform());
    bar_ = bar;
    auto* f = bar->sceneObject()->addComponent<UUIFollowTarget>();
    f->target = target;
    f->targetCamera = sceneCamera_;
    f->uiCamera = hudCamera_;
    f->canvas = canvas_;
    f->isShakingStop = shakingStop;
    return f;
  }
  engine::RectTransform* bar_ = nullptr;
};

TEST_F(FollowTest, BarFollowsAMovingTargetThroughThePerspectiveCamera) {
  engine::Transform* hero = character(Vector3(0, 0, 10));
  UUIFollowTarget* f = follower(hero);
  f->Init();
  expectNear(bar_->anchoredPosition(), Vector2(10000, 10000));  // parked until placed
  EXPECT_FALSE(f->updated());
  EXPECT_NEAR(f->Fomat(), 10, 1e-4f);

  step();
  EXPECT_TRUE(f->updated());
  expectNear(bar_->anchoredPosition(), Vector2(0, 0));  // the screen centre is the canvas centre

  // Halfway to the right edge and a quarter up: (480, 135) in canvas pixels.
  hero->setPosition(Vector3(halfWidthAt(10) * 0.5f, halfHeightAt(10) * 0.25f, 10));
  step();
  expectNear(bar_->anchoredPosition(), Vector2(480, 135));

  // Twice as far away, the same offset covers half the screen distance.
  hero->setPosition(Vector3(halfWidthAt(10) * 0.5f, 0, 20));
  step();
  expectNear(bar_->anchoredPosition(), Vector2(240, 0));

  // The camera turns: a target straight ahead of it comes back to the centre.
  sceneCamera_->transform()->setEulerAngles(Vector3(0, 90, 0));
  hero->setPosition(Vector3(15, 0, 0));
  step();
  expectNear(bar_->anchoredPosition(), Vector2(0, 0));
}

TEST_F(FollowTest, DefaultsComeFromTheMainCameraAndTheOwnTransform) {
  engine::Transform* hero = character(Vector3(0, 0, 5));
  engine::RectTransform* bar = uiChild("bar", canvas_->transform());
  auto* f = bar->sceneObject()->addComponent<UUIFollowTarget>();
  f->target = hero;
  f->Init();
  EXPECT_EQ(f->targetCamera.get(), sceneCamera_);
  EXPECT_EQ(f->uiCamera.get(), sceneCamera_);
  EXPECT_EQ(f->ui.get(), bar);
}

TEST_F(FollowTest, HoldsStillWhileTheScreenShakesOnlyWhenAskedTo) {
  engine::Transform* hero = character(Vector3(2, 1, 10));
  follower(hero, true);
  engine::RectTransform* stillBar = bar_;
  follower(hero, false);
  engine::RectTransform* movingBar = bar_;
  step();
  const Vector2 before = stillBar->anchoredPosition();
  expectNear(movingBar->anchoredPosition(), before);

  ShakeManager* shake = ShakeManager::Instance();
  shake->setCanShake(true);
  shake->SetShake(sceneCamera_->transform(), 0, 0.5f, 4, 0.5f, Vector3(1, 0, 0), ShakeType::fix, false);
  bool movingMoved = false;
  for (int i = 0; i < 20 && shake->isShaking(); ++i) {
    step();
    expectNear(stillBar->anchoredPosition(), before);
    if (std::fabs(movingBar->anchoredPosition().x - before.x) > 1) movingMoved = true;
  }
  EXPECT_TRUE(movingMoved) << "a follower that does not stop follows the shaken view";
  step(1.0f / 60, 30);
  EXPECT_FALSE(shake->isShaking());
  hero->setPosition(Vector3(0, 0, 10));
  step();
  expectNear(stillBar->anchoredPosition(), Vector2(0, 0));

  // A follower that was never placed is placed even during a shake.
  shake->SetShake(sceneCamera_->transform(), 0, 0.5f, 4, 0.5f, Vector3(1, 0, 0), ShakeType::fix, false);
  UUIFollowTarget* late = follower(hero, true);
  step();
  EXPECT_TRUE(late->updated());
  EXPECT_LT(std::fabs(bar_->anchoredPosition().x), 1000);
}

TEST_F(FollowTest, ScalesWithDistanceAndCanStayWhereTheTargetStarted) {
  engine::Transform* hero = character(Vector3(0, 0, 10));
  UUIFollowTarget* f = follower(hero);
  f->changeScaleForDistance = true;
  step();
  EXPECT_NEAR(bar_->localScale().x, 1, 1e-5f);
  hero->setPosition(Vector3(0, 0, 20));
  step();
  EXPECT_NEAR(bar_->localScale().x, 0.5f, 1e-5f);
  EXPECT_NEAR(bar_->localScale().z, 0.5f, 1e-5f);

  engine::Transform* other = character(Vector3(halfWidthAt(10) * 0.5f, 0, 10));
  UUIFollowTarget* fixed = follower(other);
  fixed->justCreateFollow = true;
  step();
  other->setPosition(Vector3(0, 0, 10));
  step();
  expectNear(bar_->anchoredPosition(), Vector2(480, 0));
}

TEST_F(FollowTest, ABarWhoseTargetIsGoneIsDestroyedOrLeftInPlace) {
  engine::Transform* a = character(Vector3(0, 0, 10));
  UUIFollowTarget* fa = follower(a);
  fa->destroyUIWhenTargetDestroy = true;
  engine::Ref<engine::SceneObject> barA = bar_->sceneObject();
  engine::Transform* b = character(Vector3(0, 0, 10));
  follower(b);
  engine::Ref<engine::RectTransform> barB = bar_;
  step();
  engine::Object::DestroyImmediate(a->sceneObject());
  engine::Object::DestroyImmediate(b->sceneObject());
  step();
  EXPECT_FALSE(barA);
  ASSERT_TRUE(barB);
  expectNear(barB->anchoredPosition(), Vector2(0, 0));
}

TEST_F(FollowTest, HeadUIBuildsTheBarUnderItsContainerAndForwardsTheFills) {
  // The bar template: an entry with two filled images.
  engine::SceneObject* prefab = world_.createObject("HeadBar");
  prefab->addComponent<engine::RectTransform>();
  auto* entry = prefab->addComponent<UHeadUIEntry>();
  engine::SceneObject* hpObj = world_.createObject("hp", prefab->transform());
  entry->hp = hpObj->addComponent<engine::Image>();
  engine::SceneObject* mpObj = world_.createObject("mp", prefab->transform());
  entry->mp = mpObj->addComponent<engine::Image>();
  prefab->SetActive(false);

  engine::Transform* hero = character(Vector3(0, 0, 10));
  auto* head = world_.createObject("hero head")->addComponent<UHeadUI>();
  EXPECT_EQ(head->Init(), nullptr) << "nothing to build without a template";
  head->headUIPrefab = prefab;
  head->uiRootName = "Battle/Heads";
  head->sceneRoot = canvas_->sceneObject();
  head->target = hero;
  head->sceneCamera = sceneCamera_;
  head->hudCamera = hudCamera_;
  head->sceneCanvas = canvas_;
  engine::SceneObject* bar = head->Init();
  ASSERT_NE(bar, nullptr);
  bar->SetActive(true);
  engine::Transform* container = canvas_->transform()->Find("Battle/Heads");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(bar->transform()->parent(), container);
  EXPECT_NE(container->sceneObject()->getComponent<UIZOrderForSiblingIndex>(), nullptr);
  auto* follow = bar->getComponent<UUIFollowTarget>();
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->target.get(), hero);
  EXPECT_EQ(follow->targetCamera.get(), sceneCamera_);
  EXPECT_EQ(follow->uiCamera.get(), hudCamera_);
  EXPECT_EQ(follow->canvas.get(), canvas_);
  EXPECT_TRUE(follow->destroyUIWhenTargetDestroy);
  EXPECT_FALSE(follow->isShakingStop);

  head->HpChange(0.25f);
  head->MpChange(0.75f);
  ASSERT_NE(head->entry(), nullptr);
  EXPECT_FLOAT_EQ(head->entry()->hp->fillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(head->entry()->mp->fillAmount(), 0.75f);
  EXPECT_FLOAT_EQ(entry->hp->fillAmount(), 1.0f) << "the template is untouched";

  // The container's ordering sees the bar as a follower.
  auto* order = container->sceneObject()->getComponent<UIZOrderForSiblingIndex>();
  order->AddFollowTarget(bar->transform());
  EXPECT_EQ(order->childList.size(), 1u);

  // A second Init builds a second bar in the same container.
  engine::SceneObject* again = head->Init();
  EXPECT_NE(again, bar);
  EXPECT_EQ(container->childCount(), 2);
  head->DestroyHeadUI();
  EXPECT_EQ(container->childCount(), 1);
  EXPECT_FALSE(head->head);
}

}  // namespace
}  // namespace hud_test
