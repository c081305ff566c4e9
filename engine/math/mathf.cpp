/*
 * Wraps, eases and damps scalars. Repeat underlies the periodic helpers: PingPong folds its result
 * and DeltaAngle recentres it, and the angle forms of lerp and move build on DeltaAngle.
 * SmoothDamp stores nothing itself, so the caller must keep velocity between steps.
 */
#include "engine/math/mathf.h"

namespace engine::Mathf {

float Repeat(float t, float length) {
  // Written negated so that a NaN length also returns 0, as zero and negative ones do.
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land on either end of the range; keep it half-open.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

// Folds a period of twice the length: t = 5 with length 3 gives 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  // From 350 to 10, Repeat turns -340 into 20; from 10 to 350 it gives 340, which becomes -20
  // here.
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return to * t + from * (1.0f - t);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::fmax(0.0001f, smoothTime);
  // Critically damped spring, integrated with a Taylor approximation of exp(-omega * dt).
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float goal = target;
  float maxChange = maxSpeed * smoothTime;
  float change = Clamp(current - target, -maxChange, maxChange);
  // Rebasing target on the clamped gap is what limits the speed.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float result = target + (change + temp) * decay;
  // Never overshoot the goal: stop on it with the velocity that reached it.
  if ((goal - current > 0.0f) == (result > goal)) {
    result = goal;
    velocity = 0.0f;
  }
  return result;
}

int NextPowerOfTwo(int value) {
  constexpr int kLargest = 1 << 30;
  if (value <= 1) return 1;
  if (value >= kLargest) return kLargest;
  // Subtracting 1 keeps exact powers unchanged: 8 becomes 7, then 8 again. The shifts fill every
  // lower bit, so 5 goes 4, 7, 8.
  unsigned v = static_cast<unsigned>(value) - 1u;
  v |= v >> 1;
  v |= v >> 2;
  v |= v >> 4;
  v |= v >> 8;
  v |= v >> 16;
  return static_cast<int>(v + 1u);
}

}  // namespace engine::Mathf
