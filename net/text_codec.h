#pragma once
// Byte and text codings of the net services: Base64, gzip, UTF-8 clean-up and other
// character sets. Failures give nullopt with the reason; nothing here throws for bad input.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orvel::codec {

// Standard alphabet with padding.
std::string base64Encode(std::string_view bytes);
// Whitespace is skipped; anything else outside the alphabet, or bad padding, is an error.
std::optional<std::string> base64Decode(std::string_view text, std::string* error = nullptr);

// One gzip member (RFC 1952). The header carries no time or name, so equal input gives equal output.
std::string gzip(std::string_view bytes);
// Every member of a gzip stream, read in blocks of 4096 bytes; at most `limit` bytes come out.
std::optional<std::string> gunzip(std::string_view bytes, std::string* error = nullptr,
                                  size_t limit = size_t{64} << 20);
// A "deflate" content coding: zlib-wrapped or raw.
std::optional<std::string> inflate(std::string_view bytes, std::string* error = nullptr,
                                   size_t limit = size_t{64} << 20);

// UTF-8 with every ill-formed sequence replaced by U+FFFD.
std::string utf8Clean(std::string_view bytes);
// Text in the named character set as UTF-8; nullopt when the set is unknown.
std::optional<std::string> toUtf8(std::string_view bytes, std::string_view charset, std::string* error = nullptr);

}  // namespace orvel::codec
