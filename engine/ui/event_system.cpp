#include "engine/ui/event_system.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

SceneObject* parentOf(SceneObject* go) {
  Transform* p = go && go->transform() ? go->transform()->parent() : nullptr;
  return p ? p->sceneObject() : nullptr;
}

std::string nameOf(const Ref<SceneObject>& go) {
  SceneObject* o = go.get();
  return o ? o->name() : "Null";
}

std::vector<Ref<EventSystem>>& systems() {
  static std::vector<Ref<EventSystem>> list;
  return list;
}

}  // namespace

// ---- event data ----

BaseEventData::BaseEventData(EventSystem* system) : eventSystem_(system) {}

SceneObject* BaseEventData::selectedObject() const {
  EventSystem* s = eventSystem_.get();
  return s ? s->currentSelectedGameObject() : nullptr;
}

void BaseEventData::setSelectedObject(SceneObject* go) const {
  if (EventSystem* s = eventSystem_.get()) s->SetSelectedGameObject(go);
}

std::string BaseEventData::toString() const { return "BaseEventData"; }

std::string RaycastResult::toString() const {
  if (!isValid()) return "";
  return "Name: " + nameOf(gameObject) + "\nmodule: " + (module.get() ? module.get()->name() : std::string("Null")) +
         "\ndistance: " + std::to_string(distance) + "\nindex: " + std::to_string(index) +
         "\ndepth: " + std::to_string(depth) + "\nsortingOrder: " + std::to_string(sortingOrder) +
         "\nscreenPosition: " + screenPosition.toString() + "\nworldPosition: " + worldPosition.toString();
}

Component* PointerEventData::enterEventCamera() const {
  BaseRaycaster* m = pointerCurrentRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

Component* PointerEventData::pressEventCamera() const {
  BaseRaycaster* m = pointerPressRaycast.module.get();
  return m ? m->eventCamera() : nullptr;
}

std::string PointerEventData::toString() const {
  auto b = [](bool v) { return std::string(v ? "True" : "False"); };
  return "<b>Position</b>: " + position.toString() + "\n<b>delta</b>: " + delta.toString() +
         "\n<b>eligibleForClick</b>: " + b(eligibleForClick) + "\n<b>pointerEnter</b>: " + nameOf(pointerEnter) +
         "\n<b>pointerPress</b>: " + nameOf(pointerPress) + "\n<b>lastPointerPress</b>: " + nameOf(lastPress) +
         "\n<b>pointerDrag</b>: " + nameOf(pointerDrag) + "\n<b>Use Drag Threshold</b>: " + b(useDragThreshold) +
         "\n<b>Current Raycast:</b>\n" + pointerCurrentRaycast.toString() + "\n<b>Press Raycast:</b>\n" +
         pointerPressRaycast.toString();
}

// ---- rect helpers ----

namespace RectTransformUtility {

bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Component* camera,
                                        Vector3& worldPoint) {
  worldPoint = Vector3::zero();
  if (!rect) return false;
  // Without a camera (overlay UI, laid out in pixels) the screen ray runs along z.
  Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
  Vector3 dir{0.0f, 0.0f, 1.0f};
  if (auto* cam = dynamic_cast<Camera*>(camera)) {
    const float n = cam->nearClipPlane();
    origin = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, n});
    dir = (cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, n + 1.0f}) - origin).normalized();
  }
  const Vector3 normal = rect->rotation() * Vector3{0.0f, 0.0f, 1.0f};
  const float denom = Vector3::Dot(dir, normal);
  if (std::fabs(denom) < 1e-6f) return false;
  const float t = Vector3::Dot(rect->position() - origin, normal) / denom;
  worldPoint = origin + dir * t;
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, const Vector2& screenPoint, Component* camera,
                                        Vector2& localPoint) {
  localPoint = Vector2::zero();
  if (!rect) return false;
  Vector3 origin{screenPoint.x, screenPoint.y, 0.0f};
  Vector3 dir{0.0f, 0.0f, 1.0f};
  if (auto* cam = dynamic_cast<Camera*>(camera)) {
    const float n = cam->nearClipPlane();
    origin = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, n});
    dir = cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, n + 1.0f}) - origin;
  }
  // The ray in the rect's own space meets its plane at z = 0.
  const Matrix4x4 toLocal = rect->worldToLocalMatrix();
  const Vector3 o = toLocal.MultiplyPoint3x4(origin);
  const Vector3 d = toLocal.MultiplyVector(dir);
  if (std::fabs(d.z) < 1e-9f) return false;
  const float t = -o.z / d.z;
  localPoint = {o.x + d.x * t, o.y + d.y * t};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint, Component* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect->rect().Contains(local);
}

