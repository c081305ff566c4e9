#pragma once
// Scalar helpers shared by the engine and the scripts. Angles are in degrees.
#include <cmath>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float (a denormal), as the scripts expect.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

constexpr float Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
constexpr int Clamp(int value, int min, int max) { return value < min ? min : (value > max ? max : value); }
constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float value) { return a != b ? Clamp01((value - a) / (b - a)) : 0.0f; }

// Moves current toward target by at most maxDelta, never past it; a negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// t wrapped into [0, length).
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);
// Shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp along the shortest way round; t is clamped.
float LerpAngle(float a, float b, float t);
// MoveTowards along the shortest way round; lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite interpolation from from to to, t clamped to [0, 1].
float SmoothStep(float from, float to, float t);
// Critically damped spring toward target; velocity carries over between calls. maxSpeed may be Infinity.
// A non-positive deltaTime leaves everything as it is.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

// True when a and b differ by less than 1e-6 of the larger magnitude (or eight Epsilons near zero).
inline bool Approximately(float a, float b) {
  float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, Epsilon * 8.0f);
}

// 1 for zero and positive values, -1 for negative ones.
constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

// Halves round to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float f) { return static_cast<int>(std::nearbyint(f)); }
inline int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }

// The smallest power of two >= value (1 for value <= 1); values past 2^30 give 2^30.
int NextPowerOfTwo(int value);
constexpr bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

}  // namespace engine::Mathf
