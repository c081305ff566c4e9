#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/event_fixture.h"
#include "ui/scroll_views.h"

namespace orvel {
namespace {

using engine::Input;
using engine::RectTransform;
using engine::Vector2;

class ScrollViewsTest : public engine::ui_test::EventFixture {
 protected:
  // A rect child of `parent` anchored at its top left (pivot top left) of size w x h.
  RectTransform* topLeft(const std::string& name, engine::Transform* parent, float w, float h) {
    engine::SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchorMin({0, 1});
    rt->setAnchorMax({0, 1});
    rt->setPivot({0, 1});
    rt->setSizeDelta({w, h});
    rt->setAnchoredPosition({0, 0});
    return rt;
  }

  void drag(float fromX, float dx, int frames) {
    Input::Press(0, {fromX, 300});
    step();
    // Past the drag threshold first; the drag measures from there.
    const float sign = dx < 0 ? -1.0f : 1.0f;
    Input::Move(0, {fromX + sign * 10, 300});
    step();
    for (int i = 1; i <= frames; ++i) {
      Input::Move(0, {fromX + sign * 10 + dx * static_cast<float>(i) / static_cast<float>(frames), 300});
      step();
    }
    Input::Release(0, {fromX + sign * 10 + dx, 300});
    step();
  }
};

// ---- the pager ----

class PagerTest : public ScrollViewsTest {
 protected:
  void SetUp() override {
    ScrollViewsTest::SetUp();
    // A 500 x 300 view at the screen centre over five 500-wide pages.
    engine::Image* view = image("Pager", 400, 300, 500, 300);
    pager = view->sceneObject()->addComponent<LatticeScrollRect>();
    pager->vertical = false;
    pager->inertia = false;
    pager->movementType = engine::ScrollRect::MovementType::Unrestricted;
    RectTransform* content = topLeft("Content", view->transform(), 2500, 300);
    pager->setContent(content);
    for (int i = 0; i < 5; ++i) topLeft("Page" + std::to_string(i), content, 500, 300);
    pager->m_NextPageBtn = image("Next", 700, 50, 40, 40)->sceneObject()->addComponent<engine::Button>();
    pager->m_LastPageBtn = image("Last", 100, 50, 40, 40)->sceneObject()->addComponent<engine::Button>();
    pager->m_ShowNextItem->AddListener([this](int i) { events.push_back("showNext" + std::to_string(i)); });
    pager->m_ShowLastItem->AddListener([this](int i) { events.push_back("showLast" + std::to_string(i)); });
    pager->m_SuccessShowNextItem->AddListener([this](int i) { events.push_back("successNext" + std::to_string(i)); });
    pager->m_SuccessShowLastItem->AddListener([this](int i) { events.push_back("successLast" + std::to_string(i)); });
    pager->onDrag->AddListener([this] { events.push_back("onDrag"); });
    pager->onNext->AddListener([this] { events.push_back("onNext"); });
    pager->onLast->AddListener([this] { events.push_back("onLast"); });
    step();  // start: the pages are laid out
    pager->SetContentWidthWithMapCount(5);
  }
  float x() const { return pager->content()->anchoredPosition().x; }