Vector2 WorldToScreenPoint(Component* camera, const Vector3& worldPoint) {
  if (auto* cam = dynamic_cast<Camera*>(camera)) {
    const Vector3 p = cam->WorldToScreenPoint(worldPoint);
    return {p.x, p.y};
  }
  return {worldPoint.x, worldPoint.y};
}

}  // namespace RectTransformUtility

// ---- raycasters ----

Component* GraphicRaycaster::eventCamera() const {
  const Canvas* canvas = sceneObject()->getComponent<Canvas>();
  // Screen-space canvases (camera ones too, for now) are laid out in screen pixels.
  if (!canvas || canvas->renderMode() != RenderMode::WorldSpace) return nullptr;
  if (Component* cam = canvas->worldCamera()) return cam;
  // A world-space canvas without a camera of its own is seen through the main camera.
  return Camera::main();
}

int GraphicRaycaster::sortOrderPriority() const {
  const Canvas* canvas = sceneObject()->getComponent<Canvas>();
  if (canvas && canvas->renderMode() == RenderMode::ScreenSpaceOverlay) return canvas->sortingOrder();
  return INT_MIN;
}

int GraphicRaycaster::renderOrderPriority() const { return sortOrderPriority(); }

bool GraphicRaycaster::GraphicAccepts(const Graphic& graphic, const Vector2& screenPoint, Component* eventCamera) {
  bool ignoreGroups = false;
  for (Transform* t = graphic.transform(); t; t = t->parent()) {
    bool stop = false;
    // A copy: a filter may add or remove components.
    ScratchVector<Ref<Component>> comps;
    for (const auto& c : t->sceneObject()->components()) comps->emplace_back(c.get());
    for (auto& ref : *comps) {
      Component* c = ref.get();
      if (!c || !c->enabled()) continue;
      if (auto* canvas = dynamic_cast<Canvas*>(c); canvas && canvas->overrideSorting()) stop = true;
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        if (ignoreGroups) continue;
        if (group->ignoreParentGroups()) ignoreGroups = true;
        if (!group->blocksRaycasts()) return false;
        continue;
      }
      if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c)) {
        if (!c->isActiveAndEnabled()) continue;
        if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
      }
    }
    if (stop) break;
  }
  return true;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* canvas = sceneObject()->getComponent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  Component* camera = eventCamera();
  const Vector2 point = data.position;

  struct Hit {
    Graphic* graphic;
    int depth;
  };
  ScratchVector<Hit> found;
  std::vector<Hit>& hits = *found;
  int depth = 0;
  // Draw order: depth first in tree order; nested canvases have raycasters of their own.
  auto visit = [&](auto&& self, Transform* t) -> void {
    SceneObject* o = t->sceneObject();
    if (!o->activeInHierarchy()) return;
    if (t != canvas->transform() && o->getComponent<Canvas>()) return;
    for (const auto& c : o->components()) {
      auto* g = dynamic_cast<Graphic*>(c.get());
      if (!g || !g->isActiveAndEnabled()) continue;
      const int d = depth++;
      if (!g->raycastTarget()) continue;
      RectTransform* rt = g->rectTransform();
      if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(rt, point, camera)) continue;
      if (!GraphicAccepts(*g, point, camera)) continue;
      if (ignoreReversedGraphics && (rt->rotation() * Vector3{0, 0, 1}).z < 0) continue;
      hits.push_back({g, d});
    }
    for (Transform* child : t->children()) self(self, child);
  };
  visit(visit, canvas->transform());
  // Depths are unique: the order is the stable one.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });
  for (const Hit& h : hits) {
    RaycastResult r;
    r.gameObject = h.graphic->sceneObject();
    r.module = this;
    r.depth = h.depth;
    r.sortingOrder = canvas->sortingOrder();
    r.index = static_cast<int>(results.size());
    r.screenPosition = point;
    Vector3 world;
    RectTransformUtility::ScreenPointToWorldPointInRectangle(h.graphic->rectTransform(), point, camera, world);
    r.worldPosition = world;
    r.distance = 0;
    results.push_back(r);
  }
}

