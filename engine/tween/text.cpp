// Typing text in, one code point at a time, with rich text tags kept whole and well formed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

namespace {

// One code point or one tag, as a byte range of the text it was cut from rather than a copy. A
// Char has an empty name; a tag's name is a view, so it holds only while that text stays
// unchanged.
struct Token {
  enum Kind : uint8_t { Char, Open, Close, Void };
  uint32_t begin;
  uint32_t size;
  Kind kind;
  std::string_view name;  // tags: what closes them
};

// Bytes of the code point at i; a broken sequence gives the bytes that belong to it, at least one.
size_t codePointSize(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte tells the length: 0xC3 wants 2, 0xE2 wants 3, 0xF0 wants 4. A stray continuation
  // byte counts as 1. The loop below stops early at the end of the text or at a byte that does not
  // continue the sequence.
  const size_t want = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  size_t n = 1;
  while (n < want && i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isNameChar(char c) { return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

// Tags that stand alone and are never closed.
bool isVoidTag(std::string_view name) {
  for (std::string_view v : {"br", "sprite", "space", "page", "pos"}) {
    if (sameName(name, v)) return true;
  }
  return false;
}

// A tag starting at i ("<b>", "</b>", "<color=#ff0000>", "<#ff0000>", "<size=20>", ...), or false.
bool readTag(std::string_view s, size_t i, Token& tag) {
  size_t j = i + 1;
  const bool closing = j < s.size() && s[j] == '/';
  if (closing) ++j;
  std::string_view name;
  if (!closing && j < s.size() && s[j] == '#') {
    name = "color";  // <#rrggbb> is closed by </color>
  } else {
    const size_t nameBegin = j;
    if (j >= s.size() || !isAsciiLetter(s[j])) return false;
    while (j < s.size() && isNameChar(s[j])) ++j;
    if (j >= s.size() || (s[j] != '>' && s[j] != '=' && s[j] != ' ')) return false;
    name = s.substr(nameBegin, j - nameBegin);
  }
  const size_t end = s.find('>', j);
  // Another opening bracket before the closing one means this one is ordinary text; the inner one
  // gets its own try.
  if (end == std::string_view::npos || s.find('<', j) < end) return false;
  tag.begin = static_cast<uint32_t>(i);
  tag.size = static_cast<uint32_t>(end + 1 - i);
  tag.kind = closing ? Token::Close : isVoidTag(name) ? Token::Void : Token::Open;
  tag.name = name;
  return true;
}

// Tags become tokens but do not count towards characters: the word Hi inside a bold pair gives
// four tokens and characters = 2. With rich off, or when readTag refuses, the bracket is a
// character like the others.
void tokenize(std::string_view s, bool rich, std::vector<Token>& out, int& characters) {
  out.clear();
  characters = 0;
  size_t i = 0;
  while (i < s.size()) {
    Token t{};
    if (rich && s[i] == '<' && readTag(s, i, t)) {
      out.push_back(t);
      i += t.size;
      continue;
    }
    const size_t n = codePointSize(s, i);
    out.push_back(Token{static_cast<uint32_t>(i), static_cast<uint32_t>(n), Token::Char, {}});
    ++characters;
    i += n;
  }
}

std::string_view scrambleSet(ScrambleMode mode) {
  switch (mode) {
    case ScrambleMode::None: return {};
    case ScrambleMode::All: return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    case ScrambleMode::Uppercase: return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case ScrambleMode::Lowercase: return "abcdefghijklmnopqrstuvwxyz";
    case ScrambleMode::Numerals: return "0123456789";
  }
  return {};
}

// Rebuilds the whole visible string from the tokens for a given number of typed characters. Both
// texts are fixed once, by startup or by applyFrom; after that the count changes, and the random
// tail if there is one.
class TextTween final : public Tween {
 public:
  TextTween(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string end,
            float duration, bool rich, ScrambleMode mode, std::string chars)
      : Tween(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        given_(std::move(end)),
        rich_(rich) {
    if (mode != ScrambleMode::None) scrambleChars_ = chars.empty() ? std::string(scrambleSet(mode)) : std::move(chars);
    for (size_t i = 0; i < scrambleChars_.size();) {
      const size_t n = codePointSize(scrambleChars_, i);
      scramble_.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(n), Token::Char, {}});
      i += n;
    }
  }

 protected:
  void startup() override {
    // applyFrom has already fixed both texts and written the start text, so the getter no longer
    // gives the value to end on.
    if (fromApplied()) return;
    start_ = getter_();
    end_ = relative() ? start_ + given_ : given_;
    prepare();
  }

  bool applyFrom(bool isRelative) override {
    // Playing from a value: what is shown now becomes the end, and the start text is written at
    // once instead of at the first step.
    std::string current = getter_();
    start_ = isRelative ? current + given_ : given_;
    end_ = std::move(current);
    prepare();
    setter_(start_);
    return true;
  }

  void render(double loopPosition, int loop, bool) override {
    const float e = std::clamp(easedProgress(loopPosition, loop), 0.0f, 1.0f);
    // The small addend keeps a product such as 2.99999 from losing a character; with 10
    // characters, e = 0.25 types 2.
    const int n = std::clamp(static_cast<int>(std::floor(e * static_cast<float>(characters_) + 1e-4f)), 0,
                             characters_);
    // A scrambled tail changes on each render, so there the same count is still written again.
    if (n == shown_ && scramble_.empty()) return;
    shown_ = n;
    build(n);
    setter_(out_);
  }

 private:
  // After the texts are final: the string views in the tokens point into them.
  void prepare() {
    tokenize(end_, rich_, tokens_, characters_);
    int startCharacters = 0;
    tokenize(start_, rich_, startTokens_, startCharacters);
    out_.reserve(end_.size() * 3 + start_.size() + 4 * static_cast<size_t>(characters_) + 16);
    open_.reserve(tokens_.size());
    // No count equals -1, so the next render writes.
    shown_ = -1;
  }

  void build(int n) {
    out_.clear();
    open_.clear();
    int count = 0;
    const bool partial = n < characters_;
    for (const Token& t : tokens_) {
      // Past the cut only closings of open tags belong to the typed part.
      if (partial && count == n && t.kind != Token::Close) break;
      out_.append(end_, t.begin, t.size);
      if (t.kind == Token::Char) {
        ++count;
      } else if (t.kind == Token::Open) {
        open_.push_back(t.name);
      } else if (t.kind == Token::Close) {
        // Searched from the innermost, so a closing tag takes away the nearest opening of its name
        // even when tags cross. A closing without an opening is copied and removes nothing.
        for (size_t i = open_.size(); i-- > 0;) {
          if (sameName(open_[i], t.name)) {
            open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
        }
      }
    }
    if (!partial) return;
    // Innermost first. For Hi inside a bold pair, n = 1 stops the loop before the i and the bold
    // tag is closed here; with n = 0 the tag was not written at all.
    for (size_t i = open_.size(); i-- > 0;) {
      out_ += "</";
      out_ += open_[i];
      out_ += '>';
    }
    if (!scramble_.empty()) {
      for (int i = n; i < characters_; ++i) {
        const Token& c = scramble_[nextRandom() % scramble_.size()];
        out_.append(scrambleChars_, c.begin, c.size);
      }
      return;
    }
    // What is not overwritten yet of the start text, as plain characters.
    int skipped = 0;
    for (const Token& t : startTokens_) {
      if (t.kind != Token::Char) continue;
      // Start Hello and end Bye with n = 1 show Bello; what is left of a longer start goes when
      // the last character is typed.
      if (skipped++ < n) continue;
      out_.append(start_, t.begin, t.size);
    }
  }

  // A xorshift generator: a nonzero state never becomes zero. The fixed seed gives each tween the
  // same series.
  uint32_t nextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return random_;
  }

  std::function<std::string()> getter_;
  std::function<void(const std::string&)> setter_;
  std::string given_;
  bool rich_;
  std::string start_;
  std::string end_;
  std::vector<Token> tokens_;
  std::vector<Token> startTokens_;
  int characters_ = 0;
  int shown_ = -1;
  std::string out_;
  std::vector<std::string_view> open_;
  std::string scrambleChars_;
  std::vector<Token> scramble_;
  uint32_t random_ = 0x9E3779B9u;
};

}  // namespace

namespace Tweens {

std::shared_ptr<Tween> Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                            std::string endValue, float duration, bool richTextEnabled, ScrambleMode scrambleMode,
                            std::string scrambleChars) {
  // Tested before the moves below empty both functions.
  const bool usable = getter && setter;
  auto tween = makeTween<TextTween>(std::move(getter), std::move(setter), std::move(endValue), duration,
                                    richTextEnabled, scrambleMode, std::move(scrambleChars));
  if (!usable) {
    Log::error("Tweens.Text: a text tween needs both a getter and a setter");
    // The caller still gets a tween to chain calls on, but being killed it never reaches the empty
    // function.
    tween->Kill();
  }
  return tween;
}

}  // namespace Tweens

}  // namespace engine
