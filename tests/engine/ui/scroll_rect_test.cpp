#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/event_fixture.h"

namespace engine::ui_test {
namespace {

// A 200 x 200 view at the screen centre (400, 300) over a 200 x 600 content whose top is at the
// view's top: content y 0 shows the top, 400 the bottom.
class ScrollFixture : public EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    Image* view = image("View", 400, 300, 200, 200);
    scroll = view->sceneObject()->addComponent<ScrollRect>();
    scroll->horizontal = false;
    SceneObject* c = world.createObject("Content", view->transform());
    content = c->addComponent<RectTransform>();
    content->setAnchorMin({0.5f, 1});
    content->setAnchorMax({0.5f, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({200, 600});
    content->setAnchoredPosition({0, 0});
    scroll->setContent(content);
    step();
  }

  float y() const { return content->anchoredPosition().y; }

  // Presses at (400, 300), moves past the threshold and then by `dy` in `frames` equal moves.
  void dragBy(float dy, int frames, bool release = true) {
    Input::Press(0, {400, 300});
    step();
    Input::Move(0, {400, 320});  // starts the drag; the start point is here
    step();
    for (int i = 1; i <= frames; ++i) {
      Input::Move(0, {400, 320 + dy * static_cast<float>(i) / static_cast<float>(frames)});
      step();
    }
    if (release) {
      Input::Release(0, {400, 320 + dy});
      step();
    }
  }

  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollFixture, DraggingMovesTheContentWithThePointer) {
  scroll->inertia = false;
  dragBy(150, 5, false);
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(y(), 150, 1e-3);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 150.0 / 400, 1e-4);
  Input::Release(0, {400, 470});
  step(30);
  EXPECT_FALSE(scroll->dragging());
  EXPECT_NEAR(y(), 150, 1e-3);  // no inertia: it stays
  // A horizontal-only view does not move vertically.
  scroll->vertical = false;
  scroll->horizontal = true;
  dragBy(100, 2);
  EXPECT_NEAR(y(), 150, 1e-3);
}

TEST_F(ScrollFixture, ReleasedItGlidesAndSlowsByTheDecelerationRate) {
  dragBy(120, 6);  // 20 px a frame: 1200 px/s
  const float v0 = scroll->velocity().y;
  EXPECT_GT(v0, 500);
  const float y0 = y();
  step();
  const float v1 = scroll->velocity().y;
  EXPECT_NEAR(v1 / v0, std::pow(0.135f, 1.0f / 60), 1e-4);
  EXPECT_NEAR(y() - y0, v1 / 60, 1e-2);
  step(600);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_GT(y(), y0 + 50);
  EXPECT_LE(y(), 400 + 1e-3);
}

TEST_F(ScrollFixture, PastTheEdgeAnElasticViewResistsAndSpringsBack) {
  scroll->inertia = false;
  dragBy(-100, 4, false);  // pulls the top down by 100
  // Pulled 100 past the edge, the content shows only the rubber band's share of it.
  EXPECT_NEAR(y(), -ScrollRect::RubberDelta(100, 200), 1e-3);
  EXPECT_GT(y(), -100);
  EXPECT_LT(y(), 0);
  Input::Release(0, {400, 220});
  step();
  const float after1 = y();
  EXPECT_GT(after1, -ScrollRect::RubberDelta(100, 200));
  step(120);
  EXPECT_NEAR(y(), 0, 0.05);
}

TEST_F(ScrollFixture, AClampedViewStopsAtItsEdges) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  dragBy(-100, 4, false);
  EXPECT_NEAR(y(), 0, 1e-3);
  Input::Release(0, {400, 220});
  step();
  dragBy(900, 3, false);
  EXPECT_NEAR(y(), 400, 1e-3);
  Input::Release(0, {400, 1220});
  step(60);
  EXPECT_NEAR(y(), 400, 1e-3);
}

TEST_F(ScrollFixture, NormalizedPositionAndBounds) {
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-5);
  scroll->setVerticalNormalizedPosition(0);
  EXPECT_NEAR(y(), 400, 1e-3);
  scroll->setVerticalNormalizedPosition(0.25f);
  EXPECT_NEAR(y(), 300, 1e-3);
  scroll->UpdateBounds();
  EXPECT_TRUE(near(scroll->viewBoundsMin(), {-100, -100}));
  EXPECT_TRUE(near(scroll->contentBoundsMax(), {100, 100 + 300}));
  // A content smaller than the view counts as the view's size.
  content->setSizeDelta({200, 50});
  content->setAnchoredPosition({0, 0});
  scroll->UpdateBounds();
  EXPECT_TRUE(near(scroll->contentBoundsMin(), {-100, -100}));
  EXPECT_TRUE(near(scroll->CalculateOffset({0, 30}), {0, -30}));
}

TEST_F(ScrollFixture, TheWheelScrollsAndValueChangesAreReported) {
  std::vector<Vector2> changes;
  scroll->onValueChanged().AddListener([&](Vector2 p) { changes.push_back(p); });
  scroll->scrollSensitivity = 10;
  Input::Scroll({400, 300}, {0, -5});  // wheel down: content up
  step();
  EXPECT_NEAR(y(), 50, 1e-3);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_NEAR(changes[0].y, 1 - 50.0 / 400, 1e-4);
}

TEST_F(ScrollFixture, ADragTakesThePressAwayFromAButtonInside) {
  int clicks = 0;
  scroll->inertia = false;
  Image* cell = image("Cell", 400, 300, 200, 100, content);
  auto* button = cell->sceneObject()->addComponent<Button>();
  button->onClick().AddListener([&] { ++clicks; });
  Input::Press(0, {400, 300});
  Input::Release(0, {400, 300});
  step(2);
  EXPECT_EQ(clicks, 1);
  dragBy(40, 2);
  EXPECT_EQ(clicks, 1);
  EXPECT_NEAR(y(), 40, 1e-3);
}

}  // namespace
}  // namespace engine::ui_test
