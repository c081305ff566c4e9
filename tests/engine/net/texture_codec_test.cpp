// PNG and JPEG into textures, PNG out of them: pixels and their row order survive, and bytes
// that are no image give an error naming their source and no texture.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/render/texture_codec.h"
#include "tests/engine/net/net_test_support.h"

namespace engine::net_test {
namespace {

// Packs one pixel's four bytes as 0xRRGGBBAA, the form in which the tests write their expected
// colours. In a 4-wide texture, pixel (3, 2) starts at byte (2 * 4 + 3) * 4 = 44. The stride is
// four bytes for RGB24 textures too, so callers count on rawData() holding an alpha byte in both
// formats.
uint32_t pixelAt(const Texture2D& t, int x, int y) {
  const auto& d = t.rawData();
  const size_t o = (static_cast<size_t>(y) * t.width() + x) * 4;
  return (uint32_t{d[o]} << 24) | (uint32_t{d[o + 1]} << 16) | (uint32_t{d[o + 2]} << 8) | d[o + 3];
}

TEST(TextureCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
  // Width and height differ, so a codec that swaps them cannot pass.
  auto source = makeTexture(4, 3, patternPixel);
  std::string error;
  auto png = encodeToPNG(*source, &error);
  ASSERT_FALSE(png.empty()) << error;
  EXPECT_EQ(sniffImage(png), ImageFormat::Png);

  auto decoded = decodeImage(png, "pattern.png", &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width(), 4);
  EXPECT_EQ(decoded->height(), 3);
  EXPECT_EQ(decoded->format(), TextureFormat::RGBA32);
  EXPECT_TRUE(decoded->isReadable());
  EXPECT_EQ(decoded->name(), "pattern.png");
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(*decoded, x, y), patternPixel(x, y)) << x << "," << y;
  }
}

TEST(TextureCodec, PngFilesStoreTheTopRowFirst) {
  // Textures keep rows bottom first; an image file keeps them top first.
  auto png = encodeToPNG(*makeTexture(2, 2, [](int, int y) { return y == 1 ? 0xff000000u | 0xff : 0x0000ffffu; }));
  // Reads the file with libpng directly instead of decodeImage: if encoder and decoder both forgot
  // to flip the rows, a round trip through the two would still look right.
  png_image image;
  // libpng wants this struct zeroed and its version set before the first call, or it refuses to
  // read.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
  image.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_SIZE depends on image.format, so the format has to be set first. Two by two RGBA
  // pixels need 16 bytes, and the second row starts at byte 8.
  std::vector<uint8_t> rows(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr));
  EXPECT_EQ(rows[0], 0xff) << "first stored row is the texture's top row (y = 1): red";
  EXPECT_EQ(rows[2], 0x00);
  EXPECT_EQ(rows[8], 0x00) << "second stored row is y = 0: blue";
  EXPECT_EQ(rows[10], 0xff);
}

TEST(TextureCodec, OpaqueTexturesEncodeWithoutAlphaAndDecodeAsRgb24) {
  auto source = makeTexture(
      3, 2, [](int x, int y) { return (uint32_t(x * 80) << 24) | (uint32_t(y * 90) << 16) | 0xff; },
      TextureFormat::RGB24);
  auto png = encodeToPNG(*source);
  // Guards the index below. A PNG starts with 8 signature bytes, then 4 of chunk length, 4 of
  // chunk type, 4 of width, 4 of height and 1 of bit depth, which puts the colour type at byte 25.
  ASSERT_GT(png.size(), 26u);
  EXPECT_EQ(png[25], 2) << "PNG colour type 2: RGB, no alpha channel";
  auto decoded = decodeImage(png, "rgb.png");
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->format(), TextureFormat::RGB24);
  // The source pixel is red 2 * 80 = 160, green 90, blue 0, alpha 255. Alpha is compared too, so
  // the decoder must fill it with 255 although the file stores none.
  EXPECT_EQ(pixelAt(*decoded, 2, 1), pixelAt(*source, 2, 1));
}

