#pragma once
// Masks clip the UI below them to their rect: RectMask2D, and Mask, which also hides its own
// graphic unless showMaskGraphic is set. Clipping is to the rect's screen-aligned bounds (both
// clip rectangles; a Mask does not follow its graphic's alpha).
#include "engine/core/component.h"

namespace engine {

class RectMask2D : public Behaviour {};

class Mask : public Behaviour {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void setShowMaskGraphic(bool v) { showMaskGraphic_ = v; }

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
