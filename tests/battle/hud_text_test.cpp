// Floating numbers: layout of the labels, alternating sides, the rise and fade on real time,
// the critical-hit wave, deletion on time, keeping on screen and editing the curves.
#include <gtest/gtest.h>

#include <vector>

#include "battle/hud_text_entry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "tests/battle/hud_fixture.h"

namespace hud_test {
namespace {

using engine::Vector2;
using engine::Vector3;

class HudTextTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    engine::RectTransform* root = uiChild("entry", canvas_->transform());
    root->setSizeDelta(Vector2(1920, 1080));
    group_ = root->sceneObject()->addComponent<engine::CanvasGroup>();
    textParent_ = uiChild("text", root);
    engine::RectTransform* icon = uiChild("icon", root);
    top_ = icon->sceneObject()->addComponent<engine::Image>();
    engine::RectTransform* front = uiChild("front", root);
    front_ = front->sceneObject()->addComponent<engine::Image>();
    entry_ = root->sceneObject()->addComponent<UHudTextEntryCurves>();
    entry_->obj = root;
    entry_->textParent = textParent_;
    entry_->LayoutRoot = group_;
    entry_->imageTop = top_;
    entry_->imageFront = front_;
    entry_->xRatio = entry_->yRatio = entry_->alphaRatio = 1;
    entry_->TextHeight = 20;
    entry_->imageWidth = 18;
    entry_->onDelete = [this] { ++deleted_; };

    // The label template: a text of 18 × 30.
    labelTemplate_ = world_.createObject("label");
    labelTemplate_->addComponent<engine::RectTransform>()->setSizeDelta(Vector2(18, 30));
    labelTemplate_->addComponent<engine::Text>();
  }

  UHudTextEntryCurves* entry_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
  engine::RectTransform* textParent_ = nullptr;
  engine::Image* top_ = nullptr;
  engine::Image* front_ = nullptr;
  engine::SceneObject* labelTemplate_ = nullptr;
  int deleted_ = 0;
  std::shared_ptr<engine::Font> font_ = engine::Font::Load("DejaVuSans-Bold");
};

TEST_F(HudTextTest, LabelsAlternateUpAndDownAfterAScaledFirstOne) {
  entry_->SetCustomText("1234", font_, 1.5f, 0, 0, 0, nullptr, nullptr, labelTemplate_);
  ASSERT_EQ(entry_->labelCount(), 4u);
  const float h = 30;
  const std::vector<Vector2> at{{0, h}, {18 * 1.1f, h}, {18 * 2.1f, h + 3}, {18 * 3.1f, h - 3}};
  for (size_t i = 0; i < 4; ++i) {
    engine::RectTransform* label = entry_->label(i);
    EXPECT_EQ(label->parent(), textParent_);
    EXPECT_EQ(label->sceneObject()->getComponent<engine::Text>()->text(), std::string(1, "1234"[i]));
    EXPECT_NEAR(label->anchoredPosition().x, at[i].x, 1e-4f) << i;
    EXPECT_NEAR(label->anchoredPosition().y, at[i].y, 1e-4f) << i;
    EXPECT_EQ(label->localScale(), i == 0 ? Vector3(1.1f, 1.1f, 1) : Vector3(1, 1, 1)) << i;
    EXPECT_EQ(label->sceneObject()->getComponent<engine::Text>()->font(), font_);
  }
  EXPECT_EQ(textParent_->localScale(), Vector3(1.5f, 1.5f, 1));
  EXPECT_FALSE(top_->sceneObject()->activeSelf()) << "no sprite: the icon is hidden";
}

TEST_F(HudTextTest, ConsecutiveNumbersAlternateSides) {
  entry_->SetCustomText("7", nullptr, 1, 3, 40, 0, nullptr, nullptr, labelTemplate_);
  EXPECT_EQ(textParent_->anchoredPosition(), Vector2(-40, 50)) << "odd index: left, plus the node offsets";
  entry_->SetCustomText("7", nullptr, 1, 4, 40, 0, nullptr, nullptr, labelTemplate_);
  EXPECT_EQ(textParent_->anchoredPosition(), Vector2(40, 50));
  EXPECT_EQ(entry_->labelCount(), 1u) << "a refill replaces the labels";
  EXPECT_EQ(textParent_->childCount(), 1);

  entry_->SetCustomImage(nullptr, 2, 40, 10, 3);
  EXPECT_FALSE(textParent_->sceneObject()->activeSelf());
  EXPECT_EQ(top_->rectTransform()->anchoredPosition(), Vector2(-40, 100));
  EXPECT_FALSE(front_->sceneObject()->activeSelf());
}

