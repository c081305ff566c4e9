#pragma once
// Glyph metrics of UI text labels: advances, glyph heights and line heights of the label's
// font at its size (and style), read through FreeType, and the measurements the text widgets
// need (widths, preferred sizes with rich-text markup, wrapped lines, visible characters).
//
// A label draws with the DejaVu Sans family: the bold, italic and bold-italic styles take the
// family's bold, oblique and bold-oblique faces. Fonts are read from the content folder's
// fonts/, from $ORVEL_FONT_DIR, or from the system's DejaVu folder.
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

// The advance of a code point at a size and style; 0 when no font can be read (logged once).
float advance(char32_t c, int size, engine::FontStyle style = engine::FontStyle::Normal);
// The height of the glyph's outline box at a size.
float glyphHeight(char32_t c, int size, engine::FontStyle style = engine::FontStyle::Normal);
// Baseline to baseline at a size.
float lineHeight(int size);
// Whether the fonts can be read at all.
bool available();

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
std::vector<Line> layout(const std::vector<StyledChar>& chars, float width, bool wrap);

// The preferred size of the label showing `text` (rich markup honoured when the label supports
// it): the widest line without wrapping, and the height of the lines wrapped at `width`.
float preferredWidth(const engine::Text& label, std::string_view text);
float preferredHeight(const engine::Text& label, std::string_view text, float width);
// How many characters of `text` the label shows in a rect of `size` with its wrap and overflow
// settings.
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
