#pragma once
// Small camera and stage components kept on the battle templates: the field of view per screen
// aspect, the stage's shadow texture, and an empty sorting-layer holder.
#include <memory>

#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"

namespace orvel {

// Keeps the vertical view as wide as it is at 30 degrees on a 16:9 screen: narrower screens see
// more (Expand keeps that, Crop holds 30), wider ones less (Crop keeps that, Expand holds 30).
class AdjustCamera : public engine::Behaviour {
 public:
  enum class AdjustMode : int32_t { Expand = 0, Crop = 1 };
  AdjustMode type = AdjustMode::Expand;
  engine::Ref<engine::Camera> _camera;

  void awake() override;
  void update() override;
  // The field of view for a screen of that size in pixels, in degrees.
  static float FieldOfViewFor(AdjustMode mode, float pixelWidth, float pixelHeight);
};

class SetStageShadowTexture : public engine::Behaviour {
 public:
  std::shared_ptr<engine::Texture> diffusetex;
  void start() override;
};

class AddSortingLayers : public engine::Behaviour {};

}  // namespace orvel
