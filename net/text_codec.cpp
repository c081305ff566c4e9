/*
 * Converts between bytes and text: Base64 both ways, gzip packing, gzip and deflate unpacking, and
 * character sets to UTF-8. The decoders that can fail return nullopt and put the reason in the
 * caller's error string, while bad characters in text become replacement characters instead. Both
 * unpackers share one zlib loop with a size limit. Calls share no changing state, since each sets
 * up its own zlib stream or iconv descriptor.
 */
#include "net/text_codec.h"

#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace orvel::codec {

namespace {

// The index is the 6-bit value; sextet is the inverse and must agree with it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t kBlock = 4096;

// A null error pointer is allowed and drops the reason.
bool fail(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// '=' gives -1 too, so padding in the middle of the data is refused as outside the alphabet.
int sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

// Runs inflate over all of `bytes` with the given window bits; concatenated gzip members are
// read one after the other.
std::optional<std::string> inflateWith(std::string_view bytes, int windowBits, bool members, const char* what,
                                       std::string* error, size_t limit) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) {
    fail(error, "the decompressor could not start");
    return std::nullopt;
  }
  // Frees zlib's state on each return path below.
  std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, &inflateEnd);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  unsigned char block[kBlock];
  while (true) {
    zs.next_out = block;
    zs.avail_out = kBlock;
    int rc = ::inflate(&zs, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(block), kBlock - zs.avail_out);
    // Checked after each block, so output passes the limit by at most one block before it is
    // refused. The total covers all gzip members together.
    if (out.size() > limit) {
      fail(error, std::string("the ") + what + " data unpacks to more than " + std::to_string(limit) + " bytes");
      return std::nullopt;
    }
    if (rc == Z_STREAM_END) {
      if (zs.avail_in == 0) return out;
      const auto* next = zs.next_in;
      if (members && zs.avail_in >= 2 && next[0] == 0x1f && next[1] == 0x8b) {
        // Resets the decoder but keeps the input position, so the next member's output is appended
        // to the same string.
        inflateReset(&zs);
        continue;
      }
      fail(error, std::string("unexpected bytes after the ") + what + " data");
      return std::nullopt;
    }
    if (rc == Z_OK) continue;
    // No progress and no input left: the data ended before its end marker. With input left, the
    // same code falls through to the corrupt-data error.
    if (rc == Z_BUF_ERROR && zs.avail_in == 0) {
      fail(error, std::string("the ") + what + " data is cut short");
      return std::nullopt;
    }
    fail(error, std::string("not ") + what + " data (" + (zs.msg ? zs.msg : "corrupt") + ")");
    return std::nullopt;
  }
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of three: 5 bytes reserve 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Three bytes become four 6-bit indexes: "Man" is 0x4D616E, which splits into 19, 22, 5, 46
    // and gives "TWFu".
    uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                 static_cast<uint8_t>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // Missing bytes count as zero bits and '=' fills the group: "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  const size_t rest = bytes.size() - i;
  if (rest == 1) {
    uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text, std::string* error) {
  std::string chars;
  chars.reserve(text.size());
  for (char c : text) {
    // Line breaks are dropped before the checks, so the length and positions in error texts count
    // the remaining characters.
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    chars += c;
  }
  if (chars.size() % 4 != 0) {
    fail(error, "not Base64: the length (" + std::to_string(chars.size()) + " characters) is not a multiple of 4");
    return std::nullopt;
  }
  // Counts up to three, one more than is valid, so that "====" is seen as too much padding.
  size_t padding = 0;
  while (padding < chars.size() && padding < 3 && chars[chars.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) {
    fail(error, "not Base64: too much padding");
    return std::nullopt;
  }
  std::string out;
  out.reserve(chars.size() / 4 * 3);
  const size_t data = chars.size() - padding;
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < data; ++i) {
    int v = sextet(chars[i]);
    if (v < 0) {
      const unsigned char c = static_cast<unsigned char>(chars[i]);
      fail(error,
           "not Base64: " + (std::isprint(c) ? "'" + std::string(1, chars[i]) + "'" : "byte " + std::to_string(c)) +
               " at position " + std::to_string(i) + " is outside the alphabet");
      return std::nullopt;
    }
    // At most 12 bits are pending at once, so older bits shifted out of the top do not matter. For
    // "TQ==" the values 19 and 16 make 1232; shifted right by 4 that is 77, 'M', and the last 4
    // bits are dropped.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xff);
    }
  }
  return out;
}