TEST_F(HudTextTest, RisesFadesAndDeletesItselfOnRealTimeEvenWhenPaused) {
  entry_->alphaCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  entry_->alphaRatio = 0.5f;
  entry_->SetCustomText("99", nullptr, 1, 0, 0, 10, nullptr, nullptr, labelTemplate_);
  engine::Time::setTimeScale(0);
  std::vector<float> ys, alphas;
  for (int i = 0; i < 5 && deleted_ == 0; ++i) {
    step(0.1f);
    ys.push_back(entry_->transform()->localPosition().y);
    alphas.push_back(group_->alpha());
  }
  ASSERT_EQ(ys.size(), 5u);
  EXPECT_EQ(deleted_, 0) << "alive through 0.5 s (curve time 1)";
  for (size_t i = 1; i < ys.size(); ++i) {
    EXPECT_GT(ys[i], ys[i - 1]) << "rises";
    EXPECT_LT(alphas[i], alphas[i - 1]) << "fades";
  }
  EXPECT_NEAR(ys.back(), 50 + 10, 1e-3f) << "the curve's end plus the base offset";
  EXPECT_NEAR(alphas.front(), 0.5f * 0.8f, 1e-4f);
  step(0.1f);
  EXPECT_EQ(deleted_, 1) << "ends on the first frame after its time";
  EXPECT_EQ(entry_->transform()->localPosition(), Vector3::zero());
  EXPECT_EQ(entry_->labelCount(), 0u);
  EXPECT_TRUE(entry_->sceneObject()->activeSelf()) << "handed back, not hidden";
  engine::Time::setTimeScale(1);
}

TEST_F(HudTextTest, WithoutAPoolAnEntryIsHiddenOrDestroyed) {
  entry_->onDelete = nullptr;
  entry_->SetCustomText("5", nullptr, 1, 0, 0, 0, nullptr, nullptr, labelTemplate_);
  step(0.1f, 6);
  EXPECT_FALSE(entry_->sceneObject()->activeSelf());
  EXPECT_FALSE(entry_->isEntryDelete);

  entry_->setObjActive(true);
  EXPECT_TRUE(entry_->isEntryDelete);
  entry_->canDestroy = true;
  engine::Ref<engine::SceneObject> object = entry_->sceneObject();
  entry_->SetCustomText("5", nullptr, 1, 0, 0, 0, nullptr, nullptr, labelTemplate_);
  step(0.1f, 7);
  EXPECT_FALSE(object);
}

TEST_F(HudTextTest, CriticalLabelsStartOneFixedStepApart) {
  engine::Time::setFixedDeltaTime(0.02f);
  entry_->curvesCrite = {engine::AnimationCurve::Linear(0, 0, 1, 10), engine::AnimationCurve::Linear(0, 0, 1, 100),
                         engine::AnimationCurve::Linear(0, 1, 1, 1), engine::AnimationCurve::Linear(0, 1, 1, 2)};
  entry_->SetType(1);
  EXPECT_EQ(entry_->type(), 1);
  entry_->SetCustomText("123", nullptr, 1, 0, 0, 5, nullptr, nullptr, labelTemplate_);
  std::vector<Vector2> base;
  for (size_t i = 0; i < 3; ++i) base.push_back(entry_->labelBasePosition(i));
  step(0.1f);
  // Curve time of label i: (0.1 − 0.02 i) × 2.
  for (size_t i = 0; i < 3; ++i) {
    const float t = (0.1f - 0.02f * static_cast<float>(i)) * 2;
    const Vector2 at = entry_->label(i)->anchoredPosition();
    EXPECT_NEAR(at.x, base[i].x + 10 * t, 1e-3f) << i;
    EXPECT_NEAR(at.y, base[i].y + 100 * t + 5, 1e-3f) << i;
    const float scale = (1 + t) * (i == 0 ? 1.1f : 1.0f);
    EXPECT_NEAR(entry_->label(i)->localScale().x, scale, 1e-4f) << i;
  }
  EXPECT_NEAR(entry_->label(2)->anchoredPosition().x - base[2].x, 10 * 0.12f, 1e-3f)
      << "label 2 runs two fixed steps (0.04 s) behind";
  EXPECT_EQ(entry_->transform()->localPosition(), Vector3::zero()) << "a critical entry moves its labels only";

  entry_->SetType(0);
  EXPECT_EQ(entry_->offsetCurveY.keys().back().value, 50) << "back to the normal set";
}

