#include "ui/scroll_views.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace orvel {

using engine::RectTransform;
using engine::Vector2;

namespace {
RectTransform* rectOf(engine::SceneObject* go) {
  return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}
bool approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-5f);
}
}  // namespace

// ---- LatticeScrollRect ----

float LatticeScrollRect::contentX() const { return content() ? content()->anchoredPosition().x : 0; }

void LatticeScrollRect::setContentX(float x) {
  if (RectTransform* c = content()) c->setAnchoredPosition({x, c->anchoredPosition().y});
}

void LatticeScrollRect::start() {
  InitItemList();
  updateButtons();
  if (engine::Button* next = m_NextPageBtn.get()) next->onClick().AddListener([this] { NextPage(); });
  if (engine::Button* last = m_LastPageBtn.get()) last->onClick().AddListener([this] { LastPage(); });
}

void LatticeScrollRect::updateButtons() {
  if (engine::Button* last = m_LastPageBtn.get()) last->sceneObject()->SetActive(m_ShowItemIndex != 0);
  if (engine::Button* next = m_NextPageBtn.get()) next->sceneObject()->SetActive(m_ShowItemIndex + 1 != m_MaxMapCount);
}

void LatticeScrollRect::InitItemList() {
  RectTransform* c = content();
  if (!c || c->childCount() == 0) return;
  for (engine::Transform* child : c->children()) {
    if (auto* rt = dynamic_cast<RectTransform*>(child)) m_ItemList.emplace_back(rt);
  }
  if (m_ItemList.empty() || !m_ItemList.front().get()) return;
  m_ItemWidth = m_ItemList.front().get()->rect().width;
  for (size_t i = 0; i < m_ItemList.size(); ++i) {
    if (RectTransform* rt = m_ItemList[i].get()) rt->setAnchoredPosition({m_ItemWidth * static_cast<float>(i), 0});
  }
}

void LatticeScrollRect::InitItemWidth(engine::SceneObject* itemGo) {
  if (RectTransform* rt = rectOf(itemGo)) m_ItemWidth = rt->rect().width;
}

void LatticeScrollRect::SetContentWidthWithMapCount(int mapCount) {
  if (RectTransform* c = content()) {
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, m_ItemWidth * static_cast<float>(mapCount));
  }
  m_MaxMapCount = mapCount;
}

void LatticeScrollRect::SetTargetItemIndex(int index) {
  m_TargetX = -m_ItemWidth * static_cast<float>(index);
  setContentX(m_TargetX);
  m_ShowItemIndex = index;
  m_DragEnd = false;
  updateButtons();
}

void LatticeScrollRect::SetTargetItemIndexWithCallback(int index) {
  SetTargetItemIndex(index);
  m_ShowNextItem->Invoke(index);
}

void LatticeScrollRect::NextPage() {
  if (m_ShowItemIndex >= m_MaxMapCount - 1) return;
  m_ShowNextItem->Invoke(m_ShowItemIndex + 1);
  m_SuccessShowNextItem->Invoke(m_ShowItemIndex + 1);
  ++m_ShowItemIndex;
  m_TargetX = -m_ItemWidth * static_cast<float>(m_ShowItemIndex);
  m_DragEnd = true;
  updateButtons();
  onNext->Invoke();
}

void LatticeScrollRect::LastPage() {
  if (m_ShowItemIndex <= 0) return;
  m_ShowLastItem->Invoke(m_ShowItemIndex + 1);
  m_SuccessShowLastItem->Invoke(m_ShowItemIndex + 1);
  --m_ShowItemIndex;
  m_TargetX = -m_ItemWidth * static_cast<float>(m_ShowItemIndex);
  m_DragEnd = true;
  updateButtons();
  onLast->Invoke();
}

void LatticeScrollRect::OnBeginDrag(engine::PointerEventData& e) {
  ScrollRect::OnBeginDrag(e);
  m_Draging = true;
  if (e.delta.x < 0) m_ShowNextItem->Invoke(m_ShowItemIndex + 1);
  else m_ShowLastItem->Invoke(m_ShowItemIndex + 1);
}

