#pragma once
// Selectables: what a pointer presses and the event system selects. Buttons click; toggles
// switch on and off, alone or in a group where one is on.
#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class SelectionState { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void setTargetGraphic(Graphic* g) { targetGraphic_ = g; }
  // Interactable, and every canvas group above lets it be.
  bool IsInteractable() const;
  SelectionState currentSelectionState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  void Select();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void awake() override;
  void onDisable() override;

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<>& onClick() { return *onClick_; }
  const std::shared_ptr<UIEvent<>>& onClickEvent() const { return onClick_; }
  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;

 protected:
  // Subclasses that click by their own rules turn the plain click off.
  bool clickOnPointerClick_ = true;

 private:
  std::shared_ptr<UIEvent<>> onClick_ = std::make_shared<UIEvent<>>();
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  bool isOn() const { return isOn_; }
  void setIsOn(bool v) { set(v, true); }
  void SetIsOnWithoutNotify(bool v) { set(v, false); }
  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g);
  // Shown while on.
  Graphic* graphic() const { return graphic_.get(); }
  void setGraphic(Graphic* g);
  UIEvent<bool>& onValueChanged() { return *onValueChanged_; }
  const std::shared_ptr<UIEvent<bool>>& onValueChangedEvent() const { return onValueChanged_; }

  void OnPointerClick(PointerEventData& e) override;
  void OnSubmit(BaseEventData& e) override;
  void onEnable() override;
  void onDisable() override;

 private:
  void set(bool v, bool notify);
  void showGraphic();
  bool isOn_ = true;
  Ref<ToggleGroup> group_;
  Ref<Graphic> graphic_;
  std::shared_ptr<UIEvent<bool>> onValueChanged_ = std::make_shared<UIEvent<bool>>();
};

class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  bool AnyTogglesOn() const;
  void SetAllTogglesOff(bool sendCallback = true);
  void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
  void RegisterToggle(Toggle* t);
  void UnregisterToggle(Toggle* t);
  std::vector<Toggle*> ActiveToggles() const;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
