#pragma once
// The UI event system: pointer events routed by raycasts against UI graphics.
//
// Each frame the current event system reads the pointer state (engine/ui/input.h):
// every touch by finger id and the mouse. For each pointer it raycasts the UI (every enabled graphic
// raycaster, in canvas order), sends enter and exit as the pointer crosses objects, down, up
// and click to the pressed object, begin-drag, drag and end-drag once the pointer moved past
// the drag threshold, drop to what lies under a released drag, and scroll for the mouse wheel.
// Events go to the first object, from the hit one up its parents, that has a component
// handling them; the handlers are the interfaces below.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scratch.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

class EventSystem;
class BaseRaycaster;
class Graphic;
class RectTransform;

class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
 public:
  BaseEventData() = default;
  explicit BaseEventData(EventSystem* system);
  virtual ~BaseEventData() = default;

  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }
  EventSystem* eventSystem() const { return eventSystem_.get(); }
  SceneObject* selectedObject() const;
  void setSelectedObject(SceneObject* go) const;
  virtual std::string toString() const;

 private:
  bool used_ = false;
  Ref<EventSystem> eventSystem_;
};

struct RaycastResult {
  Ref<SceneObject> gameObject;
  Ref<BaseRaycaster> module;
  float distance = 0;
  int index = 0;
  int depth = 0;
  int sortingOrder = 0;
  Vector2 screenPosition;
  Vector3 worldPosition;
  bool isValid() const { return gameObject.get() != nullptr; }
  void Clear() { *this = RaycastResult(); }
  std::string toString() const;
};

class PointerEventData : public BaseEventData {
 public:
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };
  using BaseEventData::BaseEventData;

  int pointerId = 0;
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Vector2 scrollDelta;
  float clickTime = 0;  // unscaled time of the last click
  int clickCount = 0;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  InputButton button = InputButton::Left;
  Ref<SceneObject> pointerEnter;
  Ref<SceneObject> pointerPress;
  Ref<SceneObject> lastPress;
  Ref<SceneObject> rawPointerPress;
  Ref<SceneObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<SceneObject>> hovered;

  bool IsPointerMoving() const { return delta.sqrMagnitude() > 0; }
  bool IsScrolling() const { return scrollDelta.sqrMagnitude() > 0; }
  Component* enterEventCamera() const;
  Component* pressEventCamera() const;
  std::string toString() const override;
};

// ---- handlers ----
struct IEventSystemHandler {
  virtual ~IEventSystemHandler() = default;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
  virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
  virtual void OnDrop(PointerEventData& e) = 0;
};
struct IScrollHandler : virtual IEventSystemHandler {
  virtual void OnScroll(PointerEventData& e) = 0;
};
struct IUpdateSelectedHandler : virtual IEventSystemHandler {
  virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
struct ISelectHandler : virtual IEventSystemHandler {
  virtual void OnSelect(BaseEventData& e) = 0;
};
struct IDeselectHandler : virtual IEventSystemHandler {
  virtual void OnDeselect(BaseEventData& e) = 0;
};
struct ISubmitHandler : virtual IEventSystemHandler {
  virtual void OnSubmit(BaseEventData& e) = 0;
};
struct ICancelHandler : virtual IEventSystemHandler {
  virtual void OnCancel(BaseEventData& e) = 0;
};

// Lets a component on a graphic's object or above it refuse a raycast at a screen point.
struct ICanvasRaycastFilter {
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& screenPoint, Component* eventCamera) = 0;
};

