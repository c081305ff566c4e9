// Layout adaptation and head-bar ordering: UIAdaption on several screens, the canvas scaler, and
// UIZOrderForSiblingIndex sorting bars by their targets' depth.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_adaption.h"
#include "ui/ui_zorder.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class AdaptionTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Application::setScreenSize(1920, 1080); }
  // A UI root with a scaler of reference (rx, ry) and a panel of the given type, on a w × h screen.
  UIAdaption* panel(int w, int h, float rx, float ry, UIAdaption::AdapteType type, float weight = 1) {
    engine::Application::setScreenSize(w, h);
    engine::SceneObject* root = world_.createObject("UIRoot(Clone)");
    root->setTag("UIRoot");
    root->addComponent<engine::Canvas>();
    auto* scaler = root->addComponent<engine::CanvasScaler>();
    scaler->referenceResolution = Vector2(rx, ry);
    engine::SceneObject* p = world_.createObject("panel", root->transform());
    p->addComponent<engine::RectTransform>();
    auto* a = p->addComponent<UIAdaption>();
    a->type = type;
    a->scaleWeight = weight;
    return a;
  }
  static engine::RectTransform* rectOf(UIAdaption* a) { return dynamic_cast<engine::RectTransform*>(a->transform()); }
  engine::World world_;
};

