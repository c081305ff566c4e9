#pragma once
// Press feedback on a UI element, driven by the gesture recogniser on the same object.
#include "engine/core/component.h"

namespace orvel {

class UIEffectShow : public engine::Behaviour {
 public:
  virtual void OnDown() {}
  virtual void OnPress() {}
  virtual void OnUp() {}
  virtual void SetShowState(bool isShow) {}
};

}  // namespace orvel