// ---- event system ----

EventSystem* EventSystem::current() {
  auto& list = systems();
  std::erase_if(list, [](const Ref<EventSystem>& r) { return r.get() == nullptr; });
  return list.empty() ? nullptr : list.back().get();
}

void EventSystem::onEnable() {
  auto& list = systems();
  std::erase_if(list, [this](const Ref<EventSystem>& r) { return r.get() == nullptr || r.get() == this; });
  list.emplace_back(this);
}

void EventSystem::onDisable() {
  std::erase_if(systems(), [this](const Ref<EventSystem>& r) { return r.get() == nullptr || r.get() == this; });
  // Pointers in flight are let go so that nothing stays pressed or hovered.
  for (auto& [id, data] : pointers_) {
    if (!data) continue;
    handleEnterExit(*data, nullptr);
  }
  pointers_.clear();
}

void EventSystem::update() {
  if (current() != this) return;
  Process();
}

void EventSystem::SetSelectedGameObject(SceneObject* go) {
  BaseEventData data(this);
  SetSelectedGameObject(go, data);
}

void EventSystem::SetSelectedGameObject(SceneObject* go, BaseEventData& data) {
  if (selecting_) {
    Log::error("Attempting to select " + (go ? go->name() : std::string("null")) + " while already selecting an object.");
    return;
  }
  selecting_ = true;
  if (go != selected_.get()) {
    ExecuteEvents::Execute<IDeselectHandler>(selected_.get(), data, &IDeselectHandler::OnDeselect);
    selected_ = go;
    ExecuteEvents::Execute<ISelectHandler>(go, data, &ISelectHandler::OnSelect);
  }
  selecting_ = false;
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  World* world = World::currentOrNull();
  if (!world) return;
  // The enabled raycasters of active objects, in tree order, held by handle: a raycast may
  // destroy another raycaster.
  ScratchVector<Ref<BaseRaycaster>> casters;
  std::vector<Ref<BaseRaycaster>>& refs = *casters;
  world->forEachObject([&](SceneObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* caster = dynamic_cast<BaseRaycaster*>(c.get()); caster && c->isActiveAndEnabled()) {
        refs.emplace_back(caster);
      }
    }
    return true;
  });
  struct Entry {
    RaycastResult r;
    int caster;
  };
  ScratchVector<Entry> entries;
  std::vector<Entry>& all = *entries;
  ScratchVector<RaycastResult> part;
  for (size_t i = 0; i < refs.size(); ++i) {
    BaseRaycaster* caster = refs[i].get();
    if (!caster) continue;
    part->clear();
    caster->Raycast(data, *part);
    for (auto& r : *part) all.push_back({r, static_cast<int>(i)});
  }
  // Higher canvases first; among equals, later canvases draw over earlier ones. Each entry's
  // (caster, index) is unique, so this total order is the stable one.
  std::sort(all.begin(), all.end(), [&](const Entry& a, const Entry& b) {
    if (a.caster != b.caster) {
      BaseRaycaster* ma = refs[static_cast<size_t>(a.caster)].get();
      BaseRaycaster* mb = refs[static_cast<size_t>(b.caster)].get();
      const int sa = ma ? ma->sortOrderPriority() : INT_MIN, sb = mb ? mb->sortOrderPriority() : INT_MIN;
      if (sa != sb) return sa > sb;
      const int ra = ma ? ma->renderOrderPriority() : INT_MIN, rb = mb ? mb->renderOrderPriority() : INT_MIN;
      if (ra != rb) return ra > rb;
    }
    if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
    if (a.caster != b.caster) return a.caster > b.caster;
    if (a.r.depth != b.r.depth) return a.r.depth > b.r.depth;
    if (a.r.distance < b.r.distance) return true;
    if (b.r.distance < a.r.distance) return false;
    if (std::isnan(a.r.distance) != std::isnan(b.r.distance)) return std::isnan(b.r.distance);  // NaN last
    return a.r.index < b.r.index;
  });
  for (auto& e : all) results.push_back(e.r);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second && it->second->pointerEnter.get() != nullptr;
}

