/*
 * Converts colours between gamma-encoded sRGB and linear light and between RGB and HSV, and
 * formats and compares them. Each conversion works on the values passed in and shares no state.
 */
#include "engine/math/color.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace engine {
namespace {

// The sRGB curve is linear near black and a power above the threshold; linearToSrgb is its
// inverse.
float srgbToLinear(float c) {
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linearToSrgb(float c) {
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

}  // namespace

// Alpha is coverage, not light, so it passes through unchanged.
Color Color::linear() const { return {srgbToLinear(r), srgbToLinear(g), srgbToLinear(b), a}; }

Color Color::gamma() const { return {linearToSrgb(r), linearToSrgb(g), linearToSrgb(b), a}; }

void Color::RGBToHSV(const Color& rgb, float& h, float& s, float& v) {
  float max = rgb.maxColorComponent();
  float min = std::fmin(rgb.r, std::fmin(rgb.g, rgb.b));
  float delta = max - min;
  v = max;
  // Black has no saturation; the test also avoids dividing by zero.
  s = max > 0.0f ? delta / max : 0.0f;
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  // Sixths of the hue circle: red at 0, green at 2, blue at 4.
  float sixths;
  if (max == rgb.r) {
    sixths = (rgb.g - rgb.b) / delta;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.5, which wraps to 5.5.
    if (sixths < 0.0f) sixths += 6.0f;
  } else if (max == rgb.g) {
    sixths = 2.0f + (rgb.b - rgb.r) / delta;
  } else {
    sixths = 4.0f + (rgb.r - rgb.g) / delta;
  }
  h = sixths / 6.0f;
  // Adding 6 to a tiny negative value can round to exactly 6, so a full turn is folded back to 0.
  if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
  if (s <= 0.0f) return {v, v, v, 1.0f};
  // Hue wraps both ways: 1.25 acts as 0.25 and -0.25 as 0.75.
  float sixths = (h - std::floor(h)) * 6.0f;
  if (!(sixths >= 0.0f && sixths < 6.0f)) sixths = 0.0f;  // also catches NaN and infinite hues
  int sector = static_cast<int>(sixths);
  float f = sixths - static_cast<float>(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  // For h = 1/12 with s and v at 1, sector is 0 and f is 0.5, so t is 0.5 and the result is (1,
  // 0.5, 0).
  float t = v * (1.0f - s * (1.0f - f));
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

std::string Color::toString() const {
  char buf[224];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
  return buf;
}

std::string Color32::toString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "RGBA(%d, %d, %d, %d)", r, g, b, a);
  return buf;
}

bool approximately(const Color& x, const Color& y, float eps) {
  return approximately(x.toVector4(), y.toVector4(), eps);
}

std::ostream& operator<<(std::ostream& os, const Color& c) { return os << c.toString(); }
std::ostream& operator<<(std::ostream& os, const Color32& c) { return os << c.toString(); }

}  // namespace engine
