#pragma once
// Easing curves: progress in [0, 1] mapped to eased progress. Every curve starts exactly at 0 and
// ends exactly at 1; Back and Elastic leave [0, 1] on the way.
#include <cstdint>

namespace engine {

// Stable values: scripts and content files store them as numbers.
enum class Ease : int32_t {
  Unset = 0,  // the default, OutQuad
  Linear = 1,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far Back curves swing past their ends (about 10%).
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased value of t; t is clamped to [0, 1].
float evaluateEase(Ease ease, float t);
// With explicit shape: overshootOrAmplitude is the Back overshoot or the Elastic amplitude
// (below 1 counts as 1); period is the Elastic period (0: 0.3, or 0.45 for InOutElastic).
float evaluateEase(Ease ease, float t, float overshootOrAmplitude, float period);

}  // namespace engine