std::shared_ptr<PointerEventData> EventSystem::pointerData(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second;
}

std::shared_ptr<PointerEventData> EventSystem::dataFor(int id, bool& created) {
  auto& slot = pointers_[id];
  created = !slot;
  if (!slot) {
    slot = std::make_shared<PointerEventData>(this);
    slot->pointerId = id;
  }
  return slot;
}

bool EventSystem::Submit() {
  BaseEventData data(this);
  return ExecuteEvents::Execute<ISubmitHandler>(selected_.get(), data, &ISubmitHandler::OnSubmit);
}

bool EventSystem::Cancel() {
  BaseEventData data(this);
  return ExecuteEvents::Execute<ICancelHandler>(selected_.get(), data, &ICancelHandler::OnCancel);
}

void EventSystem::Process() {
  Input::Advance();
  const int n = Input::touchCount();
  std::vector<int> ended;
  for (int i = 0; i < n; ++i) {
    const Touch t = Input::GetTouch(i);
    const bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    processPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, released, Vector2::zero());
    if (released) ended.push_back(t.fingerId);
    if (!alive() || !enabled()) return;
  }
  for (int id : ended) pointers_.erase(id);
  // Touch data whose touch is gone (input reset) is dropped.
  std::erase_if(pointers_, [](const auto& kv) { return kv.first != Input::kMouse && !Input::FindTouch(kv.first); });
  if (Input::mousePresent()) {
    processPointer(Input::kMouse, Input::mousePosition(), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0),
                   Input::mouseScrollDelta());
    if (!alive() || !enabled()) return;
  }
  if (SceneObject* sel = selected_.get()) {
    BaseEventData data(this);
    ExecuteEvents::Execute<IUpdateSelectedHandler>(sel, data, &IUpdateSelectedHandler::OnUpdateSelected);
  }
}

void EventSystem::processPointer(int id, const Vector2& position, bool pressed, bool released, const Vector2& scroll) {
  bool created = false;
  std::shared_ptr<PointerEventData> keep = dataFor(id, created);
  PointerEventData& data = *keep;
  const bool mouse = id == Input::kMouse;
  data.Reset();
  data.delta = (created || (pressed && !mouse)) ? Vector2::zero() : position - data.position;
  data.position = position;
  data.scrollDelta = scroll;
  data.button = PointerEventData::InputButton::Left;
  ScratchVector<RaycastResult> results;
  RaycastAll(data, *results);
  data.pointerCurrentRaycast = results->empty() ? RaycastResult() : results->front();
  SceneObject* current = data.pointerCurrentRaycast.gameObject.get();

  if (pressed) {
    handleEnterExit(data, current);
    press(data);
  }
  if (released) {
    release(data);
    if (!mouse) {
      handleEnterExit(data, nullptr);
    } else if (current != data.pointerEnter.get()) {
      handleEnterExit(data, nullptr);
      handleEnterExit(data, current);
    }
  }
  if (!released || mouse) {
    processMove(data);
    processDrag(data);
  }
  if (mouse && data.IsScrolling()) {
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(current, data, &IScrollHandler::OnScroll);
  }
}

