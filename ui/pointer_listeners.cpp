#include "ui/pointer_listeners.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_effect_show.h"

namespace orvel {

using engine::Input;
using engine::PointerEventData;
using engine::TouchPhase;
using engine::Vector2;

namespace {
bool ended(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

engine::RectTransform* rectOf(const engine::Component& c) {
  return c.sceneObject() ? dynamic_cast<engine::RectTransform*>(c.sceneObject()->transform()) : nullptr;
}
}  // namespace

// ---- ClickLongPressListener ----

int ClickLongPressListener::clicked = 0;
int ClickLongPressListener::multiTouch = 0;

void ClickLongPressListener::awake() {
  for (UIEffectShow* e : sceneObject()->getComponents<UIEffectShow>()) effectArray_.emplace_back(e);
}

std::vector<UIEffectShow*> ClickLongPressListener::effects() const {
  std::vector<UIEffectShow*> out;
  for (auto& r : effectArray_) {
    if (UIEffectShow* e = r.get()) out.push_back(e);
  }
  return out;
}

void ClickLongPressListener::setInteractable(bool v) {
  _interactable = v;
  for (UIEffectShow* e : effects()) e->SetShowState(v);
}

void ClickLongPressListener::clear() {
  onClick = onLongpress = onUp = onDown = onPressDrag = onBeginDrag = onDrag = onEndDrag = onLongPressClick = nullptr;
  onBeginGesture = onGesture = nullptr;
  onGuideFinish = onGuideTrigger = nullptr;
}

void ClickLongPressListener::reset() {
  isPointDown_ = isGestured_ = isDraged_ = isLongPressed_ = false;
  gesture_ = Gesture::None;
  fingerId_ = -1;
  multiTouch = 0;
}

void ClickLongPressListener::onEnable() { reset(); }
void ClickLongPressListener::onDisable() { reset(); }

Vector2 ClickLongPressListener::touchPosition() {
  if (!Input::touchSupported()) return Input::mousePosition();
  if (fingerId_ >= 0) {
    if (const engine::Touch* t = Input::FindTouch(fingerId_)) return t->position;
  }
  const int n = Input::touchCount();
  for (int i = 0; i < n; ++i) {
    const engine::Touch t = Input::GetTouch(i);
    if (!ended(t.phase)) {
      fingerId_ = t.fingerId;
      return t.position;
    }
  }
  return engine::RectTransformUtility::WorldToScreenPoint(targetCamera.get(), transform()->position());
}

bool ClickLongPressListener::released() {
  if (!Input::touchSupported()) return Input::GetMouseButtonUp(0);
  if (fingerId_ < 0) return false;
  const engine::Touch* t = Input::FindTouch(fingerId_);
  return t && ended(t->phase);
}

void ClickLongPressListener::OnPointerDown(PointerEventData& e) {
  if (multiTouch != 0 && multiTouch != instanceId()) return;
  multiTouch = instanceId();
  isPointDown_ = true;
  isGestured_ = false;
  gesture_ = Gesture::None;
  pointDownPos_ = touchPosition();
  pointDownTime_ = engine::Time::time();
  pointerData_ = engine::sharedEventData(e);
  isDraged_ = false;
  degree_ = 0;
  if (onDown) onDown(pointDownPos_);
  if (_interactable) {
    for (UIEffectShow* fx : effects()) fx->OnDown();
  }
}

void ClickLongPressListener::update() {
  if (!isPointDown_) return;
  const Vector2 pos = touchPosition();
  const float distance = Vector2::Distance(pos, pointDownPos_);
  if (released()) {
    release(pos);
    return;
  }
  const auto limit = static_cast<float>(threshold);
  if (isDraged_) {
    dragStep(pos);
    if (isLongPressed_ && distance >= limit && onPressDrag) onPressDrag(pos);
  } else if (distance >= limit) {
    if (onBeginDrag) onBeginDrag(pos);
    isDraged_ = true;
    if (isLongPressed_ && onPressDrag) onPressDrag(pos);
  } else if (!isLongPressed_ && engine::Time::time() - pointDownTime_ > pressTime) {
    isLongPressed_ = true;
    if (onLongpress) onLongpress(pos);
  }
}

void ClickLongPressListener::dragStep(const Vector2& pos) {
  if (onDrag) onDrag(pos);
  if (!isGestured_) {
    const float dx = pos.x - pointDownPos_.x, dy = pos.y - pointDownPos_.y;
    if (std::fabs(dx) > 50 || std::fabs(dy) > 50) {
      isGestured_ = true;
      if (dx > 0) gesture_ = dy > 0 ? Gesture::RightUp : Gesture::RightDown;
      else gesture_ = dy > 0 ? Gesture::LeftUp : Gesture::LeftDown;
      degree_ = std::atan2(std::fabs(dy), std::fabs(dx)) * engine::Mathf::Rad2Deg;
      if (onBeginGesture) onBeginGesture(gesture_, pos, degree_);
    }
  } else if (onGesture) {
    onGesture(gesture_, pos, degree_);
  }
}

void ClickLongPressListener::release(const Vector2& pos) {
  engine::Ref<ClickLongPressListener> self(this);
  multiTouch = 0;
  isPointDown_ = false;
  if (onUp) onUp(pos);
  if (!self.get()) return;
  if (isLongPressed_ && Vector2::Distance(pos, pointDownPos_) <= static_cast<float>(threshold) && onLongPressClick) {
    onLongPressClick(pos);
    if (!self.get()) return;
  }
  click(pos);
  if (!self.get()) return;
  if (isDraged_ && onEndDrag) onEndDrag(pos);
  if (!self.get()) return;
  if (_interactable) {
    for (UIEffectShow* fx : effects()) fx->OnUp();
  }
  isLongPressed_ = false;
  fingerId_ = -1;
}

void ClickLongPressListener::click(const Vector2& pos) {
  if (!_interactable || clicked != 0) return;
  if (!isBtn && (isDraged_ || isLongPressed_)) return;
  if (!engine::RectTransformUtility::RectangleContainsScreenPoint(rectOf(*this), pos, targetCamera.get())) return;
  if (onGuideFinish) {
    auto fn = std::move(onGuideFinish);
    onGuideFinish = nullptr;
    fn(pos);
  }
  if (onClick) {
    auto fn = onClick;
    fn(pos);
    BlockClick();
  }
  if (onGuideTrigger) {
    auto fn = std::move(onGuideTrigger);
    onGuideTrigger = nullptr;
    fn(pos);
  }
}

// ---- ClickAndLongClickEvent ----

namespace {
Vector2 primaryPointer() {
  if (Input::touchSupported() && Input::touchCount() > 0) return Input::GetTouch(0).position;
  return Input::mousePosition();
}
}  // namespace

void ClickAndLongClickEvent::showProgress(bool show) {
  if (engine::SceneObject* go = longPressGameObject.get()) go->SetActive(show);
}

void ClickAndLongClickEvent::OnPointerDown(PointerEventData& e) {
  Button::OnPointerDown(e);
  _isClickStart = true;
  _clickStartTime = static_cast<float>(engine::Time::realtimeSinceStartup());
  _clickPosition = {e.position.x, e.position.y, 0};
}

void ClickAndLongClickEvent::update() {
  if (!_isClickStart) return;
  const Vector2 p = primaryPointer();
  if (Vector2::Distance(p, {_clickPosition.x, _clickPosition.y}) > DRAGGING_DISTANCE) {
    _isClickStart = false;
    showProgress(false);
    return;
  }
  const float e = static_cast<float>(engine::Time::realtimeSinceStartup()) - _clickStartTime;
  if (e >= CLICK_TIME && e <= LONG_CLICK_TIME) {
    showProgress(true);
    if (engine::Image* fill = longPressFillImage.get()) fill->setFillAmount((e - CLICK_TIME) / (LONG_CLICK_TIME - CLICK_TIME));
  } else if (e > LONG_CLICK_TIME) {
    finish();
  }
}

void ClickAndLongClickEvent::OnPointerUp(PointerEventData& e) {
  Button::OnPointerUp(e);
  finish();
}

void ClickAndLongClickEvent::finish() {
  if (!_isClickStart) return;
  _isClickStart = false;
  if (Vector2::Distance(primaryPointer(), {_clickPosition.x, _clickPosition.y}) > DRAGGING_DISTANCE) {
    showProgress(false);
    return;
  }
  const float e = static_cast<float>(engine::Time::realtimeSinceStartup()) - _clickStartTime;
  if (e < CLICK_TIME) {
    onClick().Invoke();
  } else if (e < LONG_CLICK_TIME) {
    showProgress(false);
  } else {
    showProgress(false);
    onLongClick->Invoke();
  }
}

// ---- relays ----

void ClickListener::OnPointerClick(PointerEventData&) {
  if (onClickEvent) onClickEvent();
}

// ---- EventTriggerListener ----

float EventTriggerListener::SingleClickTime = 0.2f;
float EventTriggerListener::SingleClickDelta = 5.0f;
float EventTriggerListener::PointerDownTime = 0.0f;
Vector2 EventTriggerListener::PointerDownPos;

EventTriggerListener* EventTriggerListener::Get(engine::SceneObject* go) {
  if (!go || !go->alive()) return nullptr;
  if (auto* l = go->getComponent<EventTriggerListener>()) return l;
  return go->addComponent<EventTriggerListener>();
}

bool EventTriggerListener::ExecuteClick(engine::SceneObject* go) {
  auto data = std::make_shared<PointerEventData>(engine::EventSystem::current());
  return engine::ExecuteEvents::Execute<engine::IPointerClickHandler>(go, *data,
                                                                      &engine::IPointerClickHandler::OnPointerClick);
}

void EventTriggerListener::clear() {
  onClick = onSingleClick = onDown = onEnter = onBeginDrag = onDrag = onEndDrag = onDrop = onExit = onUp = nullptr;
  onCancel = onSelect = onUpdateSelect = nullptr;
}

#define ORVEL_RELAY(Method, Data, field)                                 \
  void EventTriggerListener::Method(engine::Data& e) {                   \
    if (field) field(sceneObject(), engine::sharedEventData(e));         \
  }
ORVEL_RELAY(OnCancel, BaseEventData, onCancel)
ORVEL_RELAY(OnPointerEnter, PointerEventData, onEnter)
ORVEL_RELAY(OnPointerExit, PointerEventData, onExit)
ORVEL_RELAY(OnBeginDrag, PointerEventData, onBeginDrag)
ORVEL_RELAY(OnDrag, PointerEventData, onDrag)
ORVEL_RELAY(OnEndDrag, PointerEventData, onEndDrag)
ORVEL_RELAY(OnDrop, PointerEventData, onDrop)
ORVEL_RELAY(OnSelect, BaseEventData, onSelect)
ORVEL_RELAY(OnUpdateSelected, BaseEventData, onUpdateSelect)
#undef ORVEL_RELAY

void EventTriggerListener::OnPointerDown(PointerEventData& e) {
  PointerDownTime = engine::Time::time();
  PointerDownPos = e.position;
  if (onDown) onDown(sceneObject(), engine::sharedEventData(e));
}

void EventTriggerListener::OnPointerUp(PointerEventData& e) {
  auto shared = engine::sharedEventData(e);
  if (engine::Time::time() - PointerDownTime <= SingleClickTime &&
      Vector2::Distance(PointerDownPos, e.position) <= SingleClickDelta) {
    if (onSingleClick) onSingleClick(sceneObject(), shared);
  }
  if (onUp) onUp(sceneObject(), shared);
}

void EventTriggerListener::OnPointerClick(PointerEventData& e) {
  engine::Log::info("eventData======" + e.toString());
  if (onClick) onClick(sceneObject(), engine::sharedEventData(e));
}

}  // namespace orvel
