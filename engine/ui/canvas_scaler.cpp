#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/meta/builder.h"
#include "engine/ui/canvas.h"

namespace engine {

float CanvasScaler::FactorFor(float w, float h) const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1;
  const float sx = w / referenceResolution.x;
  const float sy = h / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(std::log2(sx) + (std::log2(sy) - std::log2(sx)) * t);
}

void CanvasScaler::Handle() {
  Canvas* canvas = sceneObject()->getComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode() == RenderMode::WorldSpace) return;
  const float factor = FactorFor(static_cast<float>(Application::screenWidth()),
                                 static_cast<float>(Application::screenHeight()));
  if (factor > 0 && std::isfinite(factor) && factor != canvas->scaleFactor()) canvas->setScaleFactor(factor);
}

void CanvasScaler::onEnable() { Handle(); }
void CanvasScaler::update() { Handle(); }

void registerCanvasScalerTypes(meta::Registry& r) {
  using C = CanvasScaler;
  meta::enumeration<C::ScaleMode>(r, "engine.CanvasScaler.ScaleMode",
                                  {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}, {"ConstantPhysicalSize", 2}});
  meta::enumeration<C::ScreenMatchMode>(r, "engine.CanvasScaler.ScreenMatchMode",
                                        {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}});
  meta::ClassBuilder<C, Behaviour>(r, "engine.CanvasScaler")
      .field("uiScaleMode", &C::uiScaleMode)
      .field("scaleFactor", &C::scaleFactor)
      .field("referenceResolution", &C::referenceResolution)
      .field("screenMatchMode", &C::screenMatchMode)
      .field("matchWidthOrHeight", &C::matchWidthOrHeight)
      .field("referencePixelsPerUnit", &C::referencePixelsPerUnit)
      .method("Handle", &C::Handle)
      .component();
}

}  // namespace engine
