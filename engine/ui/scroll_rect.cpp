#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.get()) return v;
  SceneObject* o = sceneObject();
  if (!o || !o->alive()) return nullptr;
  if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) return rt;
  return o->addComponent<RectTransform>();
}

void ScrollRect::awake() { viewRect(); }

void ScrollRect::onDisable() {
  dragging_ = scrolling_ = false;
  velocity_ = Vector2::zero();
}

void ScrollRect::UpdateBounds() {
  RectTransform* view = viewRect();
  if (!view) return;
  const Rect vr = view->rect();
  viewMin_ = vr.min();
  viewMax_ = vr.max();
  RectTransform* content = content_.get();
  if (!content) {
    contentMin_ = contentMax_ = Vector2::zero();
    return;
  }
  const auto corners = content->GetWorldCorners();
  Vector2 mn{Mathf::Infinity, Mathf::Infinity}, mx{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
  for (const Vector3& c : corners) {
    const Vector3 p = view->InverseTransformPoint(c);
    mn = Vector2::Min(mn, {p.x, p.y});
    mx = Vector2::Max(mx, {p.x, p.y});
  }
  // A content smaller than the view takes the view's size, placed by its pivot.
  Vector2 size = mx - mn;
  Vector2 center = (mn + mx) * 0.5f;
  const Vector2 pivot = content->pivot();
  const Vector2 viewSize = viewMax_ - viewMin_;
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = viewSize[axis] - size[axis];
    if (excess > 0) {
      center[axis] -= excess * (pivot[axis] - 0.5f);
      size[axis] = viewSize[axis];
    }
  }
  contentMin_ = center - size * 0.5f;
  contentMax_ = center + size * 0.5f;
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 mn = contentMin_, mx = contentMax_;
  if (horizontal) {
    mn.x += delta.x;
    mx.x += delta.x;
    const float maxOffset = viewMax_.x - mx.x;
    const float minOffset = viewMin_.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    mn.y += delta.y;
    mx.y += delta.y;
    const float maxOffset = viewMax_.y - mx.y;
    const float minOffset = viewMin_.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float s = overStretching < 0 ? -1.0f : 1.0f;
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * s;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* content = content_.get();
  if (!content) return;
  const Vector2 current = content->anchoredPosition();
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) {
    content->setAnchoredPosition(position);
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  velocity_ = Vector2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_.get()) return;
  UpdateBounds();
  pointerStartLocalCursor_ = Vector2::zero();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(),
                                                           pointerStartLocalCursor_);
  contentStartPosition_ = content_.get()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content_.get()) return;
  Vector2 localCursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, e.pressEventCamera(), localCursor)) {
    return;
  }
  UpdateBounds();
  const Vector2 pointerDelta = localCursor - pointerStartLocalCursor_;
  Vector2 position = contentStartPosition_ + pointerDelta;
  const Vector2 offset = CalculateOffset(position - content_.get()->anchoredPosition());
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = viewMax_ - viewMin_;
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewSize.y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  if (!isActiveAndEnabled() || !content_.get()) return;
  UpdateBounds();
  Vector2 delta = e.scrollDelta;
  // Wheel up moves the content down.
  delta.y *= -1;
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  if (e.IsScrolling()) scrolling_ = true;
  Vector2 position = content_.get()->anchoredPosition() + delta * scrollSensitivity;
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - content_.get()->anchoredPosition());
  SetContentAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::lateUpdate() {
  RectTransform* content = content_.get();
  if (!content) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = CalculateOffset(Vector2::zero());
  if (!dragging_ && (offset != Vector2::zero() || velocity_ != Vector2::zero()) && dt > 0) {
    const Vector2 start = content->anchoredPosition();
    Vector2 position = start;
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        float smoothTime = elasticity;
        if (scrolling_) smoothTime *= 3.0f;
        position[axis] = Mathf::SmoothDamp(start[axis], start[axis] + offset[axis], speed, smoothTime,
                                           Mathf::Infinity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      position += CalculateOffset(position - start);
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0) {
    const Vector2 newVelocity = (content->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
  }
  if (!hasPrev_ || viewMin_ != prevViewMin_ || viewMax_ != prevViewMax_ || contentMin_ != prevContentMin_ ||
      contentMax_ != prevContentMax_ || content->anchoredPosition() != prevPosition_) {
    const bool first = !hasPrev_;
    updatePrevData();
    if (!first) onValueChanged_->Invoke(normalizedPosition());
  }
  scrolling_ = false;
}

void ScrollRect::updatePrevData() {
  hasPrev_ = true;
  prevPosition_ = content_.get() ? content_.get()->anchoredPosition() : Vector2::zero();
  prevViewMin_ = viewMin_;
  prevViewMax_ = viewMax_;
  prevContentMin_ = contentMin_;
  prevContentMax_ = contentMax_;
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  const float c = contentMax_.x - contentMin_.x, v = viewMax_.x - viewMin_.x;
  if (c <= v || std::fabs(c - v) < 1e-4f) return viewMin_.x > contentMin_.x ? 1.0f : 0.0f;
  return (viewMin_.x - contentMin_.x) / (c - v);
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float c = contentMax_.y - contentMin_.y, v = viewMax_.y - viewMin_.y;
  if (c <= v || std::fabs(c - v) < 1e-4f) return viewMin_.y > contentMin_.y ? 1.0f : 0.0f;
  return (viewMin_.y - contentMin_.y) / (c - v);
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::setNormalizedPosition(const Vector2& v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* content = content_.get();
  if (!content) return;
  UpdateBounds();
  const float hidden = (contentMax_[axis] - contentMin_[axis]) - (viewMax_[axis] - viewMin_[axis]);
  const float contentMinPosition = viewMin_[axis] - value * hidden;
  Vector3 local = content->localPosition();
  const float newLocal = local[axis] + contentMinPosition - contentMin_[axis];
  if (std::fabs(local[axis] - newLocal) > 0.01f) {
    local[axis] = newLocal;
    content->setLocalPosition(local);
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

}  // namespace engine
