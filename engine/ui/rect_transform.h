#pragma once
// A UI rect: a transform laid out inside its parent's rect by anchors, pivot, size delta and
// anchored position.
//
//   size            = parent size × (anchorMax − anchorMin) + sizeDelta
//   rect (local)    = (−pivot × size, size)
//   localPosition   = parent's point at lerp(anchorMin, anchorMax, pivot), measured from the
//                     parent rect's min, + anchoredPosition   (z is the transform's own)
//
// The layout values are the truth and localPosition follows them: changing anchors, pivot,
// size delta or anchored position moves the transform, and a parent whose rect changes lays
// out its rect children again. Moving the transform (localPosition, position) changes the
// anchored position instead. Without a rect parent the parent rect is the screen,
// (0, 0, screenWidth, screenHeight), so that overlay UI's world space is screen pixels; a root
// canvas drives its own rect (see Canvas).
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class Canvas;

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform();
  ~RectTransform() override;

  Vector2 anchorMin() const;
  void setAnchorMin(const Vector2& v);
  Vector2 anchorMax() const;
  void setAnchorMax(const Vector2& v);
  Vector2 pivot() const;
  void setPivot(const Vector2& v);
  Vector2 sizeDelta() const;
  void setSizeDelta(const Vector2& v);
  Vector2 anchoredPosition() const;
  void setAnchoredPosition(const Vector2& v);

  // The lower-left and upper-right corners relative to their anchors. Setting one keeps the
  // other edge where it is.
  Vector2 offsetMin() const;
  void setOffsetMin(const Vector2& v);
  Vector2 offsetMax() const;
  void setOffsetMax(const Vector2& v);

  // In local space: the pivot is at the origin.
  Rect rect() const;
  // The rect this one is laid out in: the parent's rect, or the screen's.
  Rect parentRect() const;

  // Lower left, upper left, upper right, lower right.
  std::array<Vector3, 4> GetLocalCorners() const;
  std::array<Vector3, 4> GetWorldCorners() const;

  // Sets sizeDelta on one axis so that the rect gets that size with the anchors it has.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors the rect to one edge of its parent, `inset` from it, `size` long across it.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Without keeping the world pose the layout values hold in the new parent's rect; keeping it,
  // the anchored position follows the kept place. Reparenting through the plain Transform
  // (which cannot say which it did) is told apart by whether the object moved.
  bool SetParent(Transform* parent, bool keepWorldPose = true);
  void setParent(Transform* parent) { SetParent(parent, true); }

  void awake() override;

 protected:
  void onPoseChanged() override;

 private:
  friend class Canvas;

  // The layout values are taken from the pose the first time they are needed (the transform
  // may have been replaced while its object was inactive, before awake).
  void bind() const;
  Vector2 anchorReference(const Rect& parent) const;
  // Moves the transform to where the layout puts it, without reading the move back.
  void placeSelf();
  // Children lay out again in this rect after it changed size or pivot.
  void layoutChildren();
  void changed(bool moved, bool resized);
  // Takes the anchored position from where the transform is.
  void adoptPose();
  void syncDriver() const;

  mutable bool bound_ = false;
  mutable Vector2 anchorMin_{0.5f, 0.5f};
  mutable Vector2 anchorMax_{0.5f, 0.5f};
  mutable Vector2 pivot_{0.5f, 0.5f};
  mutable Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchoredPosition_;
  // The parent and local position the layout last saw, to tell moves from reparenting.
  mutable int parentId_ = 0;
  mutable Ref<Transform> seenParent_;
  mutable Vector3 seenLocal_;
  bool placing_ = false;
  int8_t keepWorldPose_ = -1;  // during SetParent: what it was asked for
  Ref<Canvas> driver_;  // a root canvas that sets this rect to the screen
};

}  // namespace engine
