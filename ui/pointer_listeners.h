#pragma once
// Components that turn the event system's pointer events on an element into the callbacks the
// scripts set: a one-finger gesture recogniser with a process-wide click debounce, a button
// with a separate long click, plain relays of click, down/up and drag, and a general relay of
// every pointer and selection event with a quick-tap test.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/selectable.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace orvel {

class UIEffectShow;

// Click, long press, drag, long-press drag and a four-way swipe for one finger. Pressed by the
// event system, it follows its finger itself each frame until the finger lifts.
class ClickLongPressListener : public engine::Behaviour, public engine::IPointerDownHandler {
 public:
  enum class Gesture { None = 0, LeftUp = 1, RightUp = 2, LeftDown = 3, RightDown = 4 };
  using PosFn = std::function<void(engine::Vector2)>;
  using GestureFn = std::function<void(Gesture, engine::Vector2, float)>;

  PosFn onClick, onLongpress, onUp, onDown, onPressDrag, onBeginDrag, onDrag, onEndDrag, onLongPressClick;
  GestureFn onBeginGesture, onGesture;
  PosFn onGuideFinish, onGuideTrigger;

  int threshold = 20;
  float pressTime = 0.2f;
  bool isBtn = false;
  engine::Ref<engine::Component> targetCamera;

  // Process-wide: non-zero blocks clicks until ClickUpdate.
  static int clicked;
  // Instance id of the listener that owns the current press (0 = none).
  static int multiTouch;

  bool interactable() const { return _interactable; }
  void setInteractable(bool v);
  void SetPressTime(float t) { pressTime = t; }
  static bool CanClick() { return clicked == 0; }
  static void BlockClick() { clicked = 1; }
  static void ClickUpdate() { clicked = 0; }
  void clear();
  void OnClear(engine::SceneObject* obj) { clear(); }

  // State, for tests and inspection.
  bool isPointDown() const { return isPointDown_; }
  bool isDraged() const { return isDraged_; }
  bool isLongPressed() const { return isLongPressed_; }
  Gesture gesture() const { return gesture_; }
  float degree() const { return degree_; }
  int fingerId() const { return fingerId_; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  engine::Vector2 touchPosition();
  bool released();
  void dragStep(const engine::Vector2& pos);
  void release(const engine::Vector2& pos);
  void click(const engine::Vector2& pos);
  void reset();
  std::vector<UIEffectShow*> effects() const;

  bool _interactable = true;
  bool isPointDown_ = false, isGestured_ = false, isDraged_ = false, isLongPressed_ = false;
  Gesture gesture_ = Gesture::None;
  engine::Vector2 pointDownPos_;
  float pointDownTime_ = 0;
  std::shared_ptr<engine::PointerEventData> pointerData_;
  std::vector<engine::Ref<UIEffectShow>> effectArray_;
  float degree_ = 0;
  int fingerId_ = -1;
};

// A button whose press held past LONG_CLICK_TIME is a long click (shown filling a bar while
// held); a short press is its click.
class ClickAndLongClickEvent : public engine::Button {
 public:
  static constexpr float CLICK_TIME = 0.2f;
  static constexpr float DRAGGING_DISTANCE = 10.0f;

  ClickAndLongClickEvent() { clickOnPointerClick_ = false; }

  std::shared_ptr<engine::UIEvent<>> onLongClick = std::make_shared<engine::UIEvent<>>();
  engine::Ref<engine::SceneObject> longPressGameObject;
  engine::Ref<engine::Image> longPressFillImage;
  float LONG_CLICK_TIME = 0.6f;
  engine::Vector3 _clickPosition;
  float _clickStartTime = 0;
  bool _isClickStart = false;

  void ChangeLONGCLICKTIME(float value) { LONG_CLICK_TIME = value; }

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void update() override;

 private:
  void finish();
  void showProgress(bool show);
};

class ClickListener : public engine::Behaviour, public engine::IPointerClickHandler {
 public:
  std::function<void()> onClickEvent;
  void OnPointerClick(engine::PointerEventData& e) override;
};

class PointerDownUpEvent : public engine::Behaviour,
                           public engine::IPointerDownHandler,
                           public engine::IPointerUpHandler,
                           public engine::IPointerClickHandler {
 public:
  std::shared_ptr<engine::UIEvent<>> onPointerDown = std::make_shared<engine::UIEvent<>>();
  std::shared_ptr<engine::UIEvent<>> onPointerUp = std::make_shared<engine::UIEvent<>>();
  std::shared_ptr<engine::UIEvent<>> onPointerClick = std::make_shared<engine::UIEvent<>>();
  void OnPointerDown(engine::PointerEventData& e) override { onPointerDown->Invoke(); }
  void OnPointerUp(engine::PointerEventData& e) override { onPointerUp->Invoke(); }
  void OnPointerClick(engine::PointerEventData& e) override { onPointerClick->Invoke(); }
};

class DragListener : public engine::Behaviour,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
 public:
  std::function<void(engine::Vector2)> onBeginDragEvent, onDragEvent, onEndDragEvent;
  void OnBeginDrag(engine::PointerEventData& e) override {
    if (onBeginDragEvent) onBeginDragEvent(e.position);
  }
  void OnDrag(engine::PointerEventData& e) override {
    if (onDragEvent) onDragEvent(e.position);
  }
  void OnEndDrag(engine::PointerEventData& e) override {
    if (onEndDragEvent) onEndDragEvent(e.position);
  }
};

// Relays every event to a script callback with (its own object, the event data).
class EventTriggerListener : public engine::EventTrigger {
 public:
  using PointerFn = std::function<void(engine::SceneObject*, std::shared_ptr<engine::PointerEventData>)>;
  using BaseFn = std::function<void(engine::SceneObject*, std::shared_ptr<engine::BaseEventData>)>;

  PointerFn onClick;
  BaseFn onCancel;
  PointerFn onSingleClick, onDown, onEnter, onBeginDrag, onDrag, onEndDrag, onDrop, onExit, onUp;
  BaseFn onSelect, onUpdateSelect;

  static float SingleClickTime;
  static float SingleClickDelta;
  static float PointerDownTime;
  static engine::Vector2 PointerDownPos;

  static EventTriggerListener* Get(engine::SceneObject* go);
  static bool ExecuteClick(engine::SceneObject* go);
  void clear();

  void OnPointerClick(engine::PointerEventData& e) override;
  void OnCancel(engine::BaseEventData& e) override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;
  void OnDrop(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnSelect(engine::BaseEventData& e) override;
  void OnUpdateSelected(engine::BaseEventData& e) override;
  // The base component's configured entries do not run for these either.
  void OnInitializePotentialDrag(engine::PointerEventData&) override {}
  void OnScroll(engine::PointerEventData&) override {}
  void OnDeselect(engine::BaseEventData&) override {}
  void OnSubmit(engine::BaseEventData&) override {}
};

}  // namespace orvel