TEST_F(AdaptionTest, SizesAndScalesForTheScreenAspect) {
  struct Case {
    const char* what;
    int w, h;
    float rx, ry, weight;
    UIAdaption::AdapteType type;
    Vector2 size;
    Vector3 scale;
  };
  using T = UIAdaption::AdapteType;
  const Case cases[] = {
      // 4:3: the reference is wider than the screen, so the panel takes the screen's size and
      // scales by 1920 / width.
      {"4:3 WidthOrHeight", 1440, 1080, 1920, 1080, 1, T::WidthOrHeight, {1440, 1080}, {1920.0f / 1440, 1920.0f / 1440, 1}},
      {"4:3 Width", 1440, 1080, 1920, 1080, 1, T::Width, {1920, 1080}, {1, 1, 1}},
      // 19.5:9 (2340 × 1080, aspect 2.16): base width 2160, k = 0.89 < 1, so the weight.
      {"19.5:9 WidthOrHeight", 2340, 1080, 1920, 1080, 1, T::WidthOrHeight, {1920, 1080}, {1, 1, 1}},
      {"2400x1080 WidthOrHeight", 2400, 1080, 1920, 1080, 1, T::WidthOrHeight, {1920, 1080}, {1, 1, 1}},
      {"weight below k", 2400, 1080, 2400, 1200, 1, T::WidthOrHeight, {2400, 1200}, {2400.0f / 2160, 2400.0f / 2160, 1}},
      {"weight kept", 1920, 1080, 1920, 1080, 0.5f, T::WidthOrHeight, {1920, 1080}, {0.5f, 0.5f, 1}},
      {"LoginScale at 1.77", 1440, 1080, 1920, 1080, 1, T::LoginScale, {1920, 1080}, {1, 1, 1}},
      {"LoginScale wide reference", 1440, 1080, 2000, 1080, 1, T::LoginScale, {2304, 1296}, {1, 1, 1}},
      {"role_bg", 2340, 1080, 2160, 1080, 1, T::role_bg, {2160, 1080}, {1, 2160.0f / 1920, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UIAdaption* a = panel(c.w, c.h, c.rx, c.ry, c.type, c.weight);
    a->Adapte();
    EXPECT_EQ(rectOf(a)->sizeDelta(), c.size);
    EXPECT_NEAR(a->transform()->localScale().x, c.scale.x, 1e-5f);
    EXPECT_NEAR(a->transform()->localScale().y, c.scale.y, 1e-5f);
    EXPECT_NEAR(a->transform()->localScale().z, c.scale.z, 1e-5f);
    engine::Object::DestroyImmediate(engine::SceneObject::FindWithTag("UIRoot"));
  }
}

TEST_F(AdaptionTest, AdaptsWhenStartedAndNeedsARootWithAScaler) {
  UIAdaption* a = panel(1440, 1080, 1920, 1080, UIAdaption::AdapteType::WidthOrHeight);
  world_.step(0.016f);
  EXPECT_EQ(rectOf(a)->sizeDelta(), Vector2(1440, 1080)) << "start adapts";

  engine::SceneObject* loose = world_.createObject("loose");
  loose->addComponent<engine::RectTransform>();
  auto* b = loose->addComponent<UIAdaption>();
  b->type = UIAdaption::AdapteType::WidthOrHeight;
  engine::SceneObject::FindWithTag("UIRoot")->setTag("Untagged");
  b->Adapte();
  EXPECT_EQ(rectOf(b)->sizeDelta(), Vector2(100, 100)) << "no UIRoot: untouched";
}

TEST(CanvasScalerTest, ScaleWithScreenSizeMatchesWidthHeightOrBetween) {
  engine::CanvasScaler s;
  s.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = Vector2(1920, 1080);
  EXPECT_FLOAT_EQ(s.FactorFor(960, 1080), 0.5f) << "match width";
  s.matchWidthOrHeight = 1;
  EXPECT_FLOAT_EQ(s.FactorFor(960, 1080), 1.0f) << "match height";
  s.matchWidthOrHeight = 0.5f;
  EXPECT_NEAR(s.FactorFor(960, 1080), std::sqrt(0.5f), 1e-6f) << "log-space blend";
  s.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(s.FactorFor(960, 1080), 0.5f);
  s.screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(s.FactorFor(960, 1080), 1.0f);
  s.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  s.scaleFactor = 2;
  EXPECT_FLOAT_EQ(s.FactorFor(960, 1080), 2.0f);
}

TEST(CanvasScalerTest, SetsTheRootCanvasFactorEachFrame) {
  engine::World world;
  engine::Application::setScreenSize(960, 540);
  engine::SceneObject* root = world.createObject("root");
  auto* canvas = root->addComponent<engine::Canvas>();
  auto* scaler = root->addComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = Vector2(1920, 1080);
  world.step(0.016f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  engine::Application::setScreenSize(3840, 2160);
  world.step(0.016f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
  engine::Application::setScreenSize(1920, 1080);
}

// A follower as the head-up display has one: it follows `target`.
class Follower : public engine::Behaviour, public IUIFollower {
 public:
  engine::Ref<engine::Transform> target;
  engine::Transform* FollowedTarget() const override { return target.get(); }
};

class ZOrderTest : public ::testing::Test {
 protected:
  engine::Transform* bar(const char* name, engine::Transform* target) {
    engine::SceneObject* b = world_.createObject(name, container_->transform());
    b->addComponent<Follower>()->target = target;
    return b->transform();
  }
  engine::Transform* character(float z) {
    engine::SceneObject* c = world_.createObject("character");
    c->transform()->setPosition(Vector3(0, 0, z));
    return c->transform();
  }
  engine::World world_;
  engine::SceneObject* container_ = world_.createObject("HeadRoot");
  UIZOrderForSiblingIndex* order_ = container_->addComponent<UIZOrderForSiblingIndex>();
};

TEST_F(ZOrderTest, FartherTargetsComeFirstSoNearerBarsDrawOnTop) {
  engine::Transform* near = character(-20);
  engine::Transform* far = character(-14);
  engine::Transform* a = bar("near bar", near);
  engine::Transform* b = bar("far bar", far);
  order_->AddFollowTarget(a);
  order_->AddFollowTarget(b);
  world_.step(0.016f);
  EXPECT_EQ(b->GetSiblingIndex(), 0) << "the target at -14 is drawn underneath";
  EXPECT_EQ(a->GetSiblingIndex(), 1);

  // The characters swap places: so do the bars.
  near->setPosition(Vector3(0, 0, -10));
  world_.step(0.016f);
  EXPECT_EQ(a->GetSiblingIndex(), 0);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  EXPECT_EQ(order_->childList[0].siblingNode.get(), a);
  EXPECT_EQ(order_->childList[0].siblingIndex, 0);
}

TEST_F(ZOrderTest, OnlyFollowersWithATargetAreRecordedAndRemovedOnce) {
  engine::Transform* plain = world_.createObject("plain", container_->transform())->transform();
  engine::Transform* lost = bar("no target", nullptr);
  engine::Transform* a = bar("a", character(-5));
  order_->AddFollowTarget(plain);
  order_->AddFollowTarget(lost);
  order_->AddFollowTarget(a);
  order_->AddFollowTarget(a);
  ASSERT_EQ(order_->childList.size(), 2u);
  order_->RemoveFollowTarget(a);
  EXPECT_EQ(order_->childList.size(), 1u) << "the first record only";
  order_->RemoveFollowTarget(a);
  EXPECT_TRUE(order_->childList.empty());
}

TEST_F(ZOrderTest, TargetsGoneFallBackToTheLastSiblingOrderAndDestroyedBarsDropOut) {
  engine::Transform* t1 = character(-30);
  engine::Transform* a = bar("a", t1);
  engine::Transform* b = bar("b", character(-10));
  engine::Transform* c = bar("c", character(-20));
  for (auto* x : {a, b, c}) order_->AddFollowTarget(x);
  world_.step(0.016f);
  EXPECT_EQ(b->GetSiblingIndex(), 0);
  EXPECT_EQ(c->GetSiblingIndex(), 1);
  EXPECT_EQ(a->GetSiblingIndex(), 2);

  engine::Object::DestroyImmediate(b->sceneObject());
  world_.step(0.016f);
  ASSERT_EQ(order_->childList.size(), 2u);
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  EXPECT_EQ(a->GetSiblingIndex(), 1);

  engine::Object::DestroyImmediate(t1->sceneObject());  // a's target is gone: a keeps its place
  world_.step(0.016f);
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
}

}  // namespace
