#pragma once
// Small motions and state helpers of the game's screens and map: a parallax offset, a scrolling
// image, a counting fill bar, rotations and a list of nodes.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace engine {
class Image;
}

// Shifts the element sideways against its camera's sideways movement since start.
class UIFarNearOffset : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> targetCamera;
  float cameraFix = 0;
  engine::Vector3 oldCameraPosition;

  void start() override;
  void update() override;
};

// Moves steadily in one direction and jumps back to the other bound when it passes one.
class UIImageMove2 : public engine::Behaviour {
 public:
  enum class MoveDirection : int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };
  MoveDirection moveDir = MoveDirection::Left;
  float left = 0, right = 0, up = 0, down = 0;
  float speed = 0.3f;

  void update() override;
};

// Counts a fill bar from one number to another over a second, wrapping every `length`.
class UIFillAmountChangeEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> img;
  int32_t startNum = 0;
  int32_t endNum = 0;
  int32_t length = 1;
  bool isStart = false;
  float timer = 0;
  float aniTotalTime = 1;

  void SetNum(int32_t start, int32_t end, int32_t len);
  // The fill shown for value v of a count from startNum to endNum.
  float FillFor(float v) const;
  void update() override;
};

// Euler angles kept as given (not normalised), for scripts that count whole turns.
class FullRotation : public engine::Behaviour {
 public:
  bool inited = false;
  engine::Vector3 rotation;

  engine::Vector3 Rotation();
  void setRotation(const engine::Vector3& euler);
};

// Faces along its movement since the previous frame.
class OrientToPath : public engine::Behaviour {
 public:
  engine::Vector3 lastPos;

  void start() override;
  void update() override;
};

// Turns by rotateZ degrees about z every frame.
class TweenRotation : public engine::Behaviour {
 public:
  int32_t rotateZ = -5;
  engine::Vector3 _vec;

  void start() override;
  void update() override;
};

// A list of scene objects the scripts hide and show together.
class HideNodes : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::SceneObject>> nodes;
};