void EventSystem::press(PointerEventData& data) {
  SceneObject* current = data.pointerCurrentRaycast.gameObject.get();
  data.eligibleForClick = true;
  data.delta = Vector2::zero();
  data.dragging = false;
  data.useDragThreshold = true;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  deselectIfSelectionChanged(current, data);

  SceneObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(current, data, &IPointerDownHandler::OnPointerDown);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  const float now = Time::unscaledTime();
  if (pressed && pressed == data.lastPress.get()) {
    data.clickCount = now - data.clickTime < multiClickTime ? data.clickCount + 1 : 1;
  } else {
    data.clickCount = 1;
  }
  data.clickTime = now;
  data.pointerPress = pressed;
  data.rawPointerPress = current;
  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(current);
  if (SceneObject* drag = data.pointerDrag.get()) {
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
  }
}

void EventSystem::release(PointerEventData& data) {
  SceneObject* current = data.pointerCurrentRaycast.gameObject.get();
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
  SceneObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(current);
  if (data.pointerPress.get() && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
    ExecuteEvents::Execute<IPointerClickHandler>(data.pointerPress.get(), data, &IPointerClickHandler::OnPointerClick);
  } else if (data.pointerDrag.get() && data.dragging) {
    ExecuteEvents::ExecuteHierarchy<IDropHandler>(current, data, &IDropHandler::OnDrop);
  }
  data.lastPress = data.pointerPress.get() ? data.pointerPress.get() : data.lastPress.get();
  data.eligibleForClick = false;
  data.pointerPress.reset();
  data.rawPointerPress.reset();
  if (data.pointerDrag.get() && data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data, &IEndDragHandler::OnEndDrag);
  }
  data.dragging = false;
  data.pointerDrag.reset();
}

void EventSystem::processMove(PointerEventData& data) {
  handleEnterExit(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::processDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag.get()) return;
  if (!data.dragging) {
    const bool start = !data.useDragThreshold ||
                       (data.position - data.pressPosition).sqrMagnitude() >=
                           static_cast<float>(pixelDragThreshold * pixelDragThreshold);
    if (!start) return;
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data, &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  // A drag takes the press away from what was pressed, so it does not click.
  if (data.pointerPress.get() != data.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data, &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress.reset();
    data.rawPointerPress.reset();
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void EventSystem::handleEnterExit(PointerEventData& data, SceneObject* newEnter) {
  if (!newEnter || !data.pointerEnter.get()) {
    auto hovered = data.hovered;
    data.hovered.clear();
    for (auto& h : hovered) ExecuteEvents::Execute<IPointerExitHandler>(h.get(), data, &IPointerExitHandler::OnPointerExit);
    if (!newEnter) {
      data.pointerEnter.reset();
      return;
    }
  }
  if (data.pointerEnter.get() == newEnter) return;
  // Objects under both the old and the new target stay hovered.
  SceneObject* common = nullptr;
  for (SceneObject* a = data.pointerEnter.get(); a && !common; a = parentOf(a)) {
    for (SceneObject* b = newEnter; b; b = parentOf(b)) {
      if (a == b) {
        common = a;
        break;
      }
    }
  }
  for (SceneObject* t = data.pointerEnter.get(); t && t != common; t = parentOf(t)) {
    ExecuteEvents::Execute<IPointerExitHandler>(t, data, &IPointerExitHandler::OnPointerExit);
    std::erase_if(data.hovered, [t](const Ref<SceneObject>& h) { return h.get() == t || !h.get(); });
  }
  data.pointerEnter = newEnter;
  for (SceneObject* t = newEnter; t && t != common; t = parentOf(t)) {
    ExecuteEvents::Execute<IPointerEnterHandler>(t, data, &IPointerEnterHandler::OnPointerEnter);
    data.hovered.emplace_back(t);
  }
}

void EventSystem::deselectIfSelectionChanged(SceneObject* current, BaseEventData& data) {
  SceneObject* handler = ExecuteEvents::GetEventHandler<ISelectHandler>(current);
  if (handler != selected_.get()) SetSelectedGameObject(nullptr, data);
}

}  // namespace engine
