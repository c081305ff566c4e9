/*
 * Turns linear progress into eased progress with closed formulas and no stored state. Both public
 * functions end in evaluate, which settles the two ends and a missing Elastic period first and
 * then switches on the curve. Several families build their In, Out and InOut forms from one shape
 * by mirroring: power for the polynomial curves, outBounce for the bounces. The elastic helpers
 * share a phase shift instead.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2;
constexpr float kTwoPi = kPi * 2;

// Four parabolas of the same steepness, shifted so that each reaches 1 where it meets the next. At
// t = 1/2.75 the first gives 7.5625 / 7.5625 = 1; at t = 1 the last gives 0.015625 + 0.984375 = 1.
float outBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The phase shift that makes an elastic curve of this amplitude meet its end.
float elasticShift(float& amplitude, float period) {
  // asin needs an argument of at most 1, so a smaller amplitude is raised, by reference, and the
  // caller's curve uses the raised value too. A quarter period is what asin(1) would give.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  return period / kTwoPi * std::asin(1 / amplitude);
}

float inElastic(float t, float a, float p) {
  float s = elasticShift(a, p);
  t -= 1;
  return -(a * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p));
}

float outElastic(float t, float a, float p) {
  float s = elasticShift(a, p);
  return a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float inOutElastic(float t, float a, float p) {
  float s = elasticShift(a, p);
  t = t * 2 - 1;
  // Both halves reach 0.5 at the remapped t = 0, because a * sin(-s * kTwoPi / p) is -1 there.
  if (t < 0) return -0.5f * a * std::exp2(10 * t) * std::sin((t - s) * kTwoPi / p);
  return 0.5f * a * std::exp2(-10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float power(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}

float inPower(float t, int n) { return power(t, n); }
float outPower(float t, int n) { return 1 - power(1 - t, n); }
float inOutPower(float t, int n) {
  return t < 0.5f ? power(2 * t, n) / 2 : 1 - power(2 - 2 * t, n) / 2;
}

// A NaN t fails the first test's comparison and yields 0.
float evaluate(Ease ease, float t, float s, float amplitude, float period) {
  // Exact ends whatever the curve's arithmetic gives there.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  const bool elastic = ease == Ease::InElastic || ease == Ease::OutElastic || ease == Ease::InOutElastic;
  // Keeps the elastic formulas from dividing by a zero period.
  if (elastic && period <= 0) period = ease == Ease::InOutElastic ? 0.45f : 0.3f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return inPower(t, 2);
    case Ease::Unset:
    case Ease::OutQuad: return outPower(t, 2);
    case Ease::InOutQuad: return inOutPower(t, 2);
    case Ease::InCubic: return inPower(t, 3);
    case Ease::OutCubic: return outPower(t, 3);
    case Ease::InOutCubic: return inOutPower(t, 3);
    case Ease::InQuart: return inPower(t, 4);
    case Ease::OutQuart: return outPower(t, 4);
    case Ease::InOutQuart: return inOutPower(t, 4);
    case Ease::InQuint: return inPower(t, 5);
    case Ease::OutQuint: return outPower(t, 5);
    case Ease::InOutQuint: return inOutPower(t, 5);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
    case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
      float c = s * 1.525f;
      float u = 2 * t;
      if (u < 1) return u * u * ((c + 1) * u - c) / 2;
      u -= 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic: return inElastic(t, amplitude, period);
    case Ease::OutElastic: return outElastic(t, amplitude, period);
    case Ease::InOutElastic: return inOutElastic(t, amplitude, period);
    case Ease::InBounce: return 1 - outBounce(1 - t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  // Reached by a number outside the enumeration, which plays as OutQuad.
  return outPower(t, 2);
}

}  // namespace

float evaluateEase(Ease ease, float t) { return evaluate(ease, t, kDefaultOvershoot, 1, 0); }

float evaluateEase(Ease ease, float t, float overshootOrAmplitude, float period) {
  return evaluate(ease, t, overshootOrAmplitude, overshootOrAmplitude, period);
}

}  // namespace engine
