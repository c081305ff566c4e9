#pragma once
// ShakeManager: the one screen-shake engine. It shakes one transform at a time and advances the
// shake in its after-frame update.
//
// The regular form puts a "shakeNode" between the shaken transform and its parent and swings that
// node along one direction, so the shaken transform's own local position never changes; the node
// is taken out again when the shake ends. The random form walks the transform's local position
// through a list of points of falling size on alternating sides, ending at zero.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"
#include "host/singletons.h"

enum class ShakeType : int32_t { none = 0, timeSlow = 1, fix = 2, amplitudeSlow = 3 };

class ShakeManager : public orvel::MonoSingleton<ShakeManager> {
 public:
  // Single-precision π and π/2, as the offset formulas are defined with.
  static constexpr float kPi = 3.1415927f;
  static constexpr float kHalfPi = 1.5707964f;
  static constexpr float kDeg2Rad = 0.017453292f;
  // The most points a random shake may ask for: far beyond any real shake, well short of a
  // count that would exhaust memory.
  static constexpr int32_t kMaxRandomPoints = 100000;

  // Starts a shake of `ts`, or restarts the running one. Ignored while shakes are not allowed.
  void SetShake(engine::Transform* ts, float angle, float amplitude, int32_t shakeCount, float shakeTime,
                engine::Vector3 dir, ShakeType type, bool isRandom);
  // Advances the running shake by `time` seconds.
  void Shake(float time);
  bool isShaking() const { return onShake; }
  bool CanShake() const { return canShake; }
  void setCanShake(bool value) { canShake = value; }
  // Stops at once: no more shaking until CanShake is set again. Positions stay where they are and
  // an inserted node stays in place (a later shake takes it out).
  void clear();

  void lateUpdate() override;

  // The offset of the regular form at remaining time c of total t.
  static float Offset(ShakeType type, float c, float t, float amplitude, int32_t count);
  // `dir` turned in the x-y plane by `degrees`.
  static engine::Vector3 Turn(const engine::Vector3& dir, float degrees);

  // Read access for the scripts' tools and tests.
  const std::vector<engine::Vector3>& RandomList() const { return randomList; }
  engine::SceneObject* ShakeNode() const { return shakeNode.get(); }
  engine::Transform* ShakenTransform() const { return shakeTS.get(); }
  const engine::Vector3& ShakeDir() const { return shakeDir; }
  float CurrentTime() const { return currentTime; }

 private:
  engine::Vector3 randomPoint() const;
  // Puts the node's children back under the node's parent and destroys the node.
  void removeShakeNode();

  float amplitude = 0;
  int32_t shakeCount = 0;
  float shakeTime = 0;
  float currentTime = 0;
  engine::Ref<engine::Transform> shakeTS;
  engine::Vector3 shakeDir;
  bool onShake = false;
  bool canShake = false;
  std::vector<engine::Vector3> randomList;
  bool isRandom = false;
  engine::Ref<engine::SceneObject> shakeNode;
  ShakeType mShakeType = ShakeType::none;
};
