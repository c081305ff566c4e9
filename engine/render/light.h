/*
 * Keeps a light's values in plain fields, where the setters for intensity, range and spot angle
 * clamp their input and the rest store it unchanged.
 */
#pragma once
// A light's settings; lighting itself comes with the drawing layer.
#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

// The numbers are repeated by hand where the enum is registered for scripts, so change both
// together.
enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Behaviour {
 public:
  LightType type() const { return type_; }
  void setType(LightType type) { type_ = type; }
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  float intensity() const { return intensity_; }
  void setIntensity(float v) { intensity_ = v < 0 ? 0 : v; }
  float range() const { return range_; }
  void setRange(float v) { range_ = v < 0 ? 0 : v; }
  float spotAngle() const { return spotAngle_; }
  // Keeps the angle within 1 to 179: 0 becomes 1 and 200 becomes 179.
  void setSpotAngle(float v) { spotAngle_ = v < 1 ? 1 : v > 179 ? 179 : v; }
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int mask) { cullingMask_ = mask; }

 private:
  LightType type_ = LightType::Point;
  Color color_ = Color::white();
  float intensity_ = 1;
  float range_ = 10;
  float spotAngle_ = 30;
  // -1 has all bits set, so the mask starts with no layer left out.
  int cullingMask_ = -1;
};

}  // namespace engine
