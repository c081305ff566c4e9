/*
 * Holds colours in two forms, float channels for arithmetic and bytes for compact storage, and
 * converts between them. The converting constructors are implicit in both directions, so toColor
 * and toColor32 merely return *this. Arithmetic lets float channels leave 0..1; clamping and
 * rounding happen only on the way to bytes. Each struct's conversion needs the other one complete,
 * so the Color side is declared first and defined below Color32.
 */
#pragma once
// RGBA colours: Color with float channels (nominally 0..1, not clamped) and Color32 with bytes.
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "engine/math/mathf.h"
#include "engine/math/vector.h"

namespace engine {

// Color uses this only as a reference parameter and a return type, so an incomplete type is enough
// until the definitions further down.
struct Color32;

struct Color {
  // The default is opaque black, whereas clear() has alpha 0.
  float r = 0, g = 0, b = 0, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  // Each byte / 255.
  constexpr Color(const Color32& c);
  constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // The engines' customary warm yellow, not (1, 1, 0).
  static constexpr Color yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  static constexpr Color cyan() { return {0, 1, 1, 1}; }
  static constexpr Color magenta() { return {1, 0, 1, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
  static constexpr Color grey() { return gray(); }
  static constexpr Color clear() { return {0, 0, 0, 0}; }

  constexpr Vector4 toVector4() const { return {r, g, b, a}; }
  constexpr Color32 toColor32() const;

  // Returns a reference, so c[3] = 0.5f writes alpha; an index outside 0..3 throws.
  float& operator[](int i) {
    switch (i) {
      case 0: return r;
      case 1: return g;
      case 2: return b;
      case 3: return a;
    }
    throw std::out_of_range("Color index out of range");
  }
  // Casting away const reuses the switch above; the channel is only read and returned by value, so
  // the object stays unchanged.
  float operator[](int i) const { return const_cast<Color&>(*this)[i]; }

  // Perceived brightness of r, g and b.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // Alpha takes no part. For (0.2, 0.7, 0.5), r > g fails and g > b holds, giving 0.7.
  constexpr float maxColorComponent() const { return r > g ? (r > b ? r : b) : (g > b ? g : b); }
  // sRGB-encoded to linear, and back; alpha is kept.
  Color linear() const;
  Color gamma() const;

  // Alpha is interpolated like the rest, and t outside 0..1 extrapolates: from 0.2 to 0.6 with t =
  // 1.5 gives 0.8.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }
  // Hue, saturation and value each in [0, 1] (hue 0 for greys); alpha is ignored.
  static void RGBToHSV(const Color& rgb, float& h, float& s, float& v);
  // Opaque; the hue wraps, so 1.25 is 0.25.
  static Color HSVToRGB(float h, float s, float v);

  // "RGBA(1.000, 0.000, 0.000, 1.000)".
  std::string toString() const;

  // Each channel reads only its own counterpart, so c += c doubles every channel correctly.
  constexpr Color& operator+=(const Color& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
  constexpr Color& operator-=(const Color& o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
  constexpr Color& operator*=(const Color& o) { r *= o.r; g *= o.g; b *= o.b; a *= o.a; return *this; }
  // Alpha is scaled too: halving an opaque colour leaves a = 0.5.
  constexpr Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
  constexpr Color& operator/=(float s) { r /= s; g /= s; b /= s; a /= s; return *this; }
};

struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
      : r(r_), g(g_), b(b_), a(a_) {}
  // Each channel clamped to [0, 1], times 255, rounded to nearest (NaN reads as 0).
  constexpr Color32(const Color& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}

  constexpr Color toColor() const { return *this; }
  std::string toString() const;

 private:
  // The negated test sends NaN to 0 along with zero and negatives, because comparisons with NaN
  // are false. The upper bound must be tested before the cast, since converting a float too large
  // for the byte is undefined. In between, adding 0.5 turns truncation into rounding: 0.5 gives
  // 127.5 + 0.5 = 128.
  static constexpr std::uint8_t toByte(float f) {
    return !(f > 0.0f) ? 0 : f >= 1.0f ? 255 : static_cast<std::uint8_t>(f * 255.0f + 0.5f);
  }
};

// The float divisor matters: integer division would give 0 for every byte below 255. Bytes survive
// a round trip: 128 becomes about 0.502, and toByte truncates 128.5 back to 128.
constexpr Color::Color(const Color32& c)
    : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
constexpr Color32 Color::toColor32() const { return *this; }

// Component-wise.
constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// A Color32 operand converts implicitly, so scaling one yields an unclamped Color.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
// Exact comparison, so a NaN channel makes a colour unequal even to itself.
constexpr bool operator==(const Color& x, const Color& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// Comparing a Color with a Color32 is ambiguous, as each converts to the other; convert one side
// explicitly.
constexpr bool operator==(const Color32& x, const Color32& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }

// Each channel within eps of the other's.
bool approximately(const Color& x, const Color& y, float eps = 1e-4f);

std::ostream& operator<<(std::ostream& os, const Color& c);
// "RGBA(255, 0, 0, 255)".
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace engine
