#include "ui/multi_object_toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

void MultiObjectToggle::SetListener() {
  toggle_ = sceneObject()->getComponent<engine::Toggle>();
  if (!toggle_) return;
  if (listener_) toggle_->onValueChanged().RemoveListener(listener_);
  engine::Ref<MultiObjectToggle> self = this;
  listener_ = toggle_->onValueChanged().AddListener([self](bool v) {
    if (self) self->valueChanged(v);
  });
  curState = toggle_->isOn();
  show();
}

void MultiObjectToggle::show() {
  for (size_t i = 0; i < Selectables.size(); ++i) {
    if (Selectables[i]) Selectables[i]->SetActive(static_cast<int32_t>(i) == SelectedIndex);
  }
  if (!toggle_ || SelectedIndex < 0 || SelectedIndex >= static_cast<int32_t>(Selectables.size())) return;
  engine::SceneObject* selected = Selectables[static_cast<size_t>(SelectedIndex)].get();
  if (selected) toggle_->setTargetGraphic(selected->getComponent<engine::Graphic>());
}

void MultiObjectToggle::valueChanged(bool value) {
  if (value == curState) return;
  if (!Selectables.empty()) {
    const int32_t next = (SelectedIndex + 1) % static_cast<int32_t>(Selectables.size());
    if (!OnCheckSelect || OnCheckSelect(next)) Select(next);
  }
  curState = value;
}

void MultiObjectToggle::Select(int32_t index) {
  SelectedIndex = index;
  show();
  if (OnSelected) OnSelected(index);
}

void MultiObjectToggle::clear() {
  OnSelected = nullptr;
  OnCheckSelect = nullptr;
  if (!toggle_) return;
  toggle_->onValueChanged().RemoveAllListeners();
  listener_ = 0;
  toggle_->onValueChanged().Invoke(false);
}
