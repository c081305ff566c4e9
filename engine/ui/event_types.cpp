#include "engine/ui/event_types.h"

#include "engine/meta/builder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine {

namespace {

// A class of static helpers for the scripts.
struct RectTransformUtilityApi {};

using meta::arg;
using meta::ClassBuilder;
using meta::Value;

template <class... A>
void registerEvent(meta::Registry& r, const char* name) {
  using E = UIEvent<A...>;
  ClassBuilder<E>(r, name)
      .template constructor<>()
      .method("AddListener",
              [](E& e, const Value& fn) {
                typename E::Fn f;
                std::string error;
                const auto* h = fn.as<std::shared_ptr<meta::HandlerAccess>>();
                if (!h || !*h || !meta::Convert<typename E::Fn>::from(fn, f, &error)) {
                  Log::error("UIEvent.AddListener: a function is needed");
                  return;
                }
                e.AddListener(std::move(f), *h);
              },
              {arg("call")})
      .method("RemoveListener",
              [](E& e, const Value& fn) {
                if (const auto* h = fn.as<std::shared_ptr<meta::HandlerAccess>>()) e.RemoveListener(*h);
              },
              {arg("call")})
      .method("RemoveAllListeners", &E::RemoveAllListeners)
      .method("Invoke", [](E& e, A... a) { e.Invoke(a...); })
      .property("listenerCount", &E::listenerCount);
}

void registerInput(meta::Registry& r) {
  meta::enumeration<TouchPhase>(r, "engine.TouchPhase",
                                {{"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}});
  ClassBuilder<Touch>(r, "engine.Touch")
      .constructor<>()
      .field("fingerId", &Touch::fingerId)
      .field("position", &Touch::position)
      .field("deltaPosition", &Touch::deltaPosition)
      .field("rawPosition", &Touch::rawPosition)
      .field("phase", &Touch::phase)
      .field("deltaTime", &Touch::deltaTime)
      .field("tapCount", &Touch::tapCount);
  ClassBuilder<Input>(r, "engine.Input")
      .staticProperty("touchSupported", &Input::touchSupported, &Input::setTouchSupported)
      .staticProperty("touchCount", &Input::touchCount)
      .staticProperty("mousePosition", &Input::mousePosition)
      .staticProperty("mouseScrollDelta", &Input::mouseScrollDelta)
      .staticProperty("mousePresent", &Input::mousePresent)
      .staticProperty("pendingCount", [] { return static_cast<int>(Input::pendingCount()); })
      .staticMethod("GetTouch", &Input::GetTouch, {arg("index")})
      .staticMethod("GetMouseButton", &Input::GetMouseButton, {arg("button")})
      .staticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown, {arg("button")})
      .staticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp, {arg("button")})
      // The scripted pointer stream: finger −1 is the mouse; time 0 shows it next frame.
      .staticMethod("Press", &Input::Press, {arg("fingerId"), arg("position"), arg("time", 0.0)})
      .staticMethod("Move", &Input::Move, {arg("fingerId"), arg("position"), arg("time", 0.0)})
      .staticMethod("Release", &Input::Release, {arg("fingerId"), arg("position"), arg("time", 0.0)})
      .staticMethod("Scroll", &Input::Scroll, {arg("position"), arg("delta"), arg("time", 0.0)})
      .staticMethod("Reset", &Input::Reset)
      // Named buttons: scripts read them; tools and tests press them.
      .staticMethod("GetButton", [](const std::string& name) { return Input::GetButton(name); }, {arg("buttonName")})
      .staticMethod("GetButtonDown", [](const std::string& name) { return Input::GetButtonDown(name); },
                    {arg("buttonName")})
      .staticMethod("GetButtonUp", [](const std::string& name) { return Input::GetButtonUp(name); }, {arg("buttonName")})
      .staticMethod("SetButton", [](const std::string& name, bool down) { Input::SetButton(name, down); },
                    {arg("buttonName"), arg("down")});
}

void registerEvents(meta::Registry& r) {
  ClassBuilder<BaseEventData>(r, "engine.BaseEventData")
      .property("used", &BaseEventData::used)
      .method("Use", &BaseEventData::Use)
      .property("selectedObject", &BaseEventData::selectedObject, &BaseEventData::setSelectedObject)
      .method("ToString", &BaseEventData::toString);
  ClassBuilder<RaycastResult>(r, "engine.RaycastResult")
      .constructor<>()
      .field("gameObject", &RaycastResult::gameObject)
      .field("distance", &RaycastResult::distance)
      .field("index", &RaycastResult::index)
      .field("depth", &RaycastResult::depth)
      .field("sortingOrder", &RaycastResult::sortingOrder)
      .field("screenPosition", &RaycastResult::screenPosition)
      .field("worldPosition", &RaycastResult::worldPosition)
      .property("isValid", &RaycastResult::isValid);
  using P = PointerEventData;
  ClassBuilder<P, BaseEventData> b(r, "engine.PointerEventData");
  b.enumeration<P::InputButton>("InputButton", {{"Left", 0}, {"Right", 1}, {"Middle", 2}})
      .constructor<EventSystem*>({arg("eventSystem")})
      .field("pointerId", &P::pointerId)
      .field("position", &P::position)
      .field("delta", &P::delta)
      .field("pressPosition", &P::pressPosition)
      .field("scrollDelta", &P::scrollDelta)
      .field("clickTime", &P::clickTime)
      .field("clickCount", &P::clickCount)
      .field("eligibleForClick", &P::eligibleForClick)
      .field("dragging", &P::dragging)
      .field("useDragThreshold", &P::useDragThreshold)
      .field("button", &P::button)
      .field("pointerEnter", &P::pointerEnter)
      .field("pointerPress", &P::pointerPress)
      .field("lastPress", &P::lastPress)
      .field("rawPointerPress", &P::rawPointerPress)
      .field("pointerDrag", &P::pointerDrag)
      .field("pointerCurrentRaycast", &P::pointerCurrentRaycast)
      .field("pointerPressRaycast", &P::pointerPressRaycast)
      .method("IsPointerMoving", &P::IsPointerMoving)
      .method("IsScrolling", &P::IsScrolling);

  ClassBuilder<EventSystem, Behaviour>(r, "engine.EventSystem")
      .staticProperty("current", &EventSystem::current)
      .field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
      .field("multiClickTime", &EventSystem::multiClickTime)
      .property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
      .property("alreadySelecting", &EventSystem::alreadySelecting)
      .method("SetSelectedGameObject", [](EventSystem& es, SceneObject* go) { es.SetSelectedGameObject(go); },
              {arg("selected")})
      .method("RaycastAll",
              [](EventSystem& es, const std::shared_ptr<PointerEventData>& data) {
                std::vector<RaycastResult> out;
                if (data) es.RaycastAll(*data, out);
                return out;
              },
              {arg("eventData")})
      .method("IsPointerOverGameObject", &EventSystem::IsPointerOverGameObject, {arg("pointerId", -1)})
      .method("Submit", &EventSystem::Submit)
      .method("Cancel", &EventSystem::Cancel)
      .component();
  meta::enumeration<EventTriggerType>(
      r, "engine.EventTriggerType",
      {{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3}, {"PointerClick", 4},
       {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10},
       {"Move", 11}, {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15},
       {"Cancel", 16}});
  ClassBuilder<EventTrigger, Behaviour>(r, "engine.EventTrigger")
      .method("AddTrigger",
              [](EventTrigger& t, EventTriggerType type, const Value& fn) {
                EventTrigger::Callback::Fn f;
                std::string error;
                const auto* h = fn.as<std::shared_ptr<meta::HandlerAccess>>();
                if (!h || !*h || !meta::Convert<EventTrigger::Callback::Fn>::from(fn, f, &error)) {
                  Log::error("EventTrigger.AddTrigger: a function is needed");
                  return;
                }
                t.Add(type).AddListener(std::move(f), *h);
              },
              {arg("eventID"), arg("call")})
      .property("triggerCount", [](const EventTrigger& t) { return static_cast<int>(t.triggers.size()); })
      .component();
  ClassBuilder<BaseRaycaster, Behaviour>(r, "engine.BaseRaycaster");
  ClassBuilder<GraphicRaycaster, BaseRaycaster>(r, "engine.GraphicRaycaster")
      .field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics)
      .component();
  ClassBuilder<Mask, Behaviour>(r, "engine.Mask")
      .property("showMaskGraphic", &Mask::showMaskGraphic, &Mask::setShowMaskGraphic)
      .method("MaskEnabled", &Mask::MaskEnabled)
      .component();
  ClassBuilder<RectMask2D, Behaviour>(r, "engine.RectMask2D").component();

  ClassBuilder<RectTransformUtilityApi>(r, "engine.RectTransformUtility")
      .staticMethod("ScreenPointToLocalPointInRectangle",
                    [](RectTransform* rect, const Vector2& sp, Component* cam, Vector2& local) {
                      return RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, sp, cam, local);
                    },
                    {arg("rect"), arg("screenPoint"), arg("cam"), arg("localPoint")})
      .staticMethod("RectangleContainsScreenPoint",
                    [](RectTransform* rect, const Vector2& sp, Component* cam) {
                      return RectTransformUtility::RectangleContainsScreenPoint(rect, sp, cam);
                    },
                    {arg("rect"), arg("screenPoint"), arg("cam", Value())})
      .staticMethod("WorldToScreenPoint", &RectTransformUtility::WorldToScreenPoint, {arg("cam"), arg("worldPoint")});
}

