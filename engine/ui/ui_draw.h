#pragma once
// Drawing the UI: every enabled root canvas, by sorting order, over the cameras' finished
// images, its graphics in tree order (later siblings over earlier ones). Overlay and camera
// canvases are drawn in screen pixels; world-space canvases are not drawn yet.
//
// Masks: a `Mask` with a graphic writes that graphic's shape into the stencil (one bit per
// nesting level, up to 8; fragments of its sprite that are nearly transparent do not count, so a
// round sprite masks round), showing its colour only with showMaskGraphic. What lies below it
// draws only inside every mask above it; after its subtree its bit is cleared again, so later
// siblings and later masks are not clipped by it. A `RectMask2D` clips what lies below it to its
// rect with the scissor. Each draw takes the stencil test and colour channels its material's
// "_Stencil*" and "_ColorMask" values give (a `HoleImage`'s not-equal variant draws only outside
// its mask); a material that leaves the stencil alone is clipped by the masks above it.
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
