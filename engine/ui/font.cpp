#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kAtlasSize = 1024;

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) Log::error("Font: FreeType does not start");
    return l;
  }();
  return lib;
}

std::map<std::string, std::shared_ptr<Font>, std::less<>>& loaded() {
  static auto* m = new std::map<std::string, std::shared_ptr<Font>, std::less<>>;
  return *m;
}

std::vector<std::filesystem::path> candidates(std::string_view name) {
  namespace fs = std::filesystem;
  std::string n(name.empty() || name == "Arial" ? "DejaVuSans" : name);
  std::vector<fs::path> dirs;
  dirs.push_back(content::Resources::root() / "fonts");
  if (const char* env = std::getenv("ORVEL_FONT_DIR"); env && *env) dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  std::vector<fs::path> out;
  // Names stay inside the font folders.
  if (fs::path(n).is_absolute() || n.find("..") != std::string::npos) return out;
  for (const auto& d : dirs) {
    out.push_back(d / n);
    out.push_back(d / (n + ".ttf"));
  }
  return out;
}

// A family name and a style (1 bold, 2 italic), looked up without building a string.
using StyleKey = std::pair<std::string, int>;
using StyleKeyView = std::pair<std::string_view, int>;
struct StyleKeyLess {
  using is_transparent = void;
  static StyleKeyView view(const StyleKey& k) { return {k.first, k.second}; }
  static StyleKeyView view(const StyleKeyView& k) { return k; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return view(a) < view(b);
  }
};

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  decodeUtf8(s, out);
  return out;
}

void decodeUtf8(std::string_view s, std::u32string& out) {
  out.clear();
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 6) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c >> 4) == 14) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c >> 3) == 30) {
      extra = 3;
      cp = c & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
}

Font::~Font() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

std::shared_ptr<Font> Font::Load(std::string_view name, std::string* error) {
  auto& all = loaded();
  if (auto it = all.find(name); it != all.end()) return it->second;
  FT_Library lib = library();
  for (const auto& path : candidates(name)) {
    std::error_code ec;
    if (!lib || !std::filesystem::is_regular_file(path, ec)) continue;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) continue;
    std::shared_ptr<Font> font(new Font);
    font->face_ = face;
    font->path_ = path.string();
    font->setName(std::string(name.empty() ? "DejaVuSans" : name));
    font->atlas_ = std::make_shared<Texture2D>(kAtlasSize, kAtlasSize, TextureFormat::RGBA32, false);
    font->atlas_->setName("Font Atlas " + font->name());
    all.emplace(std::string(name), font);
    return font;
  }
  std::string message = "Font: no font named '" + std::string(name) + "' (looked in fonts/, $ORVEL_FONT_DIR and " +
                        "/usr/share/fonts/truetype/dejavu)";
  Log::error(message);
  if (error) *error = message;
  return nullptr;
}

std::shared_ptr<Font> Font::defaultFont() { return Load("DejaVuSans"); }

std::shared_ptr<Font> Font::styled(std::string_view name, bool bold, bool italic) {
  std::string_view baseName = name.empty() || name == "Arial" ? std::string_view("DejaVuSans") : name;
  if (!bold && !italic) return Load(baseName);
  // Looking for a style's face builds paths and asks the disk: the face found is kept, as
  // loaded fonts are (text draws ask for it every frame).
  static auto* found = new std::map<StyleKey, std::shared_ptr<Font>, StyleKeyLess>;
  const int style = (bold ? 1 : 0) | (italic ? 2 : 0);
  if (auto it = found->find(StyleKeyView(baseName, style)); it != found->end()) return it->second;
  std::shared_ptr<Font> font = findStyled(std::string(baseName), bold, italic);
  if (font) found->emplace(StyleKey(std::string(baseName), style), font);
  return font;
}