TEST_F(HudTextTest, EditsTheNormalCurvesByKey) {
  EXPECT_FLOAT_EQ(entry_->GetEndTime(1), 1);
  EXPECT_FLOAT_EQ(entry_->GetEndTime(4), 0);
  EXPECT_FLOAT_EQ(entry_->GetEndTime(-1), 0);
  entry_->SetCurveKayframe(1, 1, 80);
  EXPECT_FLOAT_EQ(entry_->offsetCurveY.Evaluate(1), 80);
  EXPECT_EQ(entry_->offsetCurveY.length(), 2);
  entry_->SetCurveKayframe(1, 0.5f, 10);
  EXPECT_EQ(entry_->offsetCurveY.length(), 3);
  EXPECT_FLOAT_EQ(entry_->offsetCurveY.Evaluate(0.5f), 10);
  entry_->SetCurveKayframe(2, 2, 0);
  EXPECT_FLOAT_EQ(entry_->GetEndTime(2), 2);
  EXPECT_FLOAT_EQ(entry_->totalEnd(), 1) << "the end time is taken at first activation only";
}

TEST_F(HudTextTest, StaysInsideTheScreenBorders) {
  entry_->hudNodeDeltaY = Vector2(0, 0);
  // The layout root spans the screen around its centre: the borders are at x = ±960.
  entry_->SetCustomText("1234", nullptr, 1, 0, 950, 0, nullptr, nullptr, labelTemplate_);
  step();
  EXPECT_NEAR(textParent_->anchoredPosition().x, 960 - 1.5f * 40, 1e-3f);
  entry_->SetCustomText("1234", nullptr, 1, 1, 950, 0, nullptr, nullptr, labelTemplate_);
  step();
  EXPECT_NEAR(textParent_->anchoredPosition().x, -960 + 40, 1e-3f);
  entry_->SetCustomText("1234", nullptr, 1, 1, 100, 0, nullptr, nullptr, labelTemplate_);
  step();
  EXPECT_NEAR(textParent_->anchoredPosition().x, -100, 1e-3f);
}

TEST_F(HudTextTest, MissingLabelTemplateIsReportedAndSkipped) {
  engine::LogCapture log;
  entry_->SetCustomText("12", nullptr, 1, 0, 0, 0, nullptr, nullptr, nullptr);
  EXPECT_EQ(entry_->labelCount(), 0u);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.contains("  UHudTextEntryCurves    SetNewText obj ==null"));
  EXPECT_TRUE(log.contains(" SetNewText  tempObj = "));
}

TEST_F(HudTextTest, StringEntryUsesTheGivenLabelAndHidesBothIcons) {
  engine::SceneObject* label = world_.createObject("rich");
  label->addComponent<engine::RectTransform>();
  label->addComponent<engine::Text>();
  entry_->imageHeight = 20;
  entry_->SetCustomStrText("<b>Miss</b>", engine::Color(1, 0, 0, 1), 2, 30, 0, 1, label);
  EXPECT_EQ(label->transform()->parent(), textParent_);
  EXPECT_EQ(label->getComponent<engine::Text>()->text(), "<b>Miss</b>");
  EXPECT_EQ(label->getComponent<engine::Text>()->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(textParent_->anchoredPosition(), Vector2(-30, 120));
  EXPECT_FALSE(top_->sceneObject()->activeSelf());
  EXPECT_FALSE(front_->sceneObject()->activeSelf());
  step(0.1f, 6);
  EXPECT_EQ(deleted_, 1);
  EXPECT_TRUE(label) << "a label handed in is not destroyed with the entry's own";
}

}  // namespace
}  // namespace hud_test
