// The colour, alpha, motion and layout families of MyExtensions.
#include <cmath>

#include "common/markers.h"
#include "common/my_extensions.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace orvel {

using engine::Color;
using engine::Graphic;
using engine::Material;
using engine::RectTransform;
using engine::Renderer;
using engine::SceneObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

namespace {

// Sets or animates the colour and alpha of scene objects, and moves, resizes and re-anchors UI
// rects. The alpha and colour calls mostly go through one walk, which gathers renderers and
// graphics, drops those excluded by marker components or a missing material property, and hands
// the rest to a callback that writes at once or builds a tween. Tweens hold weak references, so
// each step first checks that its object still exists. Rect motion reads the current placement
// when called and tweens towards a fixed end value. The layout calls change size, pivot or anchors
// and then adjust offsets or position to compensate.
const char* const kColor = "_Color";

// Renderers and graphics below and including `go`, inactive ones too, in tree order.
struct Elements {
  std::vector<Renderer*> renderers;
  std::vector<Graphic*> graphics;
};

// A null `go` gives two empty lists, which is what makes the walks and SetChildColor do nothing on
// null.
Elements collect(SceneObject* go) {
  Elements out;
  if (!go) return out;
  out.renderers = go->getComponentsInChildren<Renderer>(true);
  out.graphics = go->getComponentsInChildren<Graphic>(true);
  return out;
}

// Starts at the element's own object and climbs to the top of the hierarchy, not just to the
// object the walk began at. A marker on an ancestor above the walked object therefore counts too.
// Disabled or dead markers are passed over and the climb goes on.
template <class Marker>
bool enabledMarkerAbove(const engine::Component& element) {
  for (const Transform* t = element.transform(); t; t = t->parent()) {
    for (const auto& c : t->sceneObject()->components()) {
      if (auto* m = dynamic_cast<const Marker*>(c.get()); m && m->alive() && m->enabled()) return true;
    }
  }
  return false;
}

// Looks at the element's own object only and does not test whether the marker is enabled, unlike
// enabledMarkerAbove.
bool carriesDontFade(const engine::Component& element) {
  return element.sceneObject()->getComponent<DontFade>() != nullptr;
}

float capped(const engine::Component& element, float alpha) {
  if (auto* cap = element.sceneObject()->getComponent<FadeToThisAlpha>()) return std::min(alpha, cap->GetFadeToAlpha());
  return alpha;
}

std::shared_ptr<Material> ownMaterial(Renderer* r) { return r->material(); }

// What the alpha and colour walks do to each element.
struct Walk {
  // The modes differ in reach as well as in marker: the two "Above" modes search the ancestors and
  // need an enabled marker, while CarriesDontFade asks only the element's own object.
  enum class Skip { None, EnabledDontFadeAbove, CarriesDontFade, EnabledDontColorAbove };
  Skip skip = Skip::None;
  const char* materialProperty = nullptr;  // renderers whose material lacks it are left alone
  bool cap = false;

  bool skipped(const engine::Component& c) const {
    switch (skip) {
      case Skip::None: return false;
      case Skip::EnabledDontFadeAbove: return enabledMarkerAbove<DontFade>(c);
      case Skip::CarriesDontFade: return carriesDontFade(c);
      case Skip::EnabledDontColorAbove: return enabledMarkerAbove<DontColor>(c);
    }
    return false;
  }