  LatticeScrollRect* pager = nullptr;
  std::vector<std::string> events;
};

TEST_F(PagerTest, PagesAreLaidOutOnePerWidth) {
  EXPECT_EQ(pager->m_ItemList.size(), 5u);
  EXPECT_FLOAT_EQ(pager->m_ItemWidth, 500);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(engine::ui_test::near(pager->m_ItemList[static_cast<size_t>(i)].get()->anchoredPosition(),
                                      {500.0f * static_cast<float>(i), 0}));
  }
  EXPECT_FALSE(pager->m_LastPageBtn.get()->sceneObject()->activeSelf());
  EXPECT_TRUE(pager->m_NextPageBtn.get()->sceneObject()->activeSelf());
}

TEST_F(PagerTest, ADragPastTheThresholdTurnsExactlyOnePage) {
  struct Case {
    float dx;
    int page;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {-120, 3, {"showNext3", "successNext3", "onDrag"}},  // p = 2.24
      {-80, 2, {"showNext3", "onDrag"}},                   // p = 2.16
      {120, 1, {"showLast3", "successLast3", "onDrag"}},   // p = 1.76
      {-420, 3, {"showNext3", "successNext3", "onDrag"}},  // p = 2.84: still one page
      {420, 1, {"showLast3", "successLast3", "onDrag"}},   // p = 1.16
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    pager->SetTargetItemIndex(2);
    EXPECT_FLOAT_EQ(x(), -1000);
    events.clear();
    drag(400, c.dx, 4);
    EXPECT_EQ(events, c.expected);
    EXPECT_EQ(pager->m_ShowItemIndex, c.page);
    EXPECT_FLOAT_EQ(pager->m_TargetX, -500.0f * static_cast<float>(c.page));
    // It settles there by 0.35 of the way per frame.
    const float before = x();
    step();
    EXPECT_NEAR(x(), before + (pager->m_TargetX - before) * 0.35f, 1e-2);
    step(60);
    EXPECT_FLOAT_EQ(x(), pager->m_TargetX);
    EXPECT_FALSE(pager->m_DragEnd);
  }
}

TEST_F(PagerTest, ButtonsTurnPagesAndHideAtTheEnds) {
  pager->SetTargetItemIndex(3);
  events.clear();
  Input::Press(0, {700, 50});
  Input::Release(0, {700, 50});
  step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"showNext4", "successNext4", "onNext"}));
  EXPECT_EQ(pager->m_ShowItemIndex, 4);
  EXPECT_FALSE(pager->m_NextPageBtn.get()->sceneObject()->activeSelf());
  pager->NextPage();  // on the last page: nothing
  EXPECT_EQ(pager->m_ShowItemIndex, 4);
  events.clear();
  Input::Press(0, {100, 50});
  Input::Release(0, {100, 50});
  step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"showLast5", "successLast5", "onLast"}));
  EXPECT_EQ(pager->m_ShowItemIndex, 3);
  step(60);
  EXPECT_FLOAT_EQ(x(), -1500);
  events.clear();
  pager->SetTargetItemIndexWithCallback(0);
  EXPECT_EQ(events, (std::vector<std::string>{"showNext0"}));
  EXPECT_FLOAT_EQ(x(), 0);
  pager->LastPage();  // on page 0: nothing
  EXPECT_EQ(pager->m_ShowItemIndex, 0);
}

// ---- the drum picker ----

class DrumTest : public ScrollViewsTest {
 protected:
  void SetUp() override {
    ScrollViewsTest::SetUp();
    // A 200 x 300 view over 10 items of 60.
    view = image("Drum", 400, 300, 200, 300);
    drum = view->sceneObject()->addComponent<CurveScrollRect>();
    drum->horizontal = false;
    RectTransform* content = topLeft("Content", view->transform(), 200, 10);
    drum->setContent(content);
    for (int i = 0; i < 10; ++i) {
      RectTransform* item = topLeft("Item" + std::to_string(i), content, 200, 60);
      engine::SceneObject* label = world.createObject("Label", item);
      labels.push_back(label->addComponent<engine::Text>());
      engine::SceneObject* line = world.createObject("line", item);
      lines.push_back(line);
      // A button filling the item.
      engine::Image* hit = image("Hit", 0, 0, 0, 0, item);
      hit->rectTransform()->setAnchorMin({0, 0});
      hit->rectTransform()->setAnchorMax({1, 1});
      hit->rectTransform()->setSizeDelta({0, 0});
      hit->rectTransform()->setAnchoredPosition({0, 0});
      hit->sceneObject()->addComponent<engine::Button>();
    }
    drum->m_ItemSelect->AddListener([this](int i) { selections.push_back(i); });
    drum->InitItemList(10);
  }
  float y() const { return drum->content()->anchoredPosition().y; }

  engine::Image* view = nullptr;
  CurveScrollRect* drum = nullptr;
  std::vector<engine::Text*> labels;
  std::vector<engine::SceneObject*> lines;
  std::vector<int> selections;
};

TEST_F(DrumTest, ItemsAreStackedAndTheLastLineHidden) {
  EXPECT_FLOAT_EQ(drum->m_ItemHeight, 60);
  EXPECT_FLOAT_EQ(drum->m_ScrollRectHeight, 300);
  EXPECT_FLOAT_EQ(drum->content()->rect().height, 600);
  EXPECT_FLOAT_EQ(drum->m_ItemList[4].get()->anchoredPosition().y, -240);
  EXPECT_FALSE(lines.back()->activeSelf());
  EXPECT_TRUE(lines.front()->activeSelf());
}

TEST_F(DrumTest, TheItemOnTheLineIsSelectedAndTheListSnapsToIt) {
  drum->inertia = false;
  drum->content()->setAnchoredPosition({0, 130});  // 2.17 items: item 3
  step();
  EXPECT_EQ(drum->m_selectingItemIndex, 3);
  EXPECT_EQ(selections, (std::vector<int>{3}));
  EXPECT_FLOAT_EQ(drum->m_InertiaStopY, 120);
  EXPECT_NEAR(y(), 130 + (120 - 130) * 0.2f, 1e-3);
  step(120);
  EXPECT_FLOAT_EQ(y(), 120);
  EXPECT_EQ(selections, (std::vector<int>{3}));
}