TEST(TextureCodec, JpegDecodesUprightAsRgb24) {
  std::string error;
  auto texture = decodeImage(redOverBlueJpeg(), "photo.jpg", &error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(texture->width(), 16);
  EXPECT_EQ(texture->height(), 16);
  EXPECT_EQ(texture->format(), TextureFormat::RGB24);
  // Bottom rows (small y) hold the file's last rows: blue; the top is red. JPEG is lossy.
  Color bottom = texture->GetPixel(8, 2);
  Color top = texture->GetPixel(8, 13);
  EXPECT_GT(bottom.b, 0.9f);
  EXPECT_LT(bottom.r, 0.1f);
  EXPECT_GT(top.r, 0.9f);
  EXPECT_LT(top.b, 0.1f);
  // Exact, unlike the colours above: JPEG carries no alpha, so the value is filled in and not
  // decoded.
  EXPECT_FLOAT_EQ(top.a, 1.0f);
}

TEST(TextureCodec, BytesThatAreNoImageGiveAnErrorNamingThemAndNoTexture) {
  const std::string png = patternPng();
  const std::string jpeg = redOverBlueJpeg();
  // Busy enough that most of the file is picture data, not tables.
  const std::string noisy = encodeJpeg(64, 64, [](int x, int y) { return (x * 7919u + y * 104729u) * 2654435761u; });
  struct Case {
    const char* what;
    std::string bytes;
    const char* fragment;
  };
  // The cuts fall at different depths. A PNG's signature and header chunk take 33 bytes, so 40
  // bytes end inside the next chunk. A prefix of 8 PNG bytes or 3 JPEG bytes is enough to be
  // recognised, so those cases must fail in the decoder and not in the format check. The JPEG cut
  // at three quarters has valid tables and much of its picture, and must still give no texture.
  const Case cases[] = {
      {"empty", "", "not a PNG or JPEG image"},
      {"text", "<html>404</html>", "not a PNG or JPEG image"},
      {"PNG cut short", png.substr(0, 40), "PNG does not decode"},
      {"PNG signature then garbage", png.substr(0, 8) + std::string(64, 'x'), "PNG does not decode"},
      {"JPEG header only", jpeg.substr(0, 200), "JPEG does not decode"},
      {"JPEG cut in the middle", noisy.substr(0, noisy.size() * 3 / 4), "data ends early"},
      {"JPEG signature then garbage", jpeg.substr(0, 3) + std::string(64, '\x01'), "JPEG does not decode"},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that text from an earlier case cannot satisfy the checks of a
    // later one.
    std::string error;
    auto texture = decodeImage(c.bytes, "http://host/picture", &error);
    EXPECT_FALSE(texture) << c.what;
    EXPECT_NE(error.find("'http://host/picture'"), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
  }
}

TEST(TextureCodec, FilesDecodeAndMissingOnesAreNamed) {
  const auto dir = std::filesystem::temp_directory_path() / ("orvel_codec_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "picture.png";
  {
    // The block closes the stream, so every byte is on disk before loadImageFile reads the file.
    std::ofstream out(file, std::ios::binary);
    out << patternPng();
  }
  std::string error;
  auto texture = loadImageFile(file, &error);
  ASSERT_TRUE(texture) << error;
  EXPECT_EQ(pixelAt(*texture, 3, 2), patternPixel(3, 2));

  EXPECT_FALSE(loadImageFile(dir / "missing.png", &error));
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(TextureCodec, UnreadableTexturesHaveNoPngForm) {
  auto texture = makeTexture(2, 2, patternPixel);
  // After this call the pixels can no longer be read back, so encodeToPNG has to return nothing
  // and say why.
  texture->Apply(false, true);
  std::string error;
  EXPECT_TRUE(encodeToPNG(*texture, &error).empty());
  EXPECT_NE(error.find("not readable"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine::net_test
