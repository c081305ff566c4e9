#include "render/stage_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"

namespace orvel {

void AdjustCamera::awake() { _camera = sceneObject()->getComponent<engine::Camera>(); }

float AdjustCamera::FieldOfViewFor(AdjustMode mode, float pixelWidth, float pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return 30;
  constexpr float kCot15 = 3.732051f;  // 2 + sqrt(3)
  const float aspect = pixelWidth / pixelHeight;
  float fov = 2 * std::atan((16.0f / 9.0f) / aspect / kCot15) * 180.0f / 3.14159265358979f;
  if (mode == AdjustMode::Crop) fov = std::min(fov, 30.0f);
  if (mode == AdjustMode::Expand) fov = std::max(fov, 30.0f);
  return fov;
}

void AdjustCamera::update() {
  engine::Camera* cam = _camera.get();
  if (!cam) return;
  cam->setFieldOfView(FieldOfViewFor(type, static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight())));
}

void SetStageShadowTexture::start() {
  auto* renderer = sceneObject()->getComponent<engine::MeshRenderer>();
  if (!renderer) return;
  if (auto material = renderer->material()) material->SetTexture("_MainTex_Diffuse", diffusetex);
}

}  // namespace orvel