TEST_F(DrumTest, LayoutScalesShiftsAndFadesByDistanceFromTheCentreLine) {
  drum->Layout(120);
  // The centre line is at −y − H/2 + h/2 = −240: item 4 sits on it.
  const float H = 300;
  for (int i : {2, 4, 7}) {
    const float itemY = -60.0f * static_cast<float>(i);
    const float dist = std::min(std::fabs(itemY + 240), H / 1.5f);
    const float c = std::cos(2 * dist / H);
    RectTransform* rt = drum->m_ItemList[static_cast<size_t>(i)].get();
    EXPECT_NEAR(rt->localScale().x, 0.5f + 0.5f * c, 1e-5) << i;
    EXPECT_NEAR(rt->anchoredPosition().x, 35 + (-20 - 35) * c, 1e-4) << i;
    EXPECT_NEAR(labels[static_cast<size_t>(i)]->color().a, c * c * c, 1e-5) << i;
  }
  EXPECT_NEAR(drum->m_ItemList[4].get()->localScale().x, 1, 1e-6);
}

TEST_F(DrumTest, ClickingAnItemScrollsItToTheSelectionLine) {
  drum->inertia = false;
  // Taps the middle of item i where it is now.
  auto tapItem = [&](int i) {
    auto corners = drum->m_ItemList[static_cast<size_t>(i)].get()->GetWorldCorners();
    const Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    Input::Press(0, at);
    Input::Release(0, at);
    step(2);
  };
  drum->content()->setAnchoredPosition({0, 120});
  step();
  tapItem(6);  // 60 × (6 − 3)
  EXPECT_TRUE(drum->m_ItemClicked);
  EXPECT_FLOAT_EQ(drum->m_TargetY, 180);
  step(120);
  EXPECT_FLOAT_EQ(y(), 180);
  EXPECT_FALSE(drum->m_ItemClicked);
  EXPECT_EQ(drum->m_selectingItemIndex, 4);
  tapItem(1);  // 60 × (1 − 3) clamps to 0
  EXPECT_TRUE(drum->m_ItemClicked);
  EXPECT_FLOAT_EQ(drum->m_TargetY, 0);
  drum->JumpToItem(10);  // 540 clamps to 600 − 300
  EXPECT_FLOAT_EQ(drum->m_TargetY, 300);
}

// ---- the recycled grid ----

TEST_F(ScrollViewsTest, EndlessGridGeometry) {
  engine::Image* viewImg = image("Grid", 400, 300, 330, 400);
  auto* view = viewImg->sceneObject()->addComponent<engine::ScrollRect>();
  RectTransform* content = topLeft("Content", viewImg->transform(), 330, 0);
  view->setContent(content);
  auto* grid = content->sceneObject()->addComponent<EndlessScrollView>();
  grid->view = view;
  grid->ColumnCount = 3;
  grid->CellSize = {100, 100};
  grid->SpacingSize = {10, 10};
  grid->Init();
  EXPECT_EQ(grid->maxCount, 15);  // ceil(400 / 110 + 1) × 3
  EXPECT_TRUE(engine::ui_test::near(grid->scrollRectSize, {330, 400}));
  engine::SceneObject* cell = world.createObject("Cell", content);
  cell->addComponent<RectTransform>();
  grid->UpdateCellPosition(cell, 7);  // column 1, row 2
  auto* rt = dynamic_cast<RectTransform*>(cell->transform());
  EXPECT_TRUE(engine::ui_test::near(rt->anchoredPosition(), {110, -100 - 220}));
  EXPECT_TRUE(engine::ui_test::near(rt->sizeDelta(), {100, 100}));

  grid->SetContentSize(20);  // 7 rows
  EXPECT_FLOAT_EQ(content->rect().height, 770);
  EXPECT_FLOAT_EQ(grid->maskRect.y, -400);
  EXPECT_FLOAT_EQ(grid->maskRect.height, 400);
  content->setAnchoredPosition({0, 200});
  EXPECT_TRUE(grid->CheckSetMaskRect());
  EXPECT_FLOAT_EQ(grid->maskRect.y, -600);
  EXPECT_FALSE(grid->CheckSetMaskRect());
  // The same row count leaves the mask where it was.
  grid->maskRect.y = -1;
  grid->SetContentSize(21);
  EXPECT_FLOAT_EQ(grid->maskRect.y, -1);

  // Horizontal: cells run down columns of RowCount.
  grid->Direction = ScrollDirection::Horizontal;
  grid->RowCount = 2;
  grid->Init();
  EXPECT_EQ(grid->maxCount, 2 * static_cast<int>(std::ceil(330.0 / 110 + 1)));
  grid->UpdateCellPosition(cell, 5);  // column 2, row 1
  EXPECT_TRUE(engine::ui_test::near(rt->anchoredPosition(), {220, -110}));
}

}  // namespace
}  // namespace orvel