void LatticeScrollRect::OnDrag(engine::PointerEventData& e) {
  ScrollRect::OnDrag(e);
  m_Draging = true;
}

void LatticeScrollRect::OnEndDrag(engine::PointerEventData& e) {
  ScrollRect::OnEndDrag(e);
  if (m_ItemWidth > 0) {
    const float p = std::fabs(contentX()) / m_ItemWidth;
    const int b = static_cast<int>(std::floor(p));
    const float f = p - static_cast<float>(b);
    const float d = m_NextLatticeDelta / m_ItemWidth;
    const int k = m_ShowItemIndex;
    if (b >= k) {
      if (f > d) {
        m_ShowItemIndex = k + 1;
        m_SuccessShowNextItem->Invoke(k + 1);
      }
    } else if (1 - f > d) {
      m_ShowItemIndex = k - 1;
      m_SuccessShowLastItem->Invoke(k + 1);
    }
  }
  m_TargetX = -m_ItemWidth * static_cast<float>(m_ShowItemIndex);
  m_DragEnd = true;
  m_Draging = false;
  updateButtons();
  onDrag->Invoke();
}

void LatticeScrollRect::update() {
  if (m_Draging || !m_DragEnd || !content()) return;
  const Vector2 at = content()->anchoredPosition();
  const Vector2 next = Vector2::Lerp(at, {m_TargetX, at.y}, 0.35f);
  if (std::fabs(next.x - m_TargetX) < 0.05f) {
    content()->setAnchoredPosition({m_TargetX, at.y});
    m_DragEnd = false;
  } else {
    content()->setAnchoredPosition(next);
  }
}

void LatticeScrollRect::onDestroy() {
  if (engine::Button* b = m_NextPageBtn.get()) b->onClick().RemoveAllListeners();
  if (engine::Button* b = m_LastPageBtn.get()) b->onClick().RemoveAllListeners();
  for (auto& page : m_ItemList) {
    RectTransform* rt = page.get();
    if (!rt) continue;
    for (engine::Button* b : rt->sceneObject()->getComponentsInChildren<engine::Button>(true)) b->onClick().RemoveAllListeners();
  }
  m_ShowNextItem->RemoveAllListeners();
}

// ---- CurveScrollRect ----

float CurveScrollRect::contentHeight() const { return content() ? content()->rect().height : 0; }

void CurveScrollRect::InitItemList(int num) {
  RectTransform* c = content();
  if (!c || c->childCount() == 0) return;
  m_ScrollRectHeight = viewRect() ? viewRect()->rect().height : 0;
  m_ItemList.clear();
  m_ItemTextList.clear();
  for (engine::Transform* child : c->children()) {
    if (static_cast<int>(m_ItemList.size()) >= num) break;
    auto* rt = dynamic_cast<RectTransform*>(child);
    if (!rt) continue;
    m_ItemList.emplace_back(rt);
    m_ItemTextList.emplace_back(rt->sceneObject()->getComponentInChildren<engine::Text>(true));
  }
  if (m_ItemList.empty()) return;
  m_ItemHeight = m_ItemList.front().get()->rect().height;
  c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, m_ItemHeight * static_cast<float>(num));
  for (size_t i = 0; i < m_ItemList.size(); ++i) {
    RectTransform* rt = m_ItemList[i].get();
    rt->setAnchoredPosition({0, -m_ItemHeight * static_cast<float>(i)});
    if (auto* button = rt->sceneObject()->getComponentInChildren<engine::Button>(true)) {
      engine::Ref<RectTransform> item(rt);
      const int id = button->onClick().AddListener([this, item] {
        RectTransform* r = item.get();
        if (!r) return;
        const float top = std::max(0.0f, contentHeight() - m_ScrollRectHeight);
        m_TargetY = engine::Mathf::Clamp(m_ItemHeight * static_cast<float>(r->GetSiblingIndex() - 3), 0.0f, top);
        m_ItemClicked = true;
        m_Draging = false;
      });
      itemButtons_.emplace_back(button, id);
    }
  }
  if (RectTransform* last = m_ItemList.back().get()) {
    if (engine::Transform* line = last->Find("line")) line->sceneObject()->SetActive(false);
  }
  laidOut_ = false;
}

