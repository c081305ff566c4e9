#pragma once
// The measurements the text widgets need, from the glyph metrics of a label's font (engine
// Font, FreeType) at its size and style: widths, preferred sizes with rich-text markup, wrapped
// lines and visible characters. A style takes the font family's bold, italic or bold-italic
// face, as the label is drawn.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/graphic.h"

namespace orvel::text {

// Code points of UTF-8 text (bad bytes read as U+FFFD) and back.
std::u32string decode(std::string_view utf8);
std::string encode(std::u32string_view text);

// The advance of a code point in the label's font at a size and style; 0 when the font
// cannot be read.
float advance(const engine::Text& label, char32_t c, int size, engine::FontStyle style = engine::FontStyle::Normal);
// The height of the glyph's bitmap at a size.
float glyphHeight(const engine::Text& label, char32_t c, int size,
                  engine::FontStyle style = engine::FontStyle::Normal);
// Baseline to baseline in the label's font at a size.
float lineHeight(const engine::Text& label, int size);

// The label's font size, at least 1 (a size of 0 means the default, 14).
int sizeOf(const engine::Text& label);

// Sum of the advances of every code point of `text` at the label's size; with its style when
// `withStyle`.
float measure(const engine::Text& label, std::string_view text, bool withStyle);

// Text with rich-text markup: <b>, <i>, <size=N>, <color=...> and their ends. Unknown tags are
// text.
struct StyledChar {
  char32_t c;
  engine::FontStyle style;
  int size;
};
std::vector<StyledChar> parseRich(const engine::Text& label, std::string_view text, bool richText);

// One laid-out line: the index of its first character, its character count and its width.
struct Line {
  size_t first = 0;
  size_t count = 0;
  float width = 0;
  float height = 0;
};
// Breaks the characters into lines at `width` (forever wide when `wrap` is false): at line
// breaks, at spaces before a word that does not fit, and inside a word longer than a line.
// A no-break space does not break.
std::vector<Line> layout(const engine::Text& label, const std::vector<StyledChar>& chars, float width, bool wrap);

// The preferred size of the label showing `text` (rich markup honoured when the label supports
// it): the widest line without wrapping, and the height of the lines wrapped at `width`.
float preferredWidth(const engine::Text& label, std::string_view text);
float preferredHeight(const engine::Text& label, std::string_view text, float width);
// How many characters of `text` the label shows in a rect of `size` with its wrap and overflow
// settings (a truncating label shows at least its first line, as it is drawn).
size_t visibleCharacters(const engine::Text& label, std::string_view text, const engine::Vector2& size);

// The label's character quads as a triangle list, six vertices per character in text order
// (positions in the rect's local space, the first line's pen at (left, top − ascender)).
struct TextVertex {
  engine::Vector3 position;
  engine::Color32 color;
  engine::Vector2 uv0;
};
std::vector<TextVertex> characterTriangles(const engine::Text& label, std::string_view text, float left, float top,
                                           float width);

}  // namespace orvel::text
