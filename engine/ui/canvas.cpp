#include "engine/ui/canvas.h"

#include <cmath>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {

// A UI component's rect, made in place of a plain transform when the object has none.
RectTransform* ensureRect(const Component& c) {
  SceneObject* object = c.sceneObject();
  if (!object || !object->alive()) return nullptr;
  if (auto* rt = dynamic_cast<RectTransform*>(object->transform())) return rt;
  return object->addComponent<RectTransform>();
}

// Visits groups from the component's own object upward. The walk ends when fn returns false or
// after a group that ignores its parents; that group is itself visited first.
template <class Fn>
void forEachGroup(const Component& c, Fn&& fn) {
  for (const Transform* t = c.transform(); t; t = t->parent()) {
    for (const auto& owned : t->sceneObject()->components()) {
      auto* group = dynamic_cast<const CanvasGroup*>(owned.get());
      if (!group || !group->alive() || !group->enabled()) continue;
      if (!fn(*group) || group->ignoreParentGroups()) return;
    }
  }
}

}  // namespace

// ---- Canvas ----

void Canvas::setRenderMode(RenderMode mode) {
  if (mode == renderMode_) return;
  renderMode_ = mode;
  // The parent rect of a root canvas depends on its mode.
  if (RectTransform* rt = rectTransform()) rt->changed(true, true);
  fitRect();
}

void Canvas::setScaleFactor(float factor) {
  // Written as a negated comparison so that NaN, for which every ordering test is false, is
  // refused as well.
  if (!(factor > 0.0f) || !std::isfinite(factor)) {
    Log::error("Canvas.scaleFactor: " + std::to_string(factor) + " is not a positive scale");
    return;
  }
  scaleFactor_ = factor;
  fitRect();
}

bool Canvas::isRootCanvas() const {
  const Transform* t = transform();
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
    if (p->sceneObject()->getComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  const Transform* t = transform();
  // Does not stop at the first hit: each canvas found higher up replaces the last, so the topmost
  // one is left.
  for (const Transform* p = t ? t->parent() : nullptr; p; p = p->parent()) {
    if (auto* c = p->sceneObject()->getComponent<Canvas>()) root = c;
  }
  return root;
}

RectTransform* Canvas::rectTransform() const { return ensureRect(*this); }

void Canvas::awake() { rectTransform(); }

void Canvas::onEnable() {
  UiDraw::ensure();
  if (RectTransform* rt = rectTransform()) {
    rt->driver_ = this;
    fitRect();
  }
}

void Canvas::onDisable() {
  // Looks the rect up without ensureRect(), so disabling never adds a component, and releases it
  // only if this canvas is still its driver.
  if (auto* rt = dynamic_cast<RectTransform*>(transform()); rt && rt->driver_.get() == this) rt->driver_.reset();
}

void Canvas::update() { fitRect(); }

bool Canvas::drivesRect() const {
  return alive() && enabled() && renderMode_ != RenderMode::WorldSpace && isRootCanvas();
}

void Canvas::fitRect() {
  // Laying out children reads this rect, which calls back here through syncDriver(); the flag
  // makes that inner call return at once.
  if (fitting_ || !drivesRect()) return;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) return;
  fitting_ = true;
  // Binding must precede the writes below, so that children record their anchored positions
  // against the old size and then follow the new one.
  rt->bind();
  const float w = static_cast<float>(Application::screenWidth());
  const float h = static_cast<float>(Application::screenHeight());
  const float s = scaleFactor_;
  // For a 1920x1080 screen at scale 2 the size is 960x540; scaled by 2 around the centre at (960,
  // 540), it spans 0..1920 and 0..1080.
  const Vector2 size{w / s, h / s};
  const Vector2 center{0.5f, 0.5f};
  bool resized = false;
  if (rt->anchorMin_ != Vector2::zero() || rt->anchorMax_ != Vector2::zero() || rt->pivot_ != center ||
      rt->sizeDelta_ != size) {
    // Set as fields, not through the setters, which would run a layout pass for each value while
    // the others were still old.
    rt->anchorMin_ = Vector2::zero();
    rt->anchorMax_ = Vector2::zero();
    rt->pivot_ = center;
    rt->sizeDelta_ = size;
    resized = true;
  }
  const Vector3 scale{s, s, 1.0f};
  if (rt->localScale() != scale) rt->setLocalScale(scale);
  if (rt->localRotation() != Quaternion::identity()) rt->setLocalRotation(Quaternion::identity());
  const Vector3 at{w * 0.5f, h * 0.5f, 0.0f};
  // World position is used because a root canvas may still have parents, just none with a canvas.
  const bool moved = !approximately(rt->position(), at);
  if (moved) rt->setPosition(at);
  // The place is the truth here: the anchored position follows it under the new anchors.
  if (moved || resized) rt->adoptPose();
  // Children depend on the rect's size, not its place, so a mere move needs no layout.
  if (resized) rt->layoutChildren();
  fitting_ = false;
}

void Canvas::ForceUpdateCanvases() {
  // Everything is collected before any layout runs, and held by Ref so that an entry gone by its
  // turn is skipped.
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<RectTransform>> screenRects;
  World& world = World::current();
  world.forEachObject([&](SceneObject& o) {
    for (Canvas* c : o.getComponents<Canvas>()) canvases.emplace_back(c);
    return true;
  });
  // Root rects without a canvas are laid out in the screen too.
  for (SceneObject* root : world.roots()) {
    auto* rt = dynamic_cast<RectTransform*>(root->transform());
    if (rt && !root->getComponent<Canvas>()) screenRects.emplace_back(rt);
  }
  for (auto& c : canvases) {
    if (Canvas* canvas = c.get()) canvas->fitRect();
  }
  for (auto& r : screenRects) {
    if (RectTransform* rt = r.get()) rt->changed(true, true);
  }
}

// ---- CanvasGroup ----

float CanvasGroup::GroupAlpha(const Component& component) {
  float alpha = 1.0f;
  forEachGroup(component, [&](const CanvasGroup& g) {
    // Alphas 0.5 here and 0.5 on the parent give 0.25, or 0.5 if the lower group ignores parents.
    // With no group the result is 1.
    alpha *= g.alpha();
    return true;
  });
  return alpha;
}

bool CanvasGroup::GroupInteractable(const Component& component) {
  bool allowed = true;
  forEachGroup(component, [&](const CanvasGroup& g) {
    // The first refusal ends the walk, so the last value read is the answer for all groups
    // visited; without groups it stays true.
    allowed = g.interactable();
    return allowed;
  });
  return allowed;
}

bool CanvasGroup::GroupBlocksRaycasts(const Component& component) {
  bool blocks = true;
  forEachGroup(component, [&](const CanvasGroup& g) {
    blocks = g.blocksRaycasts();
    return blocks;
  });
  return blocks;
}

}  // namespace engine
