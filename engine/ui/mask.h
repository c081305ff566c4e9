#pragma once
// Masks: a mask limits what is drawn below it to its graphic (stencil) or its rect (clip), and
// lets raycasts reach what lies below it only inside its rect.
#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace engine {

class Graphic;
class RectTransform;

class Mask : public Behaviour, public ICanvasRaycastFilter {
 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void setShowMaskGraphic(bool v) { showMaskGraphic_ = v; }
  RectTransform* rectTransform() const;
  // The graphic on its object whose shape it writes into the stencil.
  Graphic* graphic() const;
  // On, with a graphic that is on: only then does it mask.
  bool MaskEnabled() const;

  bool IsRaycastLocationValid(const Vector2& screenPoint, Component* eventCamera) override;

  // Masks that mask (MaskEnabled) on `t` and above it, up to and including `stopAfter` (the
  // root canvas when null).
  static int StencilDepth(const Transform* t, const Transform* stopAfter = nullptr);
  void onAdded() override { rectTransform(); }
  void awake() override;

 private:
  bool showMaskGraphic_ = true;
};

// Clips to its rect without a stencil.
class RectMask2D : public Behaviour, public ICanvasRaycastFilter {
 public:
  RectTransform* rectTransform() const;
  bool IsRaycastLocationValid(const Vector2& screenPoint, Component* eventCamera) override;
  void onAdded() override { rectTransform(); }
  void awake() override;
};

}  // namespace engine
