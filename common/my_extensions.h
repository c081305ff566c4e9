#pragma once
// Helpers on scene objects, transforms, UI rects, materials, UI graphics and text builders that
// the scripts and the cutscene and battle code share.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/meta/value.h"
#include "engine/tween/tween.h"

namespace engine {
class Material;
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace orvel {

// The text builder scripts hand to AppendLineEx and Clear.
struct StringBuilder {
  std::string text;
};

class MyExtensions {
 public:
  // ---- hierarchy and components ----
  // Depth first below `go` (not `go` itself), inactive children included; a match deeper under
  // an earlier child wins over a later direct child.
  static engine::Transform* FindInChild(engine::SceneObject* go, const std::string& name);
  // Every descendant with that name, depth-first pre-order (a match's own subtree is searched too).
  static std::vector<engine::Transform*> FindAllChildrenWithName(engine::SceneObject* go, const std::string& name);
  static engine::Transform* FindFirstChildWithName(engine::Transform* trans, const std::string& name);

  // From `go` up its parents, stopping before `root` or at the top. The first object that has a
  // matching component decides: it is returned when `includeInactive` or active in the
  // hierarchy, otherwise the result is null without looking further.
  static engine::Component* GetComponentInParent(engine::SceneObject* go, const engine::SceneObject::ComponentTest& test,
                                                 bool includeInactive, engine::Transform* root);
  template <class T>
  static T* GetComponentInParent(engine::SceneObject* go, bool includeInactive = false,
                                 engine::Transform* root = nullptr) {
    return static_cast<T*>(GetComponentInParent(
        go, [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, includeInactive, root));
  }
  // The matching component of each direct child that has one, in child order.
  static std::vector<engine::Component*> GetComponentsInDirectChildren(engine::Transform* trans,
                                                                       const engine::SceneObject::ComponentTest& test);
  template <class T>
  static std::vector<T*> GetComponentsInDirectChildren(engine::Transform* trans) {
    std::vector<T*> out;
    for (engine::Component* c : GetComponentsInDirectChildren(
             trans, [](const engine::Component& c) { return dynamic_cast<const T*>(&c) != nullptr; })) {
      out.push_back(static_cast<T*>(c));
    }
    return out;
  }
  // The existing component of that reflected type, or a new one; null for an unknown type.
  static engine::Component* GetOrAddComponent(engine::SceneObject* go, const std::string& typeName);
  template <class T>
  static T* GetOrAddComponent(engine::SceneObject* go) {
    if (!go) return nullptr;
    if (T* found = go->getComponent<T>()) return found;
    return go->addComponent<T>();
  }
  // Destroys the object's component of that type, if any.
  static void DestroyIfExist(engine::SceneObject* go, const std::string& typeName);
  template <class T>
  static void DestroyIfExist(engine::SceneObject* go) {
    if (!go) return;
    if (T* found = go->getComponent<T>()) engine::Object::Destroy(found);
  }
  // Parents without keeping the world placement, then resets the local pose (and a UI rect's
  // anchored position).
  static void SetParent(engine::SceneObject* go, engine::Transform* par);
  static void AddChild(engine::SceneObject* go, engine::SceneObject* child);
  static void Identity(engine::Transform* trans);
  // The named layer on `go` and every active descendant; nothing when no layer has that name.
  static void SetLayer(engine::SceneObject* go, const std::string& layerName);
  static void SetUserData(engine::Component* behaviour, const std::string& key, const engine::meta::Value& obj);
  static engine::meta::Value GetUserData(engine::Component* behaviour, const std::string& key);
  static void AppendLineEx(StringBuilder* sb, const std::string& str) {
    if (sb) sb->text += str + "\r\n";
  }
  static void Clear(StringBuilder* sb) {
    if (sb) sb->text.clear();
  }
  // ---- colour and alpha, immediate ----
  static void SetAlpha(engine::Material* material, float alpha);
  static void SetAlpha(engine::Graphic* graphic, float alpha);
  static void SetColor(engine::Material* material, const engine::Color& color);
  static void SetColor(engine::Graphic* graphic, const engine::Color& color);
  static void SetToAlpha(engine::SceneObject* go, float alpha);
  static void SetChildAlpha(engine::SceneObject* go, float alpha);
  static void SetAllChildAlpha(engine::SceneObject* go, float alpha);
  static void SetToColor(engine::SceneObject* go, const engine::Color& color);
  static void SetChildColor(engine::SceneObject* go, const engine::Color& color, const std::string& str);

  // ---- colour and alpha, animated ----
  using Handler = std::function<void()>;
  using TweenPtr = std::shared_ptr<engine::Tween>;
  static TweenPtr FadeTo(engine::SceneObject* go, float alpha, float duration, Handler onComplete = nullptr);
  static void AllFadeTo(engine::SceneObject* go, float alpha, float duration, bool isSetUpdate,
                        Handler onComplete = nullptr);
  static void ColorTo(engine::SceneObject* go, const engine::Color& color, float duration, Handler onComplete = nullptr);
  static void AllColorTo(engine::SceneObject* go, const engine::Color& color, float duration,
                         Handler onComplete = nullptr);
  static TweenPtr FadeIn(engine::SceneObject* go, float duration, Handler onComplete = nullptr);
  static TweenPtr FadeOut(engine::SceneObject* go, float duration, Handler onComplete = nullptr);
  // Any UI graphic's colour (skeleton graphics are graphics too).
  static TweenPtr DOColor(engine::Graphic* graphic, const engine::Color& endValue, float duration);

  // ---- UI rect motion ----
  static TweenPtr DoMoveDelta(engine::RectTransform* rect, const engine::Vector2& delta, float duration, bool snapping);
  static TweenPtr DoMoveTo(engine::RectTransform* rect, const engine::Vector2& to, float duration, bool snapping);
  static TweenPtr DoMoveDeltaX(engine::RectTransform* rect, float delta, float duration, bool snapping);
  static TweenPtr DoMoveDeltaY(engine::RectTransform* rect, float delta, float duration, bool snapping);
  static TweenPtr DoMoveToX(engine::RectTransform* rect, float toX, float duration, bool snapping);
  static TweenPtr DoMoveToY(engine::RectTransform* rect, float toY, float duration, bool snapping);
  static TweenPtr DoSizeDeltaX(engine::RectTransform* rect, float delta, float duration, bool snapping);
  static TweenPtr DoSizeDeltaY(engine::RectTransform* rect, float delta, float duration, bool snapping);
  static TweenPtr DoMoveOffsetMax(engine::RectTransform* rect, const engine::Vector2& to, float duration);
  static TweenPtr DoMoveOffsetMin(engine::RectTransform* rect, const engine::Vector2& to, float duration);
  static TweenPtr DoPath(engine::RectTransform* rect, const std::vector<engine::Vector2>& waypoints, float duration,
                         engine::PathType pathType, engine::PathMode mode);
  static TweenPtr DoLocalPath(engine::RectTransform* rect, const std::vector<engine::Vector2>& waypoints,
                              float duration, engine::PathType pathType, engine::PathMode mode);
  static TweenPtr DoText(engine::Text* text, const std::string& content, float duration, Handler onComplete = nullptr);

  // ---- UI rect layout ----
  static void SetSize(engine::RectTransform* rect, const engine::Vector2& newSize);
  static void setPivot(engine::RectTransform* rect, const engine::Vector2& pivot);
  static void setAnchorMin(engine::RectTransform* rect, const engine::Vector2& anchor);
  static void setAnchorMax(engine::RectTransform* rect, const engine::Vector2& anchor);
  // The two steps those use, one axis at a time (0 = x, 1 = y).
  static void SetPivotSmart(engine::RectTransform* rect, float value, int axis, bool smart, bool parentSpace);
  static void SetAnchorSmart(engine::RectTransform* rect, float value, int axis, bool isMax, bool smart,
                             bool enforceExactValue, bool enforceMinNoLargerThanMax, bool moveTogether);

  static void DDDDXXX() {}
  static void SetAction() {}
  static void ChangeMaterial() {}
};

}  // namespace orvel
