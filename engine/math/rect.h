#pragma once
// An axis-aligned 2D rectangle: x, y is its minimum corner (lower left, y up), then its size.
// UI rects, texture coordinates and camera viewports use it; scripts see it as engine.Rect.
#include <cstdio>
#include <string>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
  constexpr Rect(const Vector2& position, const Vector2& size) : Rect(position.x, position.y, size.x, size.y) {}

  static constexpr Rect zero() { return {}; }
  static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
    return {xmin, ymin, xmax - xmin, ymax - ymin};
  }

  constexpr float xMin() const { return x; }
  constexpr float yMin() const { return y; }
  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  // Moving one edge keeps the opposite one. Setting a value it already has changes nothing,
  // so that copying a rect member by member does not drift by rounding.
  constexpr void setXMin(float v) {
    if (v == x) return;
    float keep = xMax();
    x = v;
    width = keep - v;
  }
  constexpr void setYMin(float v) {
    if (v == y) return;
    float keep = yMax();
    y = v;
    height = keep - v;
  }
  constexpr void setXMax(float v) {
    if (v != xMax()) width = v - x;
  }
  constexpr void setYMax(float v) {
    if (v != yMax()) height = v - y;
  }

  constexpr Vector2 position() const { return {x, y}; }
  constexpr void setPosition(const Vector2& p) {
    x = p.x;
    y = p.y;
  }
  constexpr Vector2 size() const { return {width, height}; }
  constexpr void setSize(const Vector2& s) {
    width = s.x;
    height = s.y;
  }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr void setCenter(const Vector2& c) {
    if (c == center()) return;
    x = c.x - width * 0.5f;
    y = c.y - height * 0.5f;
  }
  constexpr Vector2 min() const { return {xMin(), yMin()}; }
  constexpr void setMin(const Vector2& v) {
    setXMin(v.x);
    setYMin(v.y);
  }
  constexpr Vector2 max() const { return {xMax(), yMax()}; }
  constexpr void setMax(const Vector2& v) {
    setXMax(v.x);
    setYMax(v.y);
  }

  // Min edges inclusive, max edges exclusive; rects of negative size count from their other corner.
  constexpr bool Contains(const Vector2& p) const {
    float x0 = width < 0 ? x + width : x, x1 = width < 0 ? x : x + width;
    float y0 = height < 0 ? y + height : y, y1 = height < 0 ? y : y + height;
    return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1;
  }
  constexpr bool Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
  }

  std::string toString() const {
    char buf[192];
    std::snprintf(buf, sizeof buf, "(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", x, y, width, height);
    return buf;
  }

  friend constexpr bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

}  // namespace engine
