#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine {

// ---- Selectable ----

void Selectable::awake() {
  if (!targetGraphic_.get()) targetGraphic_ = sceneObject()->getComponent<Graphic>();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::GroupInteractable(*this); }

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(sceneObject());
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = e.eventSystem()) es->SetSelectedGameObject(sceneObject(), e);
  }
  pointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button == PointerEventData::InputButton::Left) pointerDown_ = false;
}
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { selected_ = true; }
void Selectable::OnDeselect(BaseEventData&) { selected_ = false; }

void Selectable::onDisable() {
  pointerDown_ = pointerInside_ = false;
}

// ---- Button ----

void Button::OnPointerClick(PointerEventData& e) {
  if (!clickOnPointerClick_ || e.button != PointerEventData::InputButton::Left) return;
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_->Invoke();
}

void Button::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick_->Invoke();
}

// ---- Toggle ----

void Toggle::setGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
  group_ = g;
  if (g && isActiveAndEnabled()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
}

void Toggle::setGraphic(Graphic* g) {
  graphic_ = g;
  showGraphic();
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::set(bool v, bool notify) {
  if (v == isOn_) return;
  isOn_ = v;
  if (ToggleGroup* g = group_.get(); g && isActiveAndEnabled()) {
    if (!isOn_ && !g->AnyTogglesOn() && !g->allowSwitchOff) {
      // The last toggle on in a group that must keep one stays on.
      isOn_ = true;
      return;
    }
    if (isOn_) g->NotifyToggleOn(this, notify);
  }
  showGraphic();
  if (notify) onValueChanged_->Invoke(isOn_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::OnSubmit(BaseEventData&) {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  setIsOn(!isOn_);
}

void Toggle::onEnable() {
  if (ToggleGroup* g = group_.get()) {
    g->RegisterToggle(this);
    if (isOn_) g->NotifyToggleOn(this);
  }
  showGraphic();
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup ----

void ToggleGroup::RegisterToggle(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
  std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return r.get() == t || !r.get(); });
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r.get() && r.get()->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& r : toggles_) {
    if (r.get() && r.get()->isOn()) out.push_back(r.get());
  }
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
  auto toggles = toggles_;
  for (auto& r : toggles) {
    Toggle* t = r.get();
    if (!t || t == toggle) continue;
    if (sendCallback) t->setIsOn(false);
    else t->SetIsOnWithoutNotify(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool old = allowSwitchOff;
  allowSwitchOff = true;
  auto toggles = toggles_;
  for (auto& r : toggles) {
    if (Toggle* t = r.get()) {
      if (sendCallback) t->setIsOn(false);
      else t->SetIsOnWithoutNotify(false);
    }
  }
  allowSwitchOff = old;
}

}  // namespace engine
