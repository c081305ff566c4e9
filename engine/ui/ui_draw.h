#pragma once
// Drawing the UI: every enabled root canvas, by sorting order, over the cameras' finished
// images, its graphics in tree order (later siblings over earlier ones). Overlay and camera
// canvases are drawn in screen pixels; world-space canvases are not drawn yet.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class Font;
class Text;

namespace UiDraw {

// Adds the UI pass to the world's render step (canvases do it when enabled).
void ensure();
// Draws every root canvas onto the screen now.
void drawCanvases();

// A text label's lines as drawn: each line's code points, width, and the pen start of its
// baseline in the rect's local space (pixels at `size`, before the rect's world scale).
struct TextLine {
  std::u32string text;
  float width = 0;
  Vector2 origin;
};
// Lays out `text` in a rect `width` × `height` (local units) by the label's alignment, wrap
// and overflow settings; rich-text tags are dropped when the label supports them.
std::vector<TextLine> layoutText(const Text& text, Font& font, int size, float left, float bottom, float width,
                                 float height);
// The same into buffers kept between layouts (text drawn every frame): the layout is the first
// `count` lines; the rest are spare lines whose buffers the next layout reuses.
struct TextLayout {
  std::vector<TextLine> lines;
  size_t count = 0;
  std::string content;  // working buffers
  std::u32string all, current, rest;
  void clear() { count = 0; }
};
void layoutText(const Text& text, Font& font, int size, float left, float bottom, float width, float height,
                TextLayout& out);
// The text without rich-text tags (<b>, <i>, <color=...>, <size=...> and their ends).
std::string stripRichText(const std::string& text);
// The same into `out` (replacing what it held).
void stripRichText(std::string_view text, std::string& out);

}  // namespace UiDraw
}  // namespace engine
