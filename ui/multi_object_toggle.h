#pragma once
// MultiObjectToggle: a toggle that cycles through several looks. Each change of the toggle's
// value moves to the next object of Selectables (when the check allows it); only the selected
// object is shown, and it is what the toggle highlights.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Toggle;
}

class MultiObjectToggle : public engine::Behaviour {
 public:
  int32_t SelectedIndex = 0;
  std::vector<engine::Ref<engine::SceneObject>> Selectables;
  std::function<void(int32_t)> OnSelected;
  std::function<bool(int32_t)> OnCheckSelect;
  bool curState = false;

  // Takes the toggle on this object and listens to it.
  void SetListener();
  void Select(int32_t index);
  void clear();

  engine::Toggle* toggle() const { return toggle_.get(); }

 private:
  void show();
  void valueChanged(bool value);

  engine::Ref<engine::Toggle> toggle_;
  int listener_ = 0;
};
