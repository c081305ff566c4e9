#pragma once
// Fonts: TrueType faces through FreeType, their glyph metrics, and a glyph atlas texture that
// text drawing samples. Sizes are pixels per em; metrics are in pixels at that size.
//
// Fonts load by name: a file in the content folder's "fonts/" (name or name.ttf), in
// $ORVEL_FONT_DIR, or among the DejaVu fonts ("DejaVuSans", "DejaVuSans-Bold", ...). "Arial"
// and the empty name are DejaVuSans. Loaded fonts are kept for the process.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/math/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct GlyphMetrics {
  float advance = 0;   // pen move after the glyph
  float bearingX = 0;  // left edge from the pen
  float bearingY = 0;  // top edge above the baseline
  int width = 0;       // bitmap size
  int height = 0;
  Rect uv;             // the bitmap in the atlas, in UV units (rows from the bottom)
  bool inAtlas = false;
};

class Font : public Object {
 public:
  ~Font() override;

  // Null, with the reason logged (and in `error`), when no such font can be read.
  static std::shared_ptr<Font> Load(std::string_view name, std::string* error = nullptr);
  static std::shared_ptr<Font> defaultFont();
  // Bold, italic or both of a DejaVu family name; the font itself when there is no such face.
  static std::shared_ptr<Font> styled(std::string_view name, bool bold, bool italic);

  // The glyph of a code point at a size; a missing glyph gives the face's fallback glyph.
  const GlyphMetrics& glyph(char32_t codepoint, int size);
  float advance(char32_t codepoint, int size) { return glyph(codepoint, size).advance; }
  // Sum of advances and kerning of one line (no line breaks), UTF-8.
  float textWidth(std::string_view utf8, int size);
  float kerning(char32_t left, char32_t right, int size);
  // Baseline to baseline; ascender above and descender (negative) below the baseline.
  float lineHeight(int size);
  float ascender(int size);
  float descender(int size);
  bool hasGlyph(char32_t codepoint) const;

  // RGBA, white with coverage in alpha.
  const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
  const std::string& path() const { return path_; }

 private:
  Font() = default;
  static std::shared_ptr<Font> findStyled(const std::string& base, bool bold, bool italic);
  void setSize(int size);
  bool place(int w, int h, int* x, int* y);

  void* face_ = nullptr;
  std::string path_;
  int currentSize_ = 0;
  std::map<std::pair<char32_t, int>, GlyphMetrics> glyphs_;
  std::shared_ptr<Texture2D> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  bool full_ = false;
};

// Code points of UTF-8 text; bad bytes read as U+FFFD.
std::u32string decodeUtf8(std::string_view text);
// The same into `out` (replacing what it held), reusing its capacity.
void decodeUtf8(std::string_view text, std::u32string& out);

}  // namespace engine