void CurveScrollRect::Init(float initDeltaY, int num) {
  InitItemList(num);
  if (RectTransform* c = content()) c->setAnchoredPosition({c->anchoredPosition().x, initDeltaY});
}

void CurveScrollRect::JumpToItem(int validItemIndex) {
  const float top = std::max(0.0f, m_ItemHeight * static_cast<float>(m_ItemList.size()) - m_ScrollRectHeight);
  // In float: any index a script passes is valid input, INT_MIN included.
  m_TargetY = engine::Mathf::Clamp(m_ItemHeight * (static_cast<float>(validItemIndex) - 1.0f), 0.0f, top);
  m_ItemClicked = true;
}

void CurveScrollRect::Layout(float y) {
  if (laidOut_ && approximately(y, m_OldContentPosY) && approximately(m_ScaleCurveRate, m_OldScaleCurveRate) &&
      approximately(m_DeltaXCurveRate, m_OldDeltaXCurveRate) && approximately(m_ListDeltaX, m_OldListDeltaX)) {
    return;
  }
  const float H = m_ScrollRectHeight, h = m_ItemHeight;
  if (H > 0) {
    for (size_t i = 0; i < m_ItemList.size(); ++i) {
      RectTransform* rt = m_ItemList[i].get();
      if (!rt) continue;
      const Vector2 at = rt->anchoredPosition();
      const float dist = engine::Mathf::Clamp(std::fabs(at.y - (-y - H / 2 + h / 2)), 0.0f, H / 1.5f);
      const float c = std::cos(2 * dist / H);
      const float s = (1 - m_ScaleCurveRate) + m_ScaleCurveRate * c;
      rt->setLocalScale({s, s, 1});
      rt->setAnchoredPosition({m_DeltaXCurveRate + (m_ListDeltaX - m_DeltaXCurveRate) * c, at.y});
      if (i < m_ItemTextList.size()) {
        if (engine::Text* label = m_ItemTextList[i].get()) label->setColor(engine::Color(1, 1, 1, c * c * c));
      }
    }
  }
  if (h > 0) {
    const float m = std::fmod(y, h);
    const float v = engine::Mathf::Clamp(std::fabs(m - h / 2), h / 4, h / 2);
    const float a = ((approximately(v, h / 4) ? 0 : v) - h / 4) / (h / 4);
    if (engine::Text* t = m_SelectedText.get()) t->setColor(engine::Color(0, 0, 0, a));
    if (engine::Image* icon = m_SelectedIcon.get()) icon->setColor(engine::Color(1, 1, 1, a));
  }
  m_OldContentPosY = y;
  m_OldScaleCurveRate = m_ScaleCurveRate;
  m_OldDeltaXCurveRate = m_DeltaXCurveRate;
  m_OldListDeltaX = m_ListDeltaX;
  laidOut_ = true;
}

void CurveScrollRect::update() {
  RectTransform* c = content();
  if (!c || m_ItemHeight <= 0) return;
  const float y = c->anchoredPosition().y;
  m_ContentPosY = y;
  Layout(y);
  const int s = static_cast<int>(std::lround(y / m_ItemHeight)) + 1;
  if (s != m_selectingItemIndex) {
    m_selectingItemIndex = s;
    m_ItemSelect->Invoke(s);
  }
  if (m_ItemClicked) {
    const Vector2 at = c->anchoredPosition();
    const Vector2 next = Vector2::Lerp(at, {0, m_TargetY}, 0.2f);
    if (std::fabs(next.y - m_TargetY) < 0.05f) {
      c->setAnchoredPosition({0, m_TargetY});
      m_ItemClicked = false;
    } else {
      c->setAnchoredPosition(next);
      return;
    }
  }
  if (!m_Draging && std::fabs(velocity().y) < 30) {
    m_InertiaStopY = m_ItemHeight * static_cast<float>(m_selectingItemIndex - 1);
    const Vector2 at = c->anchoredPosition();
    const Vector2 next = Vector2::Lerp(at, {0, m_InertiaStopY}, 0.2f);
    if (std::fabs(next.y - m_InertiaStopY) < 0.05f) c->setAnchoredPosition({0, m_InertiaStopY});
    else c->setAnchoredPosition(next);
  }
}

