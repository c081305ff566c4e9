#pragma once
// A scroll view: a content rect moved inside a view rect by dragging and the mouse wheel.
//
// While dragged, the content follows the pointer; past the view's edges an elastic view lets
// it go on with growing resistance and a clamped one stops it. Released, it keeps the drag's
// velocity, slowed by the deceleration rate per second, and an elastic view springs back into
// its bounds over about `elasticity` seconds. Bounds are measured in the view's space; a
// content smaller than the view counts as large as the view, placed by its pivot. The motion
// runs on unscaled time in the after-frame update. Subclasses extend the drag handlers.
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return content_.get(); }
  void setContent(RectTransform* rt) { content_ = rt; }
  RectTransform* viewport() const { return viewport_.get(); }
  void setViewport(RectTransform* rt) { viewport_ = rt; }
  // The viewport, or the scroll view's own rect.
  RectTransform* viewRect() const;

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(const Vector2& v) { velocity_ = v; }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity_ = Vector2::zero(); }

  Vector2 normalizedPosition();
  void setNormalizedPosition(const Vector2& v);
  float horizontalNormalizedPosition();
  void setHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void setVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  UIEvent<Vector2>& onValueChanged() { return *onValueChanged_; }
  const std::shared_ptr<UIEvent<Vector2>>& onValueChangedEvent() const { return onValueChanged_; }

  // View and content bounds in the view's space (min, max), fresh.
  void UpdateBounds();
  Vector2 viewBoundsMin() const { return viewMin_; }
  Vector2 viewBoundsMax() const { return viewMax_; }
  Vector2 contentBoundsMin() const { return contentMin_; }
  Vector2 contentBoundsMax() const { return contentMax_; }
  // How far the content must move to be back in bounds after moving by `delta`.
  Vector2 CalculateOffset(const Vector2& delta) const;
  static float RubberDelta(float overStretching, float viewSize);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  void onAdded() override { viewRect(); }
  void awake() override;
  void onDisable() override;
  void lateUpdate() override;

 protected:
  virtual void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPosition(float value, int axis);

 private:
  void updatePrevData();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  Vector2 velocity_;
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 viewMin_, viewMax_, contentMin_, contentMax_;
  Vector2 prevPosition_;
  Vector2 prevViewMin_, prevViewMax_, prevContentMin_, prevContentMax_;
  bool hasPrev_ = false;
  std::shared_ptr<UIEvent<Vector2>> onValueChanged_ = std::make_shared<UIEvent<Vector2>>();
};

}  // namespace engine
