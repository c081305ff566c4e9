#include "battle/shake_manager.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

using engine::Vector3;

float ShakeManager::Offset(ShakeType type, float c, float t, float a, int32_t n) {
  const float pn = kPi * static_cast<float>(n);
  switch (type) {
    case ShakeType::timeSlow: {
      const float ratio = c / t;
      return a * std::cos(pn * (ratio * ratio) + kHalfPi);
    }
    case ShakeType::fix:
      return a * std::cos(pn * c / t + kHalfPi);
    case ShakeType::amplitudeSlow:
      return (c / t) * a * std::cos(pn * c / t + kHalfPi);
    case ShakeType::none:
      break;
  }
  return 0;
}

Vector3 ShakeManager::Turn(const Vector3& dir, float degrees) {
  const float theta = degrees * kDeg2Rad;
  const float cs = std::cos(theta), sn = std::sin(theta);
  return Vector3(dir.x * cs + dir.y * sn, dir.y * cs - dir.x * sn, dir.z);
}

void ShakeManager::SetShake(engine::Transform* ts, float angle, float amplitude_, int32_t shakeCount_,
                            float shakeTime_, Vector3 dir, ShakeType type, bool isRandom_) {
  if (!canShake) return;
  if (isRandom_ && shakeCount_ > kMaxRandomPoints) {
    engine::Log::error("ShakeManager.SetShake: shakeCount " + std::to_string(shakeCount_) +
                       " is too large for a random shake (at most " + std::to_string(kMaxRandomPoints) + ")");
    return;
  }
  // A node still in place from an earlier shake holds another transform (or this one, for a
  // random shake): take it out first, so that no node is left behind or ends with the wrong
  // transform under it.
  if (shakeNode && (isRandom_ || !ts || ts->parent() != shakeNode->transform())) removeShakeNode();

  shakeTime = shakeTime_;
  currentTime = shakeTime_;
  amplitude = amplitude_;
  shakeCount = shakeCount_;
  onShake = true;
  isRandom = isRandom_;
  shakeTS = ts;
  mShakeType = type;
  if (!ts) return;

  const Vector3 unit = dir.normalized();
  if (isRandom) {
    randomList.clear();
    randomList.push_back(ts->localPosition());
    int32_t step = 0;
    for (int32_t k = shakeCount; k >= 1; --k, ++step) {
      // Each point draws from a stream of its own, a fixed distance from the current seed.
      const int32_t add = (100 * step) / 3;
      engine::Random::setSeed(static_cast<int32_t>(static_cast<uint32_t>(engine::Random::seed()) +
                                                   static_cast<uint32_t>(add)));
      const float turn = engine::Random::Range(-angle, angle);
      Vector3 d = (step % 2 == 1) ? -unit : unit;
      d = Turn(d, turn);
      randomList.push_back(d * (static_cast<float>(k) * amplitude / static_cast<float>(shakeCount)));
    }
    randomList.push_back(Vector3::zero());
    return;
  }

  shakeDir = Turn(unit, engine::Random::Range(-angle, angle));
  if (!shakeNode) {
    engine::SceneObject* node = engine::SceneObject::Create("shakeNode");
    node->transform()->SetParent(ts->parent(), false);
    node->transform()->setLocalPosition(Vector3::zero());
    ts->SetParent(node->transform(), false);
    shakeNode = node;
  } else {
    shakeNode->transform()->setLocalPosition(Vector3::zero());
  }
}

Vector3 ShakeManager::randomPoint() const {
  const size_t m = randomList.size();
  if (m < 2) return m == 1 ? randomList[0] : Vector3::zero();
  const float passed = shakeTime - currentTime;
  const float progress = passed / shakeTime;
  size_t i = static_cast<size_t>(std::floor(progress * static_cast<float>(m - 1)));
  if (i > m - 1) i = m - 1;
  size_t j = i + 1 == m ? m - 1 : i + 1;
  const float segment = shakeTime / static_cast<float>(m - 1);
  return Vector3::Lerp(randomList[i], randomList[j], (passed - segment * static_cast<float>(i)) / segment);
}

void ShakeManager::Shake(float time) {
  if (!onShake) return;
  currentTime -= time;
  if (currentTime > 0) {
    if (isRandom) {
      if (shakeTS) shakeTS->setLocalPosition(randomPoint());
    } else {
      if (mShakeType == ShakeType::none) engine::Log::error("没有这个类型的晃动");
      const float offset = Offset(mShakeType, currentTime, shakeTime, amplitude, shakeCount);
      if (shakeNode) shakeNode->transform()->setLocalPosition(shakeDir * offset);
    }
    return;
  }
  currentTime = 0;
  onShake = false;
  if (isRandom) {
    if (shakeTS) shakeTS->setLocalPosition(Vector3::zero());
  } else {
    removeShakeNode();
  }
}

void ShakeManager::removeShakeNode() {
  engine::SceneObject* node = shakeNode.get();
  shakeNode = nullptr;
  if (!node) return;
  engine::Transform* nodeTs = node->transform();
  nodeTs->setLocalPosition(Vector3::zero());
  // Everything under the node goes back, not only the shaken transform: destroying the node
  // must never take a live object with it.
  engine::Transform* parent = nodeTs->parent();
  while (nodeTs->childCount() > 0) nodeTs->GetChild(0)->SetParent(parent, false);
  engine::Object::DestroyImmediate(node);
}

void ShakeManager::clear() {
  onShake = false;
  canShake = false;
  shakeTS = nullptr;
}

void ShakeManager::lateUpdate() { Shake(engine::Time::deltaTime()); }
