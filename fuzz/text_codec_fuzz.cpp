// The net services' text codings: UnZipString (Base64, then gunzip), gunzip and inflate of reply
// bodies, character sets named by replies, UTF-8 clean-up; and the round trips that must hold.
#include <string>

#include "fuzz/fuzz_support.h"
#include "net/text_codec.h"
#include "net/web_download_handler.h"

namespace codec = orvel::codec;

namespace {

// Well-formed UTF-8 throughout.
bool wellFormed(std::string_view s) { return codec::utf8Clean(s) == s; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in = orvel::fuzz::text(data, size);
  const std::string bytes(in);

  if (auto text = orvel::WebDownloadHandler::UnZipString(bytes)) {
    if (!wellFormed(*text)) __builtin_trap();
  }
  std::string why;
  if (!codec::gunzip(in, &why, size_t{1} << 20) && why.empty()) __builtin_trap();
  why.clear();
  if (!codec::inflate(in, &why, size_t{1} << 20) && why.empty()) __builtin_trap();
  // The first byte picks a character set the replies may name; the rest is the body.
  static const char* const charsets[] = {"utf-8", "iso-8859-1", "us-ascii", "utf-16", "utf-16le", "utf-16be",
                                          "gbk",   "gb2312",     "big5",     "latin1", "windows-1252", "nope"};
  if (size > 0) {
    const char* charset = charsets[data[0] % (sizeof charsets / sizeof *charsets)];
    if (auto text = codec::toUtf8(in.substr(1), charset)) {
      if (!wellFormed(*text)) __builtin_trap();
    }
  }
  const std::string clean = codec::utf8Clean(in);
  if (!wellFormed(clean)) __builtin_trap();

  // Round trips: any bytes through Base64 and gzip, any text through ZipString.
  auto decoded = codec::base64Decode(codec::base64Encode(in));
  if (!decoded || *decoded != in) __builtin_trap();
  auto unpacked = codec::gunzip(codec::gzip(in));
  if (!unpacked || *unpacked != in) __builtin_trap();
  auto unzipped = orvel::WebDownloadHandler::UnZipString(orvel::WebDownloadHandler::ZipString(clean));
  if (!unzipped || *unzipped != clean) __builtin_trap();
  return 0;
}
