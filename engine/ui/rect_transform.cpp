/*
 * Keeps two descriptions of a rect's place in step: anchors, pivot, size delta and anchored
 * position on one side, the transform's local position on the other. Setters change the layout
 * fields and then move the transform; a move made from outside comes in as a pose notice and
 * rewrites the anchored position instead. Both directions rest on binding first, which derives the
 * starting anchored position and records the parent and local position that later notices are
 * compared with. Sizes are not stored but computed from the parent's rect on each read, up the
 * chain.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {

// 0 stands for having no parent, which onPoseChanged() relies on when it compares parents.
int idOf(const Transform* t) { return t ? t->instanceId() : 0; }

Vector2 xy(const Vector3& v) { return {v.x, v.y}; }

}  // namespace

RectTransform::RectTransform() = default;
RectTransform::~RectTransform() = default;

void RectTransform::awake() { bind(); }

void RectTransform::bind() const {
  if (bound_) return;
  // Set before the work below: parentRect() binds the parent, whose own bind reads this rect's
  // state, and rect() further down calls bind() again. Either would recurse without end.
  bound_ = true;
  parentId_ = idOf(parent());
  seenParent_ = parent();
  seenLocal_ = localPosition();
  // Binding never moves the object. With both anchors at 0 in a parent rect starting at (-200,
  // -150), a local position of (30, 40) becomes an anchored position of (230, 190).
  anchoredPosition_ = xy(seenLocal_) - anchorReference(parentRect());
  // Rect children were laid out in whatever this transform replaced: they keep their place
  // and measure their anchored position from this rect from now on.
  for (Transform* child : children()) {
    auto* rt = dynamic_cast<RectTransform*>(child);
    // An unbound child is left alone, since it derives its own values when it binds.
    if (!rt || !rt->bound_) continue;
    rt->parentId_ = instanceId();
    rt->seenParent_ = const_cast<RectTransform*>(this);
    rt->seenLocal_ = rt->localPosition();
    rt->anchoredPosition_ = xy(rt->seenLocal_) - rt->anchorReference(rect());
  }
}

void RectTransform::syncDriver() const {
  if (Canvas* canvas = driver_.get()) canvas->fitRect();
}

Rect RectTransform::parentRect() const {
  // Only the direct parent counts. Under a plain transform the rect is laid out in the screen's
  // area, whatever lies further up.
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  if (const SceneObject* object = sceneObject()) {
    // A world-space canvas is placed by its own transform alone.
    if (const auto* canvas = object->getComponent<Canvas>(); canvas && canvas->renderMode() == RenderMode::WorldSpace) {
      return Rect();
    }
  }
  return Rect(0, 0, static_cast<float>(Application::screenWidth()), static_cast<float>(Application::screenHeight()));
}

Rect RectTransform::rect() const {
  syncDriver();
  bind();
  const Vector2 parentSize = parentRect().size();
  // Anchors 0 and 1 in a 400 wide parent with a size delta of -20 give 380; with equal anchors the
  // size is just the delta. The origin is the pivot, so at pivot 0.5 xMin is -190.
  const Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

// The point that anchored position is measured from, in the parent's space: the pivot's fraction
// of the way between the anchors. Anchors 0.25 and 0.75 with pivot 0.5 give 0.5, which is x = 0 in
// a parent running from -200 to 200.
Vector2 RectTransform::anchorReference(const Rect& parent) const {
  const Vector2 at{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                   anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
  return parent.min() + Vector2::Scale(at, parent.size());
}

void RectTransform::placeSelf() {
  bind();
  const Vector2 at = anchorReference(parentRect()) + anchoredPosition_;
  const Vector3 local = localPosition();
  // Layout works in x and y only; the depth is carried over.
  const Vector3 want{at.x, at.y, local.z};
  if (want != local) {
    // Marks the move as the layout's own, so that onPoseChanged() does not derive the anchored
    // position back from it.
    placing_ = true;
    setLocalPosition(want);
    placing_ = false;
  }
  seenLocal_ = localPosition();
}

// The reverse of placeSelf(): the position stays and the anchored position is recomputed to match
// it.
void RectTransform::adoptPose() {
  bind();
  seenLocal_ = localPosition();
  anchoredPosition_ = xy(seenLocal_) - anchorReference(parentRect());
}

void RectTransform::layoutChildren() {
  for (Transform* child : children()) {
    // The descent ends at a plain transform, because rects below it do not measure from this one.
    if (auto* rt = dynamic_cast<RectTransform*>(child)) {
      rt->placeSelf();
      rt->layoutChildren();
    }
  }
}

// `moved` means this rect's own place must be recomputed, `resized` that its children's must,
// since they measure from its size and pivot.
void RectTransform::changed(bool moved, bool resized) {
  if (moved) placeSelf();
  if (resized) layoutChildren();
}

void RectTransform::onPoseChanged() {
  if (placing_) {
    seenLocal_ = localPosition();
    return;
  }
  // A parent that just became a rect binds first: it takes this child's pose as it is.
  if (auto* p = dynamic_cast<RectTransform*>(parent())) p->bind();
  if (!bound_) {
    bind();
    return;
  }
  const Vector3 local = localPosition();
  const int parentId = idOf(parent());
  // The parent differs from the recorded one, so either the position or the anchored position has
  // to give way.
  if (parentId != parentId_) {
    bool keptWorldPose;
    // Known when the change came through SetParent(); at -1 it has to be inferred from the
    // positions.
    if (keepWorldPose_ >= 0) {
      keptWorldPose = keepWorldPose_ == 1;
    } else if (local != seenLocal_) {
      keptWorldPose = true;
    } else {
      // The local position held: the world pose was kept only if the world position held too
      // (where both parents sit alike, staying put is right whichever was asked).
      const Transform* before = seenParent_.get();
      // Moved from a parent at x = 100 to one at x = 300 with local x still 10, the world x goes
      // from 110 to 310: not kept. If the old parent is gone, its position cannot be computed and
      // the pose counts as not kept.
      keptWorldPose = (before || parentId_ == 0) &&
                      approximately(position(), before ? before->TransformPoint(local) : local);
    }
    parentId_ = parentId;
    seenParent_ = parent();
    if (keptWorldPose) {
      anchoredPosition_ = xy(local) - anchorReference(parentRect());
      seenLocal_ = local;
    } else {
      // The anchored position is held and the object moves to where it falls in the new parent.
      placeSelf();
    }
    // A stretched rect takes its size from the new parent.
    layoutChildren();
    return;
  }
  if (local == seenLocal_) return;  // rotated or scaled: the layout is unchanged
  anchoredPosition_ = xy(local) - anchorReference(parentRect());
  seenLocal_ = local;
}

bool RectTransform::SetParent(Transform* parent, bool keepWorldPose) {
  // The old parent and position must be on record before the change, or the notice would bind
  // under the new parent and take its pose as the start.
  bind();
  keepWorldPose_ = keepWorldPose ? 1 : 0;
  const bool done = Transform::SetParent(parent, keepWorldPose);
  keepWorldPose_ = -1;
  return done;
}

Vector2 RectTransform::anchorMin() const {
  // Fits a driving canvas first, so the value returned is for the current screen.
  syncDriver();
  bind();
  return anchorMin_;
}

void RectTransform::setAnchorMin(const Vector2& v) {
  // Binds while the old anchors are in force. The anchored position then keeps its value and the
  // rect moves with the anchors. On a rect its canvas drives, the next fit overwrites what is set
  // here.
  bind();
  if (v == anchorMin_) return;
  anchorMin_ = v;
  changed(true, true);
}

Vector2 RectTransform::anchorMax() const {
  syncDriver();
  bind();
  return anchorMax_;
}

void RectTransform::setAnchorMax(const Vector2& v) {
  bind();
  if (v == anchorMax_) return;
  anchorMax_ = v;
  changed(true, true);
}

Vector2 RectTransform::pivot() const {
  syncDriver();
  bind();
  return pivot_;
}

void RectTransform::setPivot(const Vector2& v) {
  bind();
  if (v == pivot_) return;
  pivot_ = v;
  // With equal anchors the pivot point stays put and the rect shifts around it, so the children
  // must be placed again.
  changed(true, true);
}

Vector2 RectTransform::sizeDelta() const {
  syncDriver();
  bind();
  return sizeDelta_;
}

void RectTransform::setSizeDelta(const Vector2& v) {
  bind();
  if (v == sizeDelta_) return;
  sizeDelta_ = v;
  // The anchor reference does not involve the size delta, so this rect's own position holds.
  changed(false, true);
}

Vector2 RectTransform::anchoredPosition() const {
  syncDriver();
  bind();
  return anchoredPosition_;
}

void RectTransform::setAnchoredPosition(const Vector2& v) {
  bind();
  if (v == anchoredPosition_) return;
  anchoredPosition_ = v;
  changed(true, false);
}

Vector2 RectTransform::offsetMin() const {
  syncDriver();
  bind();
  return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

void RectTransform::setOffsetMin(const Vector2& v) {
  const Vector2 offset = v - offsetMin();
  if (offset == Vector2::zero()) return;
  sizeDelta_ -= offset;
  // Keeps the opposite corner still. From anchored 50, delta 100 and pivot 0.5, the offsets are 0
  // and 100; setting the minimum to 20 gives delta 80 and anchored 60, so the maximum is still
  // 100.
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  changed(true, true);
}

Vector2 RectTransform::offsetMax() const {
  syncDriver();
  bind();
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::setOffsetMax(const Vector2& v) {
  const Vector2 offset = v - offsetMax();
  if (offset == Vector2::zero()) return;
  sizeDelta_ += offset;
  // Mirrors setOffsetMin(): the anchored position moves by the pivot's share of the change, which
  // leaves offsetMin as it was.
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  changed(true, true);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  // Clockwise from the lower left; GetWorldCorners() keeps this order.
  return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
          Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  std::array<Vector3, 4> corners = GetLocalCorners();
  for (Vector3& c : corners) c = TransformPoint(c);
  return corners;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Vertical ? 1 : 0;
  Vector2 delta = sizeDelta();
  // Takes off what the anchors already span: for a size of 300 in a 400 wide parent with anchors
  // 0.25 and 0.75, the delta is 300 - 200 = 100.
  delta[i] = size - parentRect().size()[i] * (anchorMax_[i] - anchorMin_[i]);
  setSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  bind();
  const int i = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
  const bool far = edge == Edge::Top || edge == Edge::Right;
  const float anchor = far ? 1.0f : 0.0f;
  anchorMin_[i] = anchor;
  anchorMax_[i] = anchor;
  sizeDelta_[i] = size;
  // Measured from the edge to the pivot. Inset 10, size 100 and pivot 0.5 give 60 from the left
  // edge or -60 from the right, which puts the near side 10 inside the parent. The other axis is
  // untouched.
  anchoredPosition_[i] = far ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
  changed(true, true);
}

}  // namespace engine