  // Visits all accepted renderers before any graphic. The animated callers rely on this order,
  // because they keep the tween made last: it belongs to the last accepted graphic, or to the last
  // accepted renderer if no graphic was accepted. The property filter applies to renderers alone.
  template <class OnRenderer, class OnGraphic>
  void run(SceneObject* go, OnRenderer&& onRenderer, OnGraphic&& onGraphic) const {
    // The lists are complete before the first callback runs, so what a callback changes does not
    // alter which elements are visited.
    Elements elements = collect(go);
    for (Renderer* r : elements.renderers) {
      // Tested before the material is fetched, so excluded renderers never have material() called
      // on them.
      if (skipped(*r)) continue;
      std::shared_ptr<Material> m = ownMaterial(r);
      if (!m) continue;
      if (materialProperty && !m->HasProperty(materialProperty)) continue;
      onRenderer(*r, m);
    }
    for (Graphic* g : elements.graphics) {
      if (!skipped(*g)) onGraphic(*g);
    }
  }
};

// The tween holds the material weakly and so does not prolong its life. Once the material is gone,
// the getter returns a default colour and the setter does nothing.
std::shared_ptr<engine::Tween> alphaTween(const std::shared_ptr<Material>& m, float alpha, float duration) {
  std::weak_ptr<Material> weak = m;
  auto tween = engine::Tweens::ToAlpha(
      [weak] { auto m = weak.lock(); return m ? m->color() : Color(); },
      [weak](const Color& c) {
        if (auto m = weak.lock()) m->setColor(c);
      },
      alpha, duration);
  tween->SetTarget(m.get());
  return tween;
}

// Same scheme as the material overload, with an engine::Ref that is tested on each access in place
// of the weak pointer.
std::shared_ptr<engine::Tween> alphaTween(Graphic& g, float alpha, float duration) {
  engine::Ref<Graphic> ref(&g);
  auto tween = engine::Tweens::ToAlpha([ref] { return ref ? ref->color() : Color(); },
                                       [ref](const Color& c) {
                                         if (ref) ref->setColor(c);
                                       },
                                       alpha, duration);
  tween->SetTarget(&g);
  return tween;
}

// Tweens all four channels, so the alpha of `color` is an end value too; alphaTween is the one to
// use when the rest of the colour must stay.
std::shared_ptr<engine::Tween> colorTween(const std::shared_ptr<Material>& m, const Color& color, float duration) {
  std::weak_ptr<Material> weak = m;
  auto tween = engine::Tweens::To(
      std::function<Color()>([weak] { auto m = weak.lock(); return m ? m->color() : Color(); }),
      std::function<void(const Color&)>([weak](const Color& c) {
        if (auto m = weak.lock()) m->setColor(c);
      }),
      color, duration);
  tween->SetTarget(m.get());
  return tween;
}

std::shared_ptr<engine::Tween> colorTween(Graphic& g, const Color& color, float duration) {
  engine::Ref<Graphic> ref(&g);
  auto tween = engine::Tweens::To(std::function<Color()>([ref] { return ref ? ref->color() : Color(); }),
                                  std::function<void(const Color&)>([ref](const Color& c) {
                                    if (ref) ref->setColor(c);
                                  }),
                                  color, duration);
  tween->SetTarget(&g);
  return tween;
}

Color withAlpha(Color c, float alpha) {
  c.a = alpha;
  return c;
}

// Tweens of a rect's anchored position, size delta or offsets; all die with the rect.
std::shared_ptr<engine::Tween> vectorTween(RectTransform* rect, Vector2 (RectTransform::*get)() const,
                                           void (RectTransform::*set)(const Vector2&), const Vector2& to,
                                           float duration, bool snapping) {
  // Callers that pass a ready end value, such as DoMoveTo and the offset tweens, rely on this
  // check for a null rect.
  if (!rect) return nullptr;
  engine::Ref<RectTransform> ref(rect);
  // The getter and setter must be a matching pair for the same property, as both work on the same
  // tweened value. Each step writes the whole vector, so a tween meant for one axis also writes
  // the other.
  auto tween = engine::Tweens::To(std::function<Vector2()>([ref, get] { return ref ? (ref.get()->*get)() : Vector2(); }),
                                  std::function<void(const Vector2&)>([ref, set](const Vector2& v) {
                                    if (ref) (ref.get()->*set)(v);
                                  }),
                                  to, duration);
  tween->SetSnapping(snapping);
  tween->SetTarget(rect);
  return tween;
}

std::shared_ptr<engine::Tween> pathTween(RectTransform* rect, const std::vector<Vector2>& waypoints, float duration,
                                         engine::PathType type, engine::PathMode mode, bool local) {
  if (!rect) return nullptr;
  // The world positions the rect has when its anchored position is at each waypoint.
  Vector2 start = rect->anchoredPosition();
  // World positions are worked out once, here. If the parent moves while the tween runs, the path
  // does not follow it.
  std::vector<Vector3> points;
  points.reserve(waypoints.size());
  for (const Vector2& w : waypoints) {
    // Local waypoints are offsets from the starting position, not from the previous waypoint. With
    // a start of (10, 0), a waypoint of (5, 0) means (15, 0) when local and (5, 0) otherwise.
    rect->setAnchoredPosition(local ? start + w : w);
    points.push_back(rect->position());
  }
  // Undoes the probing above. Without it the rect would be left at the last waypoint, and the
  // tween's getter would report that as the current position.
  rect->setAnchoredPosition(start);
  engine::Ref<RectTransform> ref(rect);
  auto tween = engine::Tweens::Path([ref] { return ref ? ref->position() : Vector3(); },
                                    [ref](const Vector3& p) {
                                      if (ref) ref->setPosition(p);
                                    },
                                    std::move(points), duration, type, mode, 10);
  tween->SetTarget(rect);
  return tween;
}

// Axis 0 is x; any other value is taken as y, here and in setAxis.
float axisOf(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
void setAxis(Vector2& v, int axis, float value) { (axis == 0 ? v.x : v.y) = value; }

// False when there is no canvas above the rect or when the one found is in world space;
// SetAnchorSmart then skips its whole-unit rounding.
bool underScreenCanvas(const RectTransform& rect) {
  const engine::Canvas* canvas = rect.sceneObject()->getComponentInParent<engine::Canvas>(true);
  return canvas && canvas->renderMode() != engine::RenderMode::WorldSpace;
}

// Round half to even, as the layout's snapping does.
float roundHalfEven(float v) { return std::nearbyint(v); }

}  // namespace

// ---- immediate ----

void MyExtensions::SetAlpha(Material* material, float alpha) {
  // Only the alpha changes; the other channels are read back from the material and written again.
  if (material) material->setColor(withAlpha(material->color(), alpha));
}

void MyExtensions::SetAlpha(Graphic* graphic, float alpha) {
  if (graphic) graphic->setColor(withAlpha(graphic->color(), alpha));
}

void MyExtensions::SetColor(Material* material, const Color& color) {
  if (material) material->setColor(color);
}

void MyExtensions::SetColor(Graphic* graphic, const Color& color) {
  if (graphic) graphic->setColor(color);
}

// Takes in `go` itself and everything below it. It has neither a material property filter nor an
// alpha ceiling, so accepted elements get exactly `alpha`.
void MyExtensions::SetToAlpha(SceneObject* go, float alpha) {
  Walk{Walk::Skip::EnabledDontFadeAbove, nullptr, false}.run(
      go, [&](Renderer&, const std::shared_ptr<Material>& m) { SetAlpha(m.get(), alpha); },
      [&](Graphic& g) { SetAlpha(&g, alpha); });
}

// Stricter than SetToAlpha: renderers need the kColor property, and FadeToThisAlpha limits the
// value for each element. Asking for 1 leaves an element with a limit of 0.4 at 0.4 and its
// unlimited siblings at 1.
void MyExtensions::SetChildAlpha(SceneObject* go, float alpha) {
  Walk{Walk::Skip::EnabledDontFadeAbove, kColor, true}.run(
      go, [&](Renderer& r, const std::shared_ptr<Material>& m) { SetAlpha(m.get(), capped(r, alpha)); },
      [&](Graphic& g) { SetAlpha(&g, capped(g, alpha)); });
}

// Ignores DontFade altogether, but still honours the FadeToThisAlpha ceiling.
void MyExtensions::SetAllChildAlpha(SceneObject* go, float alpha) {
  Walk{Walk::Skip::None, kColor, true}.run(
      go, [&](Renderer& r, const std::shared_ptr<Material>& m) { SetAlpha(m.get(), capped(r, alpha)); },
      [&](Graphic& g) { SetAlpha(&g, capped(g, alpha)); });
}

// Exclusion here depends on DontFade on the element's own object; a marker on a parent does not
// shield its children. The alpha of `color` is written as well, without a ceiling.
void MyExtensions::SetToColor(SceneObject* go, const Color& color) {
  Walk{Walk::Skip::CarriesDontFade, nullptr, false}.run(
      go, [&](Renderer&, const std::shared_ptr<Material>& m) { m->setColor(color); },
      [&](Graphic& g) { g.setColor(color); });
}

// Uses no markers, so every element is coloured. `str` names the material property and matters to
// renderers alone; graphics get their colour whatever it is.
void MyExtensions::SetChildColor(SceneObject* go, const Color& color, const std::string& str) {
  Elements elements = collect(go);
  for (Renderer* r : elements.renderers) {
    std::shared_ptr<Material> m = ownMaterial(r);
    if (m && m->HasProperty(str)) m->SetColor(str, color);
  }
  for (Graphic* g : elements.graphics) g->setColor(color);
}

// ---- animated ----

MyExtensions::TweenPtr MyExtensions::FadeTo(SceneObject* go, float alpha, float duration, Handler onComplete) {
  // Each accepted element gets its own tween, and all share one duration. Only the last one
  // created is kept, to carry the completion handler once for the whole group.
  TweenPtr last;
  Walk{Walk::Skip::EnabledDontFadeAbove, kColor, true}.run(
      go, [&](Renderer& r, const std::shared_ptr<Material>& m) { last = alphaTween(m, capped(r, alpha), duration); },
      [&](Graphic& g) { last = alphaTween(g, capped(g, alpha), duration); });
  // A null result does not mean that nothing was started: without a handler the tweens have still
  // been created, but no handle is given out. If no element was accepted, the handler is dropped
  // and never called.
  if (!onComplete || !last) return nullptr;
  last->OnComplete(std::move(onComplete));
  return last;
}

// The counterpart of FadeTo that ignores DontFade; the FadeToThisAlpha ceiling still applies to
// each element.
void MyExtensions::AllFadeTo(SceneObject* go, float alpha, float duration, bool isSetUpdate, Handler onComplete) {
  TweenPtr last;
  Walk{Walk::Skip::None, kColor, true}.run(
      go, [&](Renderer& r, const std::shared_ptr<Material>& m) { last = alphaTween(m, capped(r, alpha), duration); },
      [&](Graphic& g) { last = alphaTween(g, capped(g, alpha), duration); });
  if (!last) return;
  last->SetUpdate(isSetUpdate);
  if (onComplete) last->OnComplete(std::move(onComplete));
}

// DontColor, not DontFade, shields elements here, and it does so from any enabled ancestor. The
// handler is not called when every element is shielded or there are none.
void MyExtensions::ColorTo(SceneObject* go, const Color& color, float duration, Handler onComplete) {
  TweenPtr last;
  Walk{Walk::Skip::EnabledDontColorAbove, kColor, false}.run(
      go, [&](Renderer&, const std::shared_ptr<Material>& m) { last = colorTween(m, color, duration); },
      [&](Graphic& g) { last = colorTween(g, color, duration); });
  if (last && onComplete) last->OnComplete(std::move(onComplete));
}

// Like ColorTo, but DontColor markers have no effect.
void MyExtensions::AllColorTo(SceneObject* go, const Color& color, float duration, Handler onComplete) {
  TweenPtr last;
  Walk{Walk::Skip::None, kColor, false}.run(
      go, [&](Renderer&, const std::shared_ptr<Material>& m) { last = colorTween(m, color, duration); },
      [&](Graphic& g) { last = colorTween(g, color, duration); });
  if (last && onComplete) last->OnComplete(std::move(onComplete));
}

namespace {
// Fades through a single CanvasGroup on `go`, added if missing and left in place afterwards. The
// colours of the elements are not touched, so DontFade and FadeToThisAlpha are not consulted on
// this route. `from` is used only when `setFrom` is true.
MyExtensions::TweenPtr groupTween(SceneObject* go, float from, float to, float duration,
                                  MyExtensions::Handler onComplete, bool setFrom) {
  auto* group = MyExtensions::GetOrAddComponent<engine::CanvasGroup>(go);
  if (!group) return nullptr;
  // Written at once, before the tween exists, so the object already shows the starting alpha when
  // the tween takes over.
  if (setFrom) group->setAlpha(from);
  engine::Ref<engine::CanvasGroup> ref(group);
  auto tween = engine::Tweens::To([ref] { return ref ? ref->alpha() : 0.0f; },
                                  [ref](float a) {
                                    if (ref) ref->setAlpha(a);
                                  },
                                  to, duration);
  tween->SetUpdate(true);
  tween->SetTarget(group);
  if (onComplete) tween->OnComplete(std::move(onComplete));
  return tween;
}
}  // namespace

// The kind of transform picks the route: a UI rect fades as one group, anything else element by
// element. The group route returns its tween with or without a handler, while the other returns
// what FadeTo does, which is null without one.
MyExtensions::TweenPtr MyExtensions::FadeIn(SceneObject* go, float duration, Handler onComplete) {
  if (!go) return nullptr;
  if (dynamic_cast<RectTransform*>(go->transform())) return groupTween(go, 0, 1, duration, std::move(onComplete), true);
  // Has to come before FadeTo, whose tweens run from the current alpha. Elements then rise from 0
  // to 1, or to their FadeToThisAlpha limit if that is lower.
  SetToAlpha(go, 0);
  return FadeTo(go, 1, duration, std::move(onComplete));
}

// Unlike FadeIn, it sets no starting alpha, so an object that is already half transparent fades on
// from there.
MyExtensions::TweenPtr MyExtensions::FadeOut(SceneObject* go, float duration, Handler onComplete) {
  if (!go) return nullptr;
  if (dynamic_cast<RectTransform*>(go->transform())) return groupTween(go, 0, 0, duration, std::move(onComplete), false);
  return FadeTo(go, 0, duration, std::move(onComplete));
}

// Acts on this one graphic without looking at any marker or alpha limit, and returns the tween
// without needing a handler.
MyExtensions::TweenPtr MyExtensions::DOColor(Graphic* graphic, const Color& endValue, float duration) {
  return graphic ? colorTween(*graphic, endValue, duration) : nullptr;
}

// ---- motion ----

MyExtensions::TweenPtr MyExtensions::DoMoveDelta(RectTransform* rect, const Vector2& delta, float duration,
                                                 bool snapping) {
  // Needed here although vectorTween also checks, because the current position is read while
  // building the arguments. The end point is fixed at this moment: from (10, 5), a delta of (20,
  // 0) ends at (30, 5).
  if (!rect) return nullptr;
  return vectorTween(rect, &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition,
                     rect->anchoredPosition() + delta, duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveTo(RectTransform* rect, const Vector2& to, float duration, bool snapping) {
  return vectorTween(rect, &RectTransform::anchoredPosition, &RectTransform::setAnchoredPosition, to, duration,
                     snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveDeltaX(RectTransform* rect, float delta, float duration, bool snapping) {
  if (!rect) return nullptr;
  // The end value for y is the one read now, so the tween holds y there while x moves.
  // DoMoveDeltaY does the same with the axes swapped.
  Vector2 p = rect->anchoredPosition();
  return DoMoveTo(rect, {p.x + delta, p.y}, duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveDeltaY(RectTransform* rect, float delta, float duration, bool snapping) {
  if (!rect) return nullptr;
  Vector2 p = rect->anchoredPosition();
  return DoMoveTo(rect, {p.x, p.y + delta}, duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveToX(RectTransform* rect, float toX, float duration, bool snapping) {
  if (!rect) return nullptr;
  return DoMoveTo(rect, {toX, rect->anchoredPosition().y}, duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveToY(RectTransform* rect, float toY, float duration, bool snapping) {
  if (!rect) return nullptr;
  return DoMoveTo(rect, {rect->anchoredPosition().x, toY}, duration, snapping);
}

// `delta` is the end value of the size delta's x, not an amount to add: with a current x of 80,
// passing 100 ends at 100, not 180. DoSizeDeltaY treats y the same way.
MyExtensions::TweenPtr MyExtensions::DoSizeDeltaX(RectTransform* rect, float delta, float duration, bool snapping) {
  if (!rect) return nullptr;
  return vectorTween(rect, &RectTransform::sizeDelta, &RectTransform::setSizeDelta, {delta, rect->sizeDelta().y},
                     duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoSizeDeltaY(RectTransform* rect, float delta, float duration, bool snapping) {
  if (!rect) return nullptr;
  return vectorTween(rect, &RectTransform::sizeDelta, &RectTransform::setSizeDelta, {rect->sizeDelta().x, delta},
                     duration, snapping);
}

MyExtensions::TweenPtr MyExtensions::DoMoveOffsetMax(RectTransform* rect, const Vector2& to, float duration) {
  return vectorTween(rect, &RectTransform::offsetMax, &RectTransform::setOffsetMax, to, duration, false);
}

MyExtensions::TweenPtr MyExtensions::DoMoveOffsetMin(RectTransform* rect, const Vector2& to, float duration) {
  return vectorTween(rect, &RectTransform::offsetMin, &RectTransform::setOffsetMin, to, duration, false);
}

MyExtensions::TweenPtr MyExtensions::DoPath(RectTransform* rect, const std::vector<Vector2>& waypoints, float duration,
                                            engine::PathType pathType, engine::PathMode mode) {
  return pathTween(rect, waypoints, duration, pathType, mode, false);
}

MyExtensions::TweenPtr MyExtensions::DoLocalPath(RectTransform* rect, const std::vector<Vector2>& waypoints,
                                                 float duration, engine::PathType pathType, engine::PathMode mode) {
  return pathTween(rect, waypoints, duration, pathType, mode, true);
}

MyExtensions::TweenPtr MyExtensions::DoText(engine::Text* text, const std::string& content, float duration,
                                            Handler onComplete) {
  if (!text) return nullptr;
  engine::Ref<engine::Text> ref(text);
  auto tween = engine::Tweens::Text([ref] { return ref ? ref->text() : std::string(); },
                                    [ref](const std::string& s) {
                                      if (ref) ref->assignText(s);
                                    },
                                    content, duration, true, engine::ScrambleMode::None);
  tween->SetEase(engine::Ease::Linear);
  tween->SetTarget(text);
  if (onComplete) tween->OnComplete(std::move(onComplete));
  return tween;
}

// ---- layout ----

void MyExtensions::SetSize(RectTransform* rect, const Vector2& newSize) {
  if (!rect) return;
  engine::Rect r = rect->rect();
  Vector2 diff = newSize - Vector2(r.width, r.height);
  Vector2 pivot = rect->pivot();
  rect->setOffsetMin(rect->offsetMin() - Vector2::Scale(diff, pivot));
  rect->setOffsetMax(rect->offsetMax() + Vector2::Scale(diff, Vector2::one() - pivot));
}

// Changes the pivot while keeping the rect visually in place. The axes go one after the other, and
// each step makes up for its own shift before the next one measures.
void MyExtensions::setPivot(RectTransform* rect, const Vector2& pivot) {
  if (!rect) return;
  SetPivotSmart(rect, pivot.x, 0, true, false);
  SetPivotSmart(rect, pivot.y, 1, true, false);
}

// Moves the anchor but keeps the rect where it is, provided the parent is a RectTransform. The
// anchor takes the given value without rounding adjustments, and nothing here stops the min from
// passing the max.
void MyExtensions::setAnchorMin(RectTransform* rect, const Vector2& anchor) {
  if (!rect) return;
  SetAnchorSmart(rect, anchor.x, 0, false, true, true, false, false);
  SetAnchorSmart(rect, anchor.y, 1, false, true, true, false, false);
}

void MyExtensions::setAnchorMax(RectTransform* rect, const Vector2& anchor) {
  if (!rect) return;
  SetAnchorSmart(rect, anchor.x, 0, true, true, true, false, false);
  SetAnchorSmart(rect, anchor.y, 1, true, true, true, false, false);
}

namespace {
// Gives the corner in the parent's space by either route. The first adds the rect's own corner to
// its local position and so ignores the rect's rotation and scale; the second goes through the
// world corners and includes them.
Vector3 referenceCorner(const RectTransform& rect, bool parentSpace) {
  if (parentSpace) {
    engine::Rect r = rect.rect();
    return Vector3(r.x, r.y, 0) + rect.localPosition();
  }
  Vector3 world = rect.GetWorldCorners()[0];
  return rect.parent() ? rect.parent()->InverseTransformPoint(world) : world;
}
}  // namespace

void MyExtensions::SetPivotSmart(RectTransform* rect, float value, int axis, bool smart, bool parentSpace) {
  if (!rect) return;
  // Must be measured before the pivot is written, as the correction below is the difference
  // between the two measurements.
  Vector3 before = referenceCorner(*rect, parentSpace);
  Vector2 pivot = rect->pivot();
  setAxis(pivot, axis, value);
  rect->setPivot(pivot);
  if (!smart) return;
  Vector3 change = referenceCorner(*rect, parentSpace) - before;
  // Takes back the movement the new pivot caused: if the corner went 100 to the left, the change
  // is -100 and the anchored position gains 100. Depth is not part of the anchored position, so z
  // is corrected separately through the position.
  rect->setAnchoredPosition(rect->anchoredPosition() - Vector2(change.x, change.y));
  Vector3 p = rect->position();
  p.z -= change.z;
  rect->setPosition(p);
}

void MyExtensions::SetAnchorSmart(RectTransform* rect, float value, int axis, bool isMax, bool smart,
                                  bool enforceExactValue, bool enforceMinNoLargerThanMax, bool moveTogether) {
  if (!rect) return;
  auto* parentRect = dynamic_cast<RectTransform*>(rect->parent());
  // Compensation needs the parent's size, so without a RectTransform parent the anchors change and
  // the position and size delta are left as they were.
  bool smartMode = smart && parentRect;
  const Vector2 startMin = rect->anchorMin();
  const Vector2 startMax = rect->anchorMax();
  const float oldAnchor = axisOf(isMax ? startMax : startMin, axis);
  auto clampAndEnforce = [&](float v) {
    // The 0 to 1 limit holds only if the old anchor was already in that range, give or take 0.001.
    // From 0.5, a request for 1.2 becomes 1; from 1.5, it stays 1.2.
    if (oldAnchor >= -0.001f && oldAnchor <= 1.001f) v = std::clamp(v, 0.0f, 1.0f);
    if (enforceMinNoLargerThanMax) {
      v = isMax ? std::max(v, axisOf(startMin, axis)) : std::min(v, axisOf(startMax, axis));
    }
    return v;
  };
  value = clampAndEnforce(value);

  float offset = 0;
  float shift = 0;
  if (smartMode) {
    float parentSize = axis == 0 ? parentRect->rect().width : parentRect->rect().height;
    // The distance the anchor travels in the parent's units: from 0.5 to 1 in a parent 200 wide is
    // 100.
    offset = (value - oldAnchor) * parentSize;
    float correction = 0;
    if (underScreenCanvas(*rect)) correction = roundHalfEven(offset) - offset;
    // Lets the anchor absorb the rounding. In a parent 200 wide, going from 0 to 0.253 is 50.6
    // units, rounded to 51, so the anchor becomes 0.255. Values within a tenth of a thousandth
    // step settle on it, and the limits are applied again because the adjustment may have crossed
    // them. A parent of size zero is skipped to avoid dividing by it.
    if (!enforceExactValue && parentSize != 0) {
      value += correction / parentSize;
      float thousandths = value * 1000.0f;
      if (std::fabs(thousandths - std::floor(thousandths + 0.5f)) < 0.1f) value = std::floor(thousandths + 0.5f) / 1000.0f;
      value = clampAndEnforce(value);
    }
    offset += correction;
    float pivot = axisOf(rect->pivot(), axis);
    // The anchored position is measured from a point between the anchors weighted by the pivot, so
    // moving one anchor shifts that point by only a part. With an offset of 100 and a pivot of
    // 0.25, moving the max shifts it by 25 and moving the min by 75; moving both shifts it by the
    // full 100.
    shift = moveTogether ? offset : offset * (isMax ? pivot : 1 - pivot);
  }

  Vector2 anchorMin = startMin;
  Vector2 anchorMax = startMax;
  if (isMax) {
    setAxis(anchorMax, axis, value);
    // The other anchor moves by the same amount from its starting value, so the gap between the
    // two is kept.
    if (moveTogether) setAxis(anchorMin, axis, axisOf(startMin, axis) + (value - oldAnchor));
  } else {
    setAxis(anchorMin, axis, value);
    if (moveTogether) setAxis(anchorMax, axis, axisOf(startMax, axis) + (value - oldAnchor));
  }
  // Anchors and the compensating moves go in together so the rect never jumps in between.
  Vector2 anchored = rect->anchoredPosition();
  // Position and size are read before any anchor setter runs, so the compensation starts from the
  // values that held under the old anchors.
  Vector2 size = rect->sizeDelta();
  if (smartMode) {
    setAxis(anchored, axis, axisOf(anchored, axis) - shift);
    // A wider gap between the anchors would stretch the rect, so the size delta gives up the same
    // amount: moving the max out by 100 takes 100 off. When both anchors move together the gap is
    // unchanged and no size correction is needed.
    if (!moveTogether) setAxis(size, axis, axisOf(size, axis) + (isMax ? -offset : offset));
  }
  rect->setAnchorMin(anchorMin);
  rect->setAnchorMax(anchorMax);
  rect->setAnchoredPosition(anchored);
  rect->setSizeDelta(size);
}

}  // namespace orvel