std::shared_ptr<Font> Font::findStyled(const std::string& base, bool bold, bool italic) {
  bool serif = base.find("Serif") != std::string::npos;
  std::string suffix = bold && italic ? (serif ? "-BoldItalic" : "-BoldOblique")
                       : bold         ? "-Bold"
                                      : (serif ? "-Italic" : "-Oblique");
  std::string variant = base + suffix;
  for (const auto& path : candidates(variant)) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) return Load(variant);
  }
  return Load(base);
}

void Font::setSize(int size) {
  if (size == currentSize_) return;
  FT_Set_Pixel_Sizes(static_cast<FT_Face>(face_), 0, static_cast<FT_UInt>(size < 1 ? 1 : size));
  currentSize_ = size;
}

bool Font::place(int w, int h, int* x, int* y) {
  if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
  if (shelfX_ + w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + h + 1 > kAtlasSize) return false;
  *x = shelfX_;
  *y = shelfY_;
  shelfX_ += w + 1;
  if (h > shelfH_) shelfH_ = h;
  return true;
}

bool Font::hasGlyph(char32_t cp) const { return FT_Get_Char_Index(static_cast<FT_Face>(face_), cp) != 0; }

const GlyphMetrics& Font::glyph(char32_t cp, int size) {
  auto key = std::make_pair(cp, size);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphMetrics g;
  FT_Face face = static_cast<FT_Face>(face_);
  setSize(size);
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER) == 0) {
    FT_GlyphSlot slot = face->glyph;
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    g.bearingX = static_cast<float>(slot->bitmap_left);
    g.bearingY = static_cast<float>(slot->bitmap_top);
    g.width = static_cast<int>(slot->bitmap.width);
    g.height = static_cast<int>(slot->bitmap.rows);
    int x = 0, y = 0;
    if (g.width > 0 && g.height > 0) {
      if (place(g.width, g.height, &x, &y)) {
        auto& pixels = atlas_->rawData();
        for (int row = 0; row < g.height; ++row) {
          // Bitmap rows come top first; the atlas keeps rows from the bottom, so the glyph's
          // top row goes highest.
          int ay = y + g.height - 1 - row;
          for (int col = 0; col < g.width; ++col) {
            uint8_t a = slot->bitmap.buffer[row * slot->bitmap.pitch + col];
            size_t o = (static_cast<size_t>(ay) * kAtlasSize + static_cast<size_t>(x + col)) * 4;
            pixels[o] = pixels[o + 1] = pixels[o + 2] = 255;
            pixels[o + 3] = a;
          }
        }
        atlas_->Apply(false);
        g.uv = Rect(static_cast<float>(x) / kAtlasSize, static_cast<float>(y) / kAtlasSize,
                    static_cast<float>(g.width) / kAtlasSize, static_cast<float>(g.height) / kAtlasSize);
        g.inAtlas = true;
      } else if (!full_) {
        full_ = true;
        Log::warning("Font '" + name() + "': the glyph atlas is full; further glyphs are not drawn");
      }
    }
  }
  return glyphs_.emplace(key, g).first->second;
}

float Font::kerning(char32_t left, char32_t right, int size) {
  FT_Face face = static_cast<FT_Face>(face_);
  if (!FT_HAS_KERNING(face)) return 0;
  setSize(size);
  FT_Vector k{};
  FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &k);
  return static_cast<float>(k.x) / 64.0f;
}

float Font::textWidth(std::string_view utf8, int size) {
  float w = 0;
  char32_t prev = 0;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (prev) w += kerning(prev, cp, size);
    w += glyph(cp, size).advance;
    prev = cp;
  }
  return w;
}

float Font::lineHeight(int size) {
  setSize(size);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.height) / 64.0f;
}

float Font::ascender(int size) {
  setSize(size);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.ascender) / 64.0f;
}

float Font::descender(int size) {
  setSize(size);
  return static_cast<float>(static_cast<FT_Face>(face_)->size->metrics.descender) / 64.0f;
}

}  // namespace engine