void CurveScrollRect::OnInitializePotentialDrag(engine::PointerEventData& e) {
  ScrollRect::OnInitializePotentialDrag(e);
  m_Draging = true;
  m_ItemClicked = false;
}

void CurveScrollRect::OnEndDrag(engine::PointerEventData& e) {
  ScrollRect::OnEndDrag(e);
  m_Draging = false;
  m_ItemClicked = false;
}

void CurveScrollRect::onDestroy() {
  m_ItemSelect->RemoveAllListeners();
  for (auto& [button, id] : itemButtons_) {
    if (engine::Button* b = button.get()) b->onClick().RemoveAllListeners();
  }
}

// ---- EndlessScrollView ----

RectTransform* EndlessScrollView::content() const {
  if (RectTransform* c = contentRectTransform.get()) return c;
  return sceneObject() ? dynamic_cast<RectTransform*>(sceneObject()->transform()) : nullptr;
}

void EndlessScrollView::Init() {
  contentRectTransform = sceneObject() ? dynamic_cast<RectTransform*>(sceneObject()->transform()) : nullptr;
  engine::ScrollRect* v = view.get();
  if (v && v->viewRect()) scrollRectSize = v->viewRect()->rect().size();
  if (Direction == ScrollDirection::Vertical) {
    const float step = CellSize.y + SpacingSize.y;
    maxCount = step > 0 ? static_cast<int>(std::ceil(scrollRectSize.y / step + 1)) * ColumnCount : 0;
  } else {
    const float step = CellSize.x + SpacingSize.x;
    maxCount = step > 0 ? static_cast<int>(std::ceil(scrollRectSize.x / step + 1)) * RowCount : 0;
  }
}

void EndlessScrollView::UpdateCellPosition(engine::SceneObject* go, int index) {
  RectTransform* rt = rectOf(go);
  if (!rt) return;
  float x = 0, y = 0;
  const int cols = std::max(1, ColumnCount), rows = std::max(1, RowCount);
  if (Direction == ScrollDirection::Vertical) {
    x = ContentOffset.x + (CellSize.x + SpacingSize.x) * static_cast<float>(index % cols);
    y = ContentOffset.y - CellSize.y - (CellSize.y + SpacingSize.y) * static_cast<float>(index / cols);
  } else {
    x = ContentOffset.x + (CellSize.x + SpacingSize.x) * static_cast<float>(index / rows);
    y = ContentOffset.y - (CellSize.y + SpacingSize.y) * static_cast<float>(index % rows);
  }
  rt->setAnchoredPosition({x, y});
  rt->setSizeDelta(CellSize);
}

void EndlessScrollView::SetContentSize(int count) {
  RectTransform* c = content();
  if (!c) return;
  const float viewHeight = scrollRectSize.y;
  if (Direction == ScrollDirection::Vertical) {
    const int rows = (count + std::max(1, ColumnCount) - 1) / std::max(1, ColumnCount);
    const float height = (CellSize.y + SpacingSize.y) * static_cast<float>(rows);
    if (c->rect().height == height) return;
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
    maskRect.x = 0;
    maskRect.y = -viewHeight - c->anchoredPosition().y;
  } else {
    const int cols = (count + std::max(1, RowCount) - 1) / std::max(1, RowCount);
    const float width = (CellSize.x + SpacingSize.x) * static_cast<float>(cols);
    if (c->rect().width == width) return;
    c->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    maskRect.x = -c->anchoredPosition().x;
    maskRect.y = 0;
  }
  maskRect.width = scrollRectSize.x;
  maskRect.height = scrollRectSize.y;
}

bool EndlessScrollView::CheckSetMaskRect() {
  RectTransform* c = content();
  if (!c) return false;
  const Vector2 before = maskRect.position();
  if (Direction == ScrollDirection::Vertical) maskRect.y = -scrollRectSize.y - c->anchoredPosition().y;
  else maskRect.x = -c->anchoredPosition().x;
  return std::fabs(maskRect.x - before.x) > 0.5f || std::fabs(maskRect.y - before.y) > 0.5f;
}

}  // namespace orvel
