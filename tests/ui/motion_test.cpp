// Motion and state helpers: fill counting, the scrolling image, the parallax offset, rotations,
// press scaling and the intro sequencer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"
#include "ui/scene_anima_ctrl.h"
#include "ui/scaling.h"
#include "ui/ui_motion.h"

namespace {

using engine::Vector3;

void expectNear(const Vector3& a, const Vector3& b, const char* what = "", float eps = 1e-4f) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class MotionTest : public ::testing::Test {
 protected:
  void step(float dt, int n = 1) {
    for (int i = 0; i < n; ++i) world_.step(dt);
  }
  engine::World world_;
};

TEST_F(MotionTest, FillCountingWrapsEveryLengthAndEndsOnTheLastValue) {
  engine::SceneObject* o = world_.createObject("bar");
  auto* img = o->addComponent<engine::Image>();
  auto* fx = o->addComponent<UIFillAmountChangeEffect>();
  fx->img = img;
  fx->SetNum(150, 300, 100);
  EXPECT_TRUE(fx->isStart);
  // The rule itself, counting up: 150 → 0.5, 200 → full, just past 200 → wraps to ~0, 300 → full.
  EXPECT_FLOAT_EQ(fx->FillFor(150), 0.5f);
  EXPECT_FLOAT_EQ(fx->FillFor(200), 1.0f);
  EXPECT_NEAR(fx->FillFor(200.5f), 0.005f, 1e-6f);
  EXPECT_FLOAT_EQ(fx->FillFor(300), 1.0f);

  std::vector<float> shown;
  for (int i = 0; i < 6; ++i) {
    step(0.25f);
    shown.push_back(img->fillAmount());
  }
  // timer 0.25 → 187.5, 0.5 → 225, 0.75 → 262.5, 1 → 300, 1.25 → held at 300, then it stops.
  const std::vector<float> expected{0.875f, 0.25f, 0.625f, 1, 1, 1};
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_NEAR(shown[i], expected[i], 1e-5f) << "frame " << i;
  EXPECT_FALSE(fx->isStart);
  EXPECT_EQ(fx->timer, 0);

  // Counting down, an exact multiple shows empty.
  fx->SetNum(300, 150, 100);
  EXPECT_FLOAT_EQ(fx->FillFor(300), 0.0f);
  EXPECT_FLOAT_EQ(fx->FillFor(200), 0.0f);
  EXPECT_FLOAT_EQ(fx->FillFor(250), 0.5f);
  step(0.25f, 6);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.5f) << "ends on 150";
}

TEST_F(MotionTest, FillCountingIgnoresEqualNumbersAndAZeroLength) {
  engine::SceneObject* o = world_.createObject("bar");
  auto* img = o->addComponent<engine::Image>();
  auto* fx = o->addComponent<UIFillAmountChangeEffect>();
  fx->img = img;
  fx->SetNum(5, 5, 10);
  EXPECT_FALSE(fx->isStart);
  img->setFillAmount(0.3f);
  fx->SetNum(0, 10, 0);
  step(0.25f, 2);
  EXPECT_FLOAT_EQ(img->fillAmount(), 0.3f) << "no length: the bar is left alone";
}

TEST_F(MotionTest, ScrollingImageWrapsAtItsBoundsAndMovesInItsOwnAxes) {
  engine::SceneObject* o = world_.createObject("clouds");
  auto* m = o->addComponent<UIImageMove2>();
  m->moveDir = UIImageMove2::MoveDirection::Left;
  m->left = -10;
  m->right = 10;
  m->speed = 4;
  o->transform()->setLocalPosition(Vector3(-9.9f, 3, 0));
  step(0.1f);
  expectNear(o->transform()->localPosition(), Vector3(-10.3f, 3, 0));
  step(0.1f);
  expectNear(o->transform()->localPosition(), Vector3(9.6f, 3, 0), "past left: back to right, then moved");

  m->moveDir = UIImageMove2::MoveDirection::Up;
  m->up = 5;
  m->down = -5;
  o->transform()->setLocalEulerAngles(Vector3(0, 0, 90));  // its up is the parent's -x
  o->transform()->setLocalPosition(Vector3(0, 0, 0));
  step(0.25f, 2);
  expectNear(o->transform()->localPosition(), Vector3(-2, 0, 0));
}