namespace ExecuteEvents {

// The enabled components on `go` that handle H, in component order, added to `out`.
template <class H>
void collectHandlers(SceneObject* go, std::vector<Ref<Component>>& out) {
  if (!go || !go->alive() || !go->activeInHierarchy()) return;
  for (const auto& c : go->components()) {
    if (!c->alive() || !c->enabled()) continue;
    if (dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
  }
}

template <class H>
std::vector<Ref<Component>> handlersOn(SceneObject* go) {
  std::vector<Ref<Component>> out;
  collectHandlers<H>(go, out);
  return out;
}

template <class H>
bool CanHandle(SceneObject* go) {
  if (!go || !go->alive() || !go->activeInHierarchy()) return false;
  for (const auto& c : go->components()) {
    if (c->alive() && c->enabled() && dynamic_cast<H*>(c.get())) return true;
  }
  return false;
}

// Calls every handler of H on `go`; true when there was one. The handlers are held by handle
// (a handler may destroy another) in a list kept between events, so that events sent every
// frame (drags, moves) do not allocate.
template <class H, class D, class A>
bool Execute(SceneObject* go, A& data, void (H::*fn)(D&)) {
  ScratchVector<Ref<Component>> handlers;
  collectHandlers<H>(go, *handlers);
  for (auto& ref : *handlers) {
    Component* c = ref.get();
    if (!c || !c->enabled()) continue;
    (dynamic_cast<H*>(c)->*fn)(data);
  }
  return !handlers->empty();
}

// The first object from `go` up its parents that handles H.
template <class H>
SceneObject* GetEventHandler(SceneObject* go) {
  for (SceneObject* o = go; o; o = o->transform()->parent() ? o->transform()->parent()->sceneObject() : nullptr) {
    if (CanHandle<H>(o)) return o;
  }
  return nullptr;
}

// Sends to the first handler up the hierarchy; returns the object that took it.
template <class H, class D, class A>
SceneObject* ExecuteHierarchy(SceneObject* go, A& data, void (H::*fn)(D&)) {
  SceneObject* target = GetEventHandler<H>(go);
  if (target) Execute<H>(target, data, fn);
  return target;
}

}  // namespace ExecuteEvents

// ---- rect helpers over screen points ----
namespace RectTransformUtility {
// `camera` is the event camera of the canvas (an engine Camera; null for overlay canvases,
// whose world is screen pixels). False when the screen ray misses the rect's plane.
bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Component* camera,
                                        Vector2& localPoint);
bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Component* camera,
                                        Vector3& worldPoint);
bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint, Component* camera = nullptr);
Vector2 WorldToScreenPoint(Component* camera, const Vector3& worldPoint);
}  // namespace RectTransformUtility

// ---- raycasters ----
class BaseRaycaster : public Behaviour {
 public:
  virtual void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) = 0;
  virtual Component* eventCamera() const { return nullptr; }
  virtual int sortOrderPriority() const { return 0; }
  virtual int renderOrderPriority() const { return 0; }
};

// Hits the graphics of its canvas: raycast targets, active, drawn with some alpha, containing
// the point, and let through by every filter (masks, groups, polygons) on them and above them.
class GraphicRaycaster : public BaseRaycaster {
 public:
  static constexpr int kExecutionOrder = -900;
  bool ignoreReversedGraphics = true;

  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) override;
  Component* eventCamera() const override;
  int sortOrderPriority() const override;
  int renderOrderPriority() const override;
  // Whether `graphic` takes a raycast at the point: its own filters and those above it.
  static bool GraphicAccepts(const Graphic& graphic, const Vector2& screenPoint, Component* eventCamera);
};

// ---- the event system and its pointer input module ----
class EventSystem : public Behaviour {
 public:
  // After the script host's frame, before everything else.
  static constexpr int kExecutionOrder = -1000;

  // The event system enabled most recently; null when none is.
  static EventSystem* current();

  int pixelDragThreshold = 10;
  // Presses of the same object within this many seconds count as one multi-click.
  float multiClickTime = 0.3f;
  bool sendNavigationEvents = true;

  SceneObject* currentSelectedGameObject() const { return selected_.get(); }
  SceneObject* firstSelectedGameObject = nullptr;
  bool alreadySelecting() const { return selecting_; }
  void SetSelectedGameObject(SceneObject* go);
  void SetSelectedGameObject(SceneObject* go, BaseEventData& data);

  // Every hit of every enabled raycaster, best first.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The data of a pointer this frame (null when that pointer has none).
  std::shared_ptr<PointerEventData> pointerData(int pointerId) const;

  // Submit and cancel go to the selected object.
  bool Submit();
  bool Cancel();

  // Reads the input and sends this frame's events (the frame update does it).
  void Process();

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  std::shared_ptr<PointerEventData> dataFor(int id, bool& created);
  void processPointer(int id, const Vector2& position, bool pressed, bool released, const Vector2& scroll);
  void handleEnterExit(PointerEventData& data, SceneObject* newEnter);
  void press(PointerEventData& data);
  void release(PointerEventData& data);
  void processMove(PointerEventData& data);
  void processDrag(PointerEventData& data);
  void deselectIfSelectionChanged(SceneObject* current, BaseEventData& data);

  std::map<int, std::shared_ptr<PointerEventData>> pointers_;
  Ref<SceneObject> selected_;
  bool selecting_ = false;
};

}  // namespace engine
