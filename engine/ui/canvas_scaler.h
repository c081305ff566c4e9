#pragma once
// Sizes a root canvas for the screen: a constant scale factor, or one that maps a reference
// resolution onto the screen by width, by height or between them.
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

namespace meta {
class Registry;
}

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
  enum class ScreenMatchMode : int32_t { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;  // the factor of ConstantPixelSize
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;  // 0: match the width, 1: the height, between: a blend in log space
  float referencePixelsPerUnit = 100;

  // The factor the canvas gets for a screen of this size.
  float FactorFor(float screenWidth, float screenHeight) const;
  // Applies the factor to the canvas on this object, when it is a root canvas in screen space.
  void Handle();

  void onEnable() override;
  void update() override;
};

void registerCanvasScalerTypes(meta::Registry& registry);

}  // namespace engine
