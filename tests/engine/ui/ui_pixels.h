#pragma once
// Reading a drawn UI frame back: a world step, then the screen's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"

namespace engine::ui_pixels {

// Steps `world` one frame and reads the screen back.
inline std::shared_ptr<Texture2D> frame(World& world) {
  world.step(1.0f / 60);
  auto t = Graphics::readPixels(nullptr);
  EXPECT_NE(t, nullptr);
  return t;
}

inline Color32 px(const Texture2D& t, int x, int y) { return Color32(t.GetPixel(x, y)); }

// The box of pixels whose `channel` (0 red, 1 green, 2 blue) passes `threshold`; empty when none.
inline Rect box(const Texture2D& t, int channel, int threshold = 128) {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  for (int y = 0; y < t.height(); ++y) {
    for (int x = 0; x < t.width(); ++x) {
      const Color32 c = px(t, x, y);
      const int v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      if (v > threshold) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }
  if (x1 < 0) return {};
  return Rect(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
              static_cast<float>(y1 - y0 + 1));
}

}  // namespace engine::ui_pixels