TEST_F(MotionTest, ParallaxShiftsAgainstTheCameraMovement) {
  engine::SceneObject* cam = world_.createObject("camera");
  cam->transform()->setLocalPosition(Vector3(3, 0, 0));
  engine::SceneObject* layer = world_.createObject("far layer");
  layer->transform()->setLocalPosition(Vector3(0, 7, 0));
  auto* p = layer->addComponent<UIFarNearOffset>();
  p->targetCamera = cam->transform();
  p->cameraFix = 0.5f;
  step(0.016f);
  expectNear(layer->transform()->localPosition(), Vector3(0, 7, 0), "x already 0: untouched");
  cam->transform()->setLocalPosition(Vector3(5, 1, 0));
  step(0.016f);
  expectNear(layer->transform()->localPosition(), Vector3(-1, 0, 0));
}

TEST_F(MotionTest, RotationHelpers) {
  engine::SceneObject* o = world_.createObject("wheel");
  auto* full = o->addComponent<FullRotation>();
  full->setRotation(Vector3(0, 0, 720));
  EXPECT_EQ(full->Rotation(), Vector3(0, 0, 720)) << "kept unnormalised while the object matches";
  o->transform()->setLocalEulerAngles(Vector3(0, 0, 30));
  expectNear(full->Rotation(), Vector3(0, 0, 30), "resynchronised from the object");

  engine::SceneObject* spinner = world_.createObject("spinner");
  spinner->addComponent<TweenRotation>();
  step(0.016f, 3);
  expectNear(spinner->transform()->localEulerAngles(), Vector3(0, 0, 345));

  engine::SceneObject* arrow = world_.createObject("arrow");
  arrow->addComponent<OrientToPath>();
  step(0.016f);
  arrow->transform()->setPosition(Vector3(2, 0, 0));
  step(0.016f);
  expectNear(arrow->transform()->forward(), Vector3(1, 0, 0));
  step(0.016f);  // no movement: no turn
  expectNear(arrow->transform()->forward(), Vector3(1, 0, 0));
  arrow->transform()->setPosition(Vector3(2, 0, 5));
  step(0.016f);
  expectNear(arrow->transform()->forward(), Vector3(0, 0, 1));
}

TEST_F(MotionTest, PressScalingShrinksAndComesBack) {
  engine::SceneObject* o = world_.createObject("button");
  o->transform()->setLocalScale(Vector3(2, 2, 1));
  auto* s = o->addComponent<Scaling>();
  EXPECT_EQ(s->srcScale, Vector3(2, 2, 1));
  s->OnDown();
  step(0.025f);
  expectNear(o->transform()->localScale(), Vector3(1.95f, 1.95f, 0.5f));
  step(0.025f, 2);
  expectNear(o->transform()->localScale(), Vector3(1.9f, 1.9f, 0));
  s->OnUp();
  step(0.025f, 3);
  expectNear(o->transform()->localScale(), Vector3(2, 2, 1));

  s->OnDown();
  step(0.025f);
  o->SetActive(false);
  o->SetActive(true);
  expectNear(o->transform()->localScale(), Vector3(2, 2, 1), "activation restores the remembered scale");
  engine::Object::DestroyImmediate(o);
  step(0.025f, 2);  // its tweens are gone with it
}

TEST_F(MotionTest, IntroStepsTriggerTheirAnimatorsAndRunTheGameLogic) {
  engine::SceneObject* o = world_.createObject("intro");
  auto* ctrl = o->addComponent<SceneAnimaCtrl>();
  auto* camera = world_.createObject("camera")->addComponent<engine::Animator>();
  auto* scene = world_.createObject("scene")->addComponent<engine::Animator>();
  auto* curtain = world_.createObject("curtain")->addComponent<engine::Animator>();
  int runs = 0;
  ctrl->gameLogicRun = [&] { ++runs; };
  ctrl->BeginAnimation();  // no animators yet: nothing to trigger
  ctrl->cameraAnimator = camera;
  ctrl->sceneObjAnimator = scene;
  ctrl->curtainAnimator = curtain;

  ctrl->BeginAnimation();
  EXPECT_TRUE(camera->IsTriggerSet("begin"));
  EXPECT_FALSE(scene->IsTriggerSet("begin"));
  ctrl->SceneBegine();
  EXPECT_TRUE(scene->IsTriggerSet("begin"));
  EXPECT_FALSE(curtain->IsTriggerSet("begin"));
  ctrl->CurtainBegine();
  EXPECT_TRUE(curtain->IsTriggerSet("begin"));
  ctrl->GameBegine();
  EXPECT_EQ(runs, 1);
  ctrl->clear();
  ctrl->GameBegine();
  EXPECT_EQ(runs, 1);
}

}  // namespace
