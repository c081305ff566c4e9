// ZipString / UnZipString: round trips of any text, stable output, data from other gzip
// writers, and input that is not Base64 of gzip data, which gives no text and one log line.
#include "net/text_codec.h"
#include "net/web_download_handler.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

class ZipStringTest : public NetTest {};

// Gives an empty string when n is zero or negative.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(ZipStringTest, RoundTripsAnyText) {
  // The text with a zero byte needs its length of 10, or it would end after "nul". The last one
  // has 12 bytes times 20000, so 240000 bytes.
  const std::string texts[] = {
      "",
      "hello",
      "\xe4\xbd\xa0\xe5\xa5\xbd\xef\xbc\x8c\xe4\xb8\x96\xe7\x95\x8c\xef\xbc\x81\xe7\xbd\x91\xe7\xbb"
      "\x9c",  // 你好，世界！网络
      "emoji \xf0\x9f\x98\x80 and tabs\t\r\n",
      std::string("nul\0inside", 10),
      repeat("\xe8\xa7\x92\xe8\x89\xb2 role ", 20000),  // larger than one 4096-byte block
  };
  for (const std::string& text : texts) {
    const std::string zipped = WebDownloadHandler::ZipString(text);
    // This is standard Base64 with "/" and "=", unlike cache keys, which have no "/".
    EXPECT_EQ(zipped.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    auto back = WebDownloadHandler::UnZipString(zipped);
    // The empty text must come back as an empty string, which is not the same as no result.
    ASSERT_TRUE(back) << text.size();
    EXPECT_EQ(*back, text);
  }
}

TEST_F(ZipStringTest, EqualTextGivesEqualGzipWithoutTimeOrName) {
  const std::string a = WebDownloadHandler::ZipString("https://cdn/icon.png");
  EXPECT_EQ(a, WebDownloadHandler::ZipString("https://cdn/icon.png"));
  auto bytes = codec::base64Decode(a);
  ASSERT_TRUE(bytes);
  // The fixed gzip header is 10 bytes long, so the bytes read below all exist.
  ASSERT_GT(bytes->size(), 10u);
  EXPECT_EQ(static_cast<uint8_t>((*bytes)[0]), 0x1f);
  EXPECT_EQ(static_cast<uint8_t>((*bytes)[1]), 0x8b);
  // Byte 3 holds the header flags. A name or comment would set a bit here and make the output
  // depend on more than the text.
  EXPECT_EQ((*bytes)[3], 0) << "no flags: no name, no comment";
  EXPECT_EQ(bytes->substr(4, 4), std::string(4, '\0')) << "no modification time";
}

TEST_F(ZipStringTest, ReadsOtherWritersAndConcatenatedMembers) {
  // Python's gzip module; the second holds two members, "ab" and "cd"; the third has line breaks.
  EXPECT_EQ(WebDownloadHandler::UnZipString("H4sIAAAAAAACA8tIzcnJBwCGphA2BQAAAA==").value_or("?"), "hello");
  // The second member starts right after the trailer of the first, and the reader must go on
  // there: "ab" and "cd" give "abcd".
  EXPECT_EQ(
      WebDownloadHandler::UnZipString("H4sIAAAAAAACA0tMAgBtSIOeAgAAAB+LCAAAAAAAAgNLTgEA2o/WRQIAAAA=").value_or("?"),
      "abcd");
  EXPECT_EQ(WebDownloadHandler::UnZipString("H4sIAAAAAAACA8tIzcnJ\r\nBwCGphA2BQAAAA==\n").value_or("?"), "hello");
}

TEST_F(ZipStringTest, TextThatIsNotBase64OfGzipGivesNothingAndOneLine) {
  // Half of this still begins with the gzip signature, so the cut case tests a truncated stream
  // and not foreign data.
  const std::string gz = codec::gzip(repeat("long enough to cut ", 50));
  struct Case {
    const char* what;
    std::string text;
    const char* fragment;
  };
  // Each text gets past the checks before the one it aims at: "ab==cdef" has 8 characters, so its
  // length is fine, and "a===" has 4 but more than the two "=" Base64 allows.
  const Case cases[] = {
      {"outside the alphabet", "@@@@", "outside the alphabet"},
      {"wrong length", "abc", "multiple of 4"},
      {"padding inside", "ab==cdef", "outside the alphabet"},
      {"too much padding", "a===", "padding"},
      {"Base64 of plain text", "aGVsbG8gd29ybGQ=", "not gzip data"},
      {"cut short", codec::base64Encode(gz.substr(0, gz.size() / 2)), "cut short"},
      {"garbage after the data", codec::base64Encode(gz + "xyz"), "unexpected bytes"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WebDownloadHandler::UnZipString(c.text)) << c.what;
    // Also marks the line as expected; otherwise the teardown would report it.
    EXPECT_EQ(take("UnZipString: "), 1) << c.what;
    EXPECT_EQ(count(engine::LogLevel::Error, c.fragment), 1) << c.what;
    // Each case starts from an empty log. Without this the second case would already count two
    // lines.
    log_.clear();
  }
}

TEST_F(ZipStringTest, BytesThatAreNotUtf8ComeBackReplaced) {
  auto back = WebDownloadHandler::UnZipString(codec::base64Encode(codec::gzip("ok\xff\xc0!")));
  ASSERT_TRUE(back);
  // Each of the two bad bytes becomes one U+FFFD, three bytes in UTF-8, so 5 bytes go in and 9
  // come out. The valid characters around them stay.
  EXPECT_EQ(*back, "ok\xef\xbf\xbd\xef\xbf\xbd!");
}

}  // namespace
}  // namespace orvel::net_test
