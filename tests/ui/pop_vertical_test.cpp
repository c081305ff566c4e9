// The text bubble: the label fits its text between a minimum and a maximum width, measured with
// the DejaVu glyph metrics, and the background follows it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/text_metrics.h"
#include "ui/ui_adaption.h"

namespace {

using engine::Vector2;

class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* bubble = world_.createObject("bubble");
    pop_ = bubble->addComponent<PopVerticalAdaptive>();
    engine::SceneObject* bgObj = world_.createObject("bg", bubble->transform());
    bgObj->addComponent<engine::RectTransform>()->setSizeDelta(Vector2(10, 10));
    bg_ = bgObj->addComponent<engine::Image>();
    bgObj->transform()->setLocalScale(engine::Vector3(2, 2, 1));
    engine::SceneObject* textObj = world_.createObject("text", bubble->transform());
    textObj->addComponent<engine::RectTransform>()->setSizeDelta(Vector2(100, 30));
    label_ = textObj->addComponent<engine::Text>();
    label_->setFontSize(20);
    pop_->text1 = label_;
    pop_->bg = bg_;
    pop_->offset = Vector2(20, 10);
  }
  Vector2 labelSize() const { return label_->rectTransform()->sizeDelta(); }
  float lineHeight() const { return orvel::text::lineHeight(*label_, 20); }

  engine::World world_;
  PopVerticalAdaptive* pop_ = nullptr;
  engine::Image* bg_ = nullptr;
  engine::Text* label_ = nullptr;
};

TEST_F(BubbleTest, ShortTextTakesItsOwnWidthWithinTheBounds) {
  pop_->textMaxWidth = 300;
  pop_->textMinWidth = 20;
  const float wd = orvel::text::preferredWidth(*label_, "Hello");
  EXPECT_NEAR(wd, label_->font()->textWidth("Hello", 20), 0.5f) << "the glyph advances of DejaVuSans";
  ASSERT_GT(wd, 20);
  ASSERT_LT(wd, 300);
  const Vector2 returned = pop_->SetText("Hello");
  EXPECT_NEAR(labelSize().x, wd, 1e-3f);
  EXPECT_NEAR(labelSize().y, lineHeight(), 1e-3f) << "one line";
  EXPECT_EQ(label_->text(), "Hello") << "the whole text is shown after the measurement";
  const Vector2 bgSize((wd + 20) / 2, (lineHeight() + 10) / 2);
  EXPECT_NEAR(bg_->rectTransform()->sizeDelta().x, bgSize.x, 1e-3f);
  EXPECT_NEAR(bg_->rectTransform()->sizeDelta().y, bgSize.y, 1e-3f);
  EXPECT_EQ(returned, pop_->bgOffset);
  EXPECT_EQ(returned, bg_->rectTransform()->sizeDelta());

  pop_->textMinWidth = 200;
  pop_->SetText("Hi");
  EXPECT_NEAR(labelSize().x, 200, 1e-3f) << "held at the minimum";
}

TEST_F(BubbleTest, LongTextStopsAtTheMaximumAndGrowsALine) {
  pop_->textMaxWidth = 120;
  pop_->SetText("a sentence much wider than the bubble");
  EXPECT_NEAR(labelSize().x, 120, 1e-3f);
  EXPECT_NEAR(labelSize().y, 2 * lineHeight(), 1e-3f);
}

TEST_F(BubbleTest, WithoutAMaximumTheWidthStaysAndTheHeightFollowsTheWrappedText) {
  pop_->SetText("one two three four five six");
  EXPECT_NEAR(labelSize().x, 100, 1e-3f);
  const float lines = std::round(labelSize().y / lineHeight());
  EXPECT_GE(lines, 2) << "wrapped at the label's width";
  EXPECT_NEAR(labelSize().y, lines * lineHeight(), 1e-3f);
}

TEST_F(BubbleTest, NothingWithoutALabel) {
  pop_->text1 = nullptr;
  EXPECT_EQ(pop_->SetText("x"), Vector2::zero());
}

}  // namespace
