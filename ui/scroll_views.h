#pragma once
// Scrolling widgets of the game's screens: a horizontal pager that turns one page per drag, a
// vertical drum picker that snaps to whole items and reports the one on its selection line,
// and the geometry half of a recycled grid list (the scripts own its cells and data).
#include <memory>
#include <vector>

#include "engine/math/rect.h"
#include "engine/meta/value.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace orvel {

class LatticeScrollRect : public engine::ScrollRect {
 public:
  using IntEvent = engine::UIEvent<int>;
  using Event = engine::UIEvent<>;

  float m_NextLatticeDelta = 100;
  engine::Ref<engine::Button> m_NextPageBtn, m_LastPageBtn;
  std::vector<engine::Ref<engine::RectTransform>> m_ItemList;
  float m_ItemWidth = 0;
  bool m_DragEnd = false;
  bool m_Draging = false;
  float m_TargetX = 0;
  std::shared_ptr<Event> onDrag = std::make_shared<Event>();
  std::shared_ptr<Event> onNext = std::make_shared<Event>();
  std::shared_ptr<Event> onLast = std::make_shared<Event>();
  int m_ShowItemIndex = 0;
  int m_MaxMapCount = 0;
  std::shared_ptr<IntEvent> m_ShowNextItem = std::make_shared<IntEvent>();
  std::shared_ptr<IntEvent> m_ShowLastItem = std::make_shared<IntEvent>();
  std::shared_ptr<IntEvent> m_SuccessShowNextItem = std::make_shared<IntEvent>();
  std::shared_ptr<IntEvent> m_SuccessShowLastItem = std::make_shared<IntEvent>();

  void InitItemList();
  void InitItemWidth(engine::SceneObject* itemGo);
  void SetTargetItemIndex(int index);
  void SetTargetItemIndexWithCallback(int index);
  void SetContentWidthWithMapCount(int mapCount);
  void NextPage();
  void LastPage();

  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void updateButtons();
  float contentX() const;
  void setContentX(float x);
};

class CurveScrollRect : public engine::ScrollRect {
 public:
  float m_ScaleCurveRate = 0.5f;
  float m_DeltaXCurveRate = 35;
  float m_ListDeltaX = -20;
  engine::Ref<engine::Text> m_SelectedText;
  engine::Ref<engine::Image> m_SelectedIcon;
  std::vector<engine::Ref<engine::RectTransform>> m_ItemList;
  std::vector<engine::Ref<engine::Text>> m_ItemTextList;
  float m_ItemHeight = 0;
  float m_ScrollRectHeight = 0;
  float m_ContentPosY = 0;
  float m_OldContentPosY = 0, m_OldScaleCurveRate = 0, m_OldDeltaXCurveRate = 0, m_OldListDeltaX = 0;
  int m_selectingItemIndex = 1;
  bool m_Draging = false, m_ItemClicked = false;
  float m_TargetY = 0;
  float m_InertiaStopY = 0;
  std::shared_ptr<engine::UIEvent<int>> m_ItemSelect = std::make_shared<engine::UIEvent<int>>();

  void Init(float initDeltaY, int num);
  void InitItemList(int num);
  void JumpToItem(int validItemIndex);
  // One layout pass for content y (skipped when nothing changed since the last).
  void Layout(float y);

  void OnInitializePotentialDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void update() override;
  void onDestroy() override;

 private:
  float contentHeight() const;
  bool laidOut_ = false;
  std::vector<std::pair<engine::Ref<engine::Button>, int>> itemButtons_;
};

enum class ScrollDirection { Horizontal = 0, Vertical = 1 };

// A cell of a recycled list; the scripts bind data to it.
class ItemBase : public engine::Behaviour {
 public:
  int index = -1;
};

class EndlessScrollView : public engine::Behaviour {
 public:
  ScrollDirection Direction = ScrollDirection::Vertical;
  engine::Vector2 CellSize, SpacingSize, ContentOffset;
  engine::Ref<engine::ScrollRect> view;
  engine::meta::Value itemPrefab;
  int ColumnCount = 1;
  int RowCount = 1;
  int maxCount = 0;
  engine::Ref<engine::RectTransform> contentRectTransform;
  engine::Vector2 scrollRectSize;
  engine::Rect maskRect;
  std::vector<engine::Ref<ItemBase>> items;
  engine::meta::Value data;
  bool isInit = false;

  void Init();
  void UpdateCellPosition(engine::SceneObject* go, int index);
  void SetContentSize(int count);
  bool CheckSetMaskRect();

 private:
  engine::RectTransform* content() const;
};

}  // namespace orvel
