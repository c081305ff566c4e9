#pragma once
// UI placed over the 3D world: PosConvertHelper puts an element over a world object once asked;
// CurvePosUpdate bends a world position the way the curved world map bends its surface, so that
// click targets stay on the map as seen by the main camera.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/math/matrix.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class Canvas;
class RectTransform;
}  // namespace engine

class PosConvertHelper : public engine::Behaviour {
 public:
  engine::Ref<engine::RectTransform> rect;  // its own
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::Camera> targetCamera;  // the main camera when unset
  engine::Ref<engine::Canvas> canvas;        // the nearest canvas above when unset
  engine::Vector2 offset;
  std::optional<engine::Vector3> cachedPos;

  void StartTrace();
  void awake() override;
};

class CurvePosUpdate : public engine::Behaviour {
 public:
  engine::Vector3 QOffset{0, -20, 0};
  float Dist = 100;
  engine::Vector3 vPos;    // the bent world position last set
  engine::Vector3 olpPos;  // the unbent world position
  float offsetValue = 0.25f;
  engine::Matrix4x4 mt;    // the camera-to-world matrix last used

  void SetPosition(float x, float y, float z);
  void DoUpdate();
  void lateUpdate() override;
};