std::string gzip(std::string_view bytes) {
  z_stream zs{};
  // 15 window bits + 16: a gzip wrapper.
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  gz_header header{};
  header.os = 255;  // unknown: the same bytes on every platform
  // zlib keeps the pointer, so header must live until deflate has written it. The call belongs
  // after deflateInit2 and before the first deflate.
  deflateSetHeader(&zs, &header);
  std::string out;
  // Room for the whole result, because the single Z_FINISH call below has to complete in one pass.
  // The surplus is cut off by total_out.
  out.resize(deflateBound(&zs, static_cast<uLong>(bytes.size())) + 32);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  zs.avail_in = static_cast<uInt>(bytes.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::optional<std::string> gunzip(std::string_view bytes, std::string* error, size_t limit) {
  // Empty input is empty output; zlib would report it as cut short.
  if (bytes.empty()) return std::string();
  return inflateWith(bytes, 15 + 16, true, "gzip", error, limit);
}

std::optional<std::string> inflate(std::string_view bytes, std::string* error, size_t limit) {
  if (bytes.empty()) return std::string();
  // Servers send "deflate" both zlib-wrapped (as the name says) and raw.
  const bool zlibWrapped = bytes.size() >= 2 && (static_cast<uint8_t>(bytes[0]) & 0x0f) == 8 &&
                           ((static_cast<uint8_t>(bytes[0]) << 8) | static_cast<uint8_t>(bytes[1])) % 31 == 0;
  // Negative window bits mean raw deflate. The bytes 0x78 0x9C pass the header test: the low four
  // bits are 8, and 0x789C is 30876, which is 31 * 996.
  return inflateWith(bytes, zlibWrapped ? 15 : -15, false, "deflate", error, limit);
}

std::string utf8Clean(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const auto b = static_cast<uint8_t>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    size_t len = 0;
    // The narrowed ranges below also refuse overlong forms: after 0xE0 the second byte starts at
    // 0xA0, after 0xF0 at 0x90.
    uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b == 0xE0) {
      len = 3, lo = 0xA0;
    } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
      len = 3;
    } else if (b == 0xED) {
      len = 3, hi = 0x9F;  // no surrogates
    } else if (b == 0xF0) {
      len = 4, lo = 0x90;
    } else if (b >= 0xF1 && b <= 0xF3) {
      len = 4;
    } else if (b == 0xF4) {
      len = 4, hi = 0x8F;  // nothing above U+10FFFF
    }
    // Not a valid first byte: a stray continuation byte, 0xC0, 0xC1, or 0xF5 and above. Each gets
    // its own replacement.
    if (len == 0) {
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t k = 1;
    while (k < len && j < n) {
      const auto c = static_cast<uint8_t>(s[j]);
      const uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
      if (c < l || c > h) break;
      ++j;
      ++k;
    }
    if (k == len) {
      out.append(s.substr(i, len));
    } else {
      out += kReplacement;  // one for the whole broken prefix
    }
    // Resumes at the byte that broke the sequence, so it is examined afresh: E2 82 41 gives one
    // replacement and then "A". j is at least i + 1, so the loop advances.
    i = j;
  }
  return out;
}

std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset, std::string* error) {
  while (!charset.empty() && (std::isspace(static_cast<unsigned char>(charset.front())) || charset.front() == '"')) {
    charset.remove_prefix(1);
  }
  while (!charset.empty() && (std::isspace(static_cast<unsigned char>(charset.back())) || charset.back() == '"')) {
    charset.remove_suffix(1);
  }
  // Skips iconv, so broken UTF-8 follows the same replacement rules as a body without a named
  // encoding.
  if (equalsNoCase(charset, "utf-8") || equalsNoCase(charset, "utf8")) return utf8Clean(bytes);
  const std::string name(charset);
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    fail(error, "unknown text encoding '" + name + "'");
    return std::nullopt;
  }
  std::string out;
  char buffer[kBlock];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = buffer;
    size_t outLeft = sizeof buffer;
    size_t rc = iconv(cd, &in, &inLeft, &o, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (rc != static_cast<size_t>(-1)) continue;
    // The buffer was full. Its contents are already appended and iconv has moved in and inLeft, so
    // the next round goes on from there.
    if (errno == E2BIG) continue;
    out += kReplacement;
    // iconv stops at the bad sequence without consuming it; stepping over one byte keeps the loop
    // from stalling there.
    if (errno == EILSEQ) {
      ++in;
      --inLeft;
      continue;
    }
    break;  // EINVAL: the text ends inside a character
  }
  char* o = buffer;
  size_t outLeft = sizeof buffer;
  // Null input makes iconv write out anything it still holds for a stateful encoding; without this
  // the end of the text could be lost.
  iconv(cd, nullptr, nullptr, &o, &outLeft);
  out.append(buffer, sizeof buffer - outLeft);
  iconv_close(cd);
  return out;
}

}  // namespace orvel::codec