void registerWidgets(meta::Registry& r) {
  registerEvent<>(r, "engine.UIEvent");
  registerEvent<bool>(r, "engine.UIEventBool");
  registerEvent<int>(r, "engine.UIEventInt");
  registerEvent<Vector2>(r, "engine.UIEventVector2");

  using S = Selectable;
  ClassBuilder<S, Behaviour> s(r, "engine.Selectable");
  s.enumeration<S::SelectionState>(
       "SelectionState", {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Selected", 3}, {"Disabled", 4}})
      .property("interactable", &S::interactable, &S::setInteractable)
      .property("targetGraphic", &S::targetGraphic, &S::setTargetGraphic)
      .property("currentSelectionState", &S::currentSelectionState)
      .method("IsInteractable", &S::IsInteractable)
      .method("Select", &S::Select);
  ClassBuilder<Button, Selectable>(r, "engine.Button")
      .property("onClick", [](const Button& b) { return b.onClickEvent(); })
      .component();
  ClassBuilder<ToggleGroup, Behaviour>(r, "engine.ToggleGroup")
      .field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
      .method("AnyTogglesOn", &ToggleGroup::AnyTogglesOn)
      .method("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff, {arg("sendCallback", true)})
      .component();
  ClassBuilder<Toggle, Selectable>(r, "engine.Toggle")
      .property("isOn", &Toggle::isOn, &Toggle::setIsOn)
      .property("group", &Toggle::group, &Toggle::setGroup)
      .property("graphic", &Toggle::graphic, &Toggle::setGraphic)
      .property("onValueChanged", [](const Toggle& t) { return t.onValueChangedEvent(); })
      .method("SetIsOnWithoutNotify", &Toggle::SetIsOnWithoutNotify, {arg("value")})
      .component();

  using SR = ScrollRect;
  ClassBuilder<SR, Behaviour> b(r, "engine.ScrollRect");
  b.enumeration<SR::MovementType>("MovementType", {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}})
      .property("content", &SR::content, &SR::setContent)
      .property("viewport", &SR::viewport, &SR::setViewport)
      .property("viewRect", &SR::viewRect)
      .field("horizontal", &SR::horizontal)
      .field("vertical", &SR::vertical)
      .field("movementType", &SR::movementType)
      .field("elasticity", &SR::elasticity)
      .field("inertia", &SR::inertia)
      .field("decelerationRate", &SR::decelerationRate)
      .field("scrollSensitivity", &SR::scrollSensitivity)
      .property("velocity", &SR::velocity, &SR::setVelocity)
      .property("dragging", &SR::dragging)
      .property("normalizedPosition", &SR::normalizedPosition, &SR::setNormalizedPosition)
      .property("horizontalNormalizedPosition", &SR::horizontalNormalizedPosition,
                &SR::setHorizontalNormalizedPosition)
      .property("verticalNormalizedPosition", &SR::verticalNormalizedPosition, &SR::setVerticalNormalizedPosition)
      .property("onValueChanged", [](const SR& s) { return s.onValueChangedEvent(); })
      .method("StopMovement", &SR::StopMovement)
      .component();
}

}  // namespace

void registerUiEventTypes(meta::Registry& r) {
  registerInput(r);
  registerEvents(r);
  registerWidgets(r);
}

}  // namespace engine
