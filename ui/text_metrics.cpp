#include "ui/text_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/ui/font.h"

namespace orvel::text {

using engine::FontStyle;

namespace {

// The face a label draws a style with.
engine::Font* fontOf(const engine::Text& label, FontStyle style) {
  const bool bold = style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
  const bool italic = style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
  auto base = label.font();
  // Fonts stay loaded for the process.
  auto font = engine::Font::styled(base ? base->name() : "", bold, italic);
  return font ? font.get() : nullptr;
}

bool startsWith(std::u32string_view s, size_t at, std::u32string_view what) {
  return s.size() >= at + what.size() && s.substr(at, what.size()) == what;
}

FontStyle withBold(FontStyle s, bool on) {
  int v = static_cast<int>(s);
  v = on ? (v | 1) : (v & ~1);
  return static_cast<FontStyle>(v);
}
FontStyle withItalic(FontStyle s, bool on) {
  int v = static_cast<int>(s);
  v = on ? (v | 2) : (v & ~2);
  return static_cast<FontStyle>(v);
}

}  // namespace

std::u32string decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t extra = 0;
    char32_t c = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 6) {
      extra = 1;
      c = b & 0x1F;
    } else if ((b >> 4) == 14) {
      extra = 2;
      c = b & 0x0F;
    } else if ((b >> 3) == 30) {
      extra = 3;
      c = b & 0x07;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = i + extra < n;
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

std::string encode(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

float advance(const engine::Text& label, char32_t c, int size, FontStyle style) {
  engine::Font* f = fontOf(label, style);
  return f && size > 0 ? f->advance(c, size) : 0;
}

float glyphHeight(const engine::Text& label, char32_t c, int size, FontStyle style) {
  engine::Font* f = fontOf(label, style);
  return f && size > 0 ? static_cast<float>(f->glyph(c, size).height) : 0;
}

float lineHeight(const engine::Text& label, int size) {
  engine::Font* f = fontOf(label, FontStyle::Normal);
  return f && size > 0 ? f->lineHeight(size) : 0;
}

int sizeOf(const engine::Text& label) { return label.fontSize() > 0 ? label.fontSize() : 14; }

float measure(const engine::Text& label, std::string_view s, bool withStyle) {
  const int size = sizeOf(label);
  const FontStyle style = withStyle ? label.fontStyle() : FontStyle::Normal;
  float w = 0;
  for (char32_t c : decode(s)) w += advance(label, c, size, style);
  return w;
}

std::vector<StyledChar> parseRich(const engine::Text& label, std::string_view s, bool richText) {
  const std::u32string text = decode(s);
  std::vector<StyledChar> out;
  out.reserve(text.size());
  std::vector<int> sizes{sizeOf(label)};
  int bold = 0, italic = 0;
  const FontStyle base = label.fontStyle();
  for (size_t i = 0; i < text.size(); ++i) {
    if (richText && text[i] == U'<') {
      const size_t close = text.find(U'>', i);
      if (close != std::u32string::npos) {
        const std::u32string_view tag(text.data() + i + 1, close - i - 1);
        bool known = true;
        if (tag == U"b") ++bold;
        else if (tag == U"/b") bold = bold > 0 ? bold - 1 : 0;
        else if (tag == U"i") ++italic;
        else if (tag == U"/i") italic = italic > 0 ? italic - 1 : 0;
        else if (tag == U"/color" || startsWith(tag, 0, U"color=") || tag == U"/material" ||
                 startsWith(tag, 0, U"material=")) {
        } else if (startsWith(tag, 0, U"size=")) {
          const std::string n = encode(tag.substr(5));
          char* end = nullptr;
          const long v = std::strtol(n.c_str(), &end, 10);
          if (end && *end == 0 && v > 0 && v < 10000) sizes.push_back(static_cast<int>(v));
          else known = false;
        } else if (tag == U"/size") {
          if (sizes.size() > 1) sizes.pop_back();
        } else {
          known = false;
        }
        if (known) {
          i = close;
          continue;
        }
      }
    }
    FontStyle st = base;
    if (bold) st = withBold(st, true);
    if (italic) st = withItalic(st, true);
    out.push_back({text[i], st, sizes.back()});
  }
  return out;
}

std::vector<Line> layout(const engine::Text& label, const std::vector<StyledChar>& chars, float width, bool wrap) {
  std::vector<Line> lines;
  Line cur;
  float w = 0;
  size_t lastBreak = std::string::npos;
  auto finish = [&](size_t end, float lineWidth) {
    cur.count = end - cur.first;
    cur.width = lineWidth;
    float lh = 0;
    for (size_t k = cur.first; k < end; ++k) lh = std::max(lh, lineHeight(label, chars[k].size));
    if (lh == 0) lh = lineHeight(label, chars.empty() ? sizeOf(label) : chars[std::min(cur.first, chars.size() - 1)].size);
    cur.height = lh;
    lines.push_back(cur);
  };
  float widthAtBreak = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    const StyledChar& ch = chars[i];
    if (ch.c == U'\n') {
      finish(i + 1, w);
      cur = Line{i + 1};
      w = 0;
      lastBreak = std::string::npos;
      continue;
    }
    const float a = advance(label, ch.c, ch.size, ch.style);
    if (wrap && w + a > width && i > cur.first) {
      if (lastBreak != std::string::npos && lastBreak > cur.first) {
        finish(lastBreak, widthAtBreak);
        cur = Line{lastBreak};
        w = 0;
        for (size_t k = lastBreak; k < i; ++k) w += advance(label, chars[k].c, chars[k].size, chars[k].style);
      } else {
        finish(i, w);
        cur = Line{i};
        w = 0;
      }
      lastBreak = std::string::npos;
    }
    w += a;
    if (ch.c == U' ') {
      lastBreak = i + 1;
      widthAtBreak = w;
    }
  }
  finish(chars.size(), w);
  return lines;
}

float preferredWidth(const engine::Text& label, std::string_view s) {
  const auto chars = parseRich(label, s, label.supportRichText());
  float best = 0;
  for (const Line& l : layout(label, chars, std::numeric_limits<float>::infinity(), false)) best = std::max(best, l.width);
  return best;
}

float preferredHeight(const engine::Text& label, std::string_view s, float width) {
  const auto chars = parseRich(label, s, label.supportRichText());
  float h = 0;
  for (const Line& l : layout(label, chars, width, true)) h += l.height;
  return h * label.lineSpacing();
}

size_t visibleCharacters(const engine::Text& label, std::string_view s, const engine::Vector2& size) {
  const auto chars = parseRich(label, s, label.supportRichText());
  const bool wrap = label.horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
  const auto lines = layout(label, chars, size.x, wrap);
  if (label.verticalOverflow() == engine::VerticalWrapMode::Overflow) return chars.size();
  // The lines that fit the height, at least one.
  const float step = lineHeight(label, sizeOf(label)) * label.lineSpacing();
  const size_t fit = step > 0 ? static_cast<size_t>(std::max(1.0f, std::floor((size.y + 0.5f) / step))) : lines.size();
  size_t visible = 0;
  for (size_t i = 0; i < lines.size() && i < fit; ++i) visible += lines[i].count;
  return visible;
}

std::vector<TextVertex> characterTriangles(const engine::Text& label, std::string_view s, float left, float top,
                                           float width) {
  const auto chars = parseRich(label, s, label.supportRichText());
  const bool wrap = label.horizontalOverflow() == engine::HorizontalWrapMode::Wrap;
  const auto lines = layout(label, chars, width, wrap);
  std::vector<TextVertex> out;
  out.reserve(chars.size() * 6);
  const engine::Color32 color = label.color();
  engine::Font* regular = fontOf(label, FontStyle::Normal);
  float baseline = top - (regular ? regular->ascender(sizeOf(label)) : 0);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    if (li > 0) baseline -= line.height * label.lineSpacing();
    float pen = left;
    for (size_t k = line.first; k < line.first + line.count; ++k) {
      const StyledChar& ch = chars[k];
      engine::Font* f = fontOf(label, ch.style);
      if (!f) continue;
      const engine::GlyphMetrics& g = f->glyph(ch.c, ch.size);
      const float x0 = pen + g.bearingX, x1 = x0 + static_cast<float>(g.width);
      const float y1 = baseline + g.bearingY, y0 = y1 - static_cast<float>(g.height);
      const engine::Vector3 ll{x0, y0, 0}, ul{x0, y1, 0}, ur{x1, y1, 0}, lr{x1, y0, 0};
      for (const engine::Vector3& p : {ll, ul, ur, ur, lr, ll}) out.push_back({p, color, {}});
      pen += g.advance;
    }
  }
  return out;
}

}  // namespace orvel::text
