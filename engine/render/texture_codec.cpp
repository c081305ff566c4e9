/*
 * Turns PNG and JPEG bytes into textures, and textures back into PNG bytes. decodeImage picks a
 * decoder from the leading bytes, not from a file name, then names the result and calls Apply;
 * loadImageFile only adds reading the file. Both decoders read the header, check the size, then
 * allocate the texture and decode straight into its rawData(), bottom row first. Failure gives a
 * null texture, or an empty vector from encodeToPNG, with the reason written to the optional error
 * string.
 */
#include "engine/render/texture_codec.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

std::string inQuotes(std::string_view name) { return "'" + std::string(name) + "'"; }

bool checkSize(uint32_t width, uint32_t height, std::string_view name, std::string* error) {
  // These limits match Texture2D's own, so a size that passes never produces its empty 0x0
  // texture, whose buffer the decoders would write past.
  if (width >= 1 && height >= 1 && width <= static_cast<uint32_t>(Texture2D::kMaxSize) &&
      height <= static_cast<uint32_t>(Texture2D::kMaxSize)) {
    return true;
  }
  return fail(error, inQuotes(name) + ": the image is " + std::to_string(width) + "x" + std::to_string(height) +
                         "; textures are 1.." + std::to_string(Texture2D::kMaxSize) + " pixels a side");
}

std::shared_ptr<Texture2D> decodePng(std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    fail(error, inQuotes(name) + ": the PNG does not decode (" + image.message + ")");
    return nullptr;
  }
  if (!checkSize(image.width, image.height, name, error)) {
    png_image_free(&image);
    return nullptr;
  }
  // Must be read before the next line replaces the file's own format with the requested one.
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  // Set before the stride is computed, because PNG_IMAGE_ROW_STRIDE works from this format.
  image.format = PNG_FORMAT_RGBA;
  auto texture = std::make_shared<Texture2D>(static_cast<int>(image.width), static_cast<int>(image.height),
                                             alpha ? TextureFormat::RGBA32 : TextureFormat::RGB24);
  // A negative stride stores the rows bottom first, as textures keep them.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, texture->rawData().data(), stride, nullptr)) {
    fail(error, inQuotes(name) + ": the PNG does not decode (" + image.message + ")");
    png_image_free(&image);
    return nullptr;
  }
  png_image_free(&image);
  return texture;
}

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back.
struct JpegError {
  // Has to stay the first member: libjpeg hands back a pointer to it, and the handlers cast that
  // pointer to JpegError.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool cutShort;  // libjpeg only warns when the data ends early, and fills the rest with grey
};

void jpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  // Lands at setjmp in decodeJpegInto, whose frame must still be active; the 1 makes the test
  // there true.
  std::longjmp(err->jump, 1);
}

void jpegWarning(j_common_ptr info, int level) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  // Negative levels are warnings, the rest trace messages. Other warnings are dropped without
  // output, and decoding carries on.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) err->cutShort = true;
}

// A jump back lands here from inside libjpeg's C frames; no local of this frame has a destructor.
bool decodeJpegInto(jpeg_decompress_struct& info, JpegError& err, std::span<const uint8_t> bytes,
                    std::shared_ptr<Texture2D>& texture, std::string_view name, std::string* error) {
  // Set before the first libjpeg call, since that call can already fail. The texture and the error
  // string belong to decodeJpeg's frame, so a jump skips no destructor of theirs.
  if (setjmp(err.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    std::snprintf(err.message, sizeof err.message, "CMYK images are not supported");
    return false;
  }
  // Checked before anything of that size is allocated.
  if (!checkSize(info.image_width, info.image_height, name, error)) {
    err.message[0] = '\0';
    return false;
  }
  // jpeg_read_header sets a default output colour space and jpeg_start_decompress acts on it, so
  // the override belongs between them. This libjpeg-turbo space gives four bytes per pixel with
  // opaque alpha, as RGB24 textures store.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  texture = std::make_shared<Texture2D>(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                        TextureFormat::RGB24);
  uint8_t* pixels = texture->rawData().data();
  const size_t rowBytes = static_cast<size_t>(info.output_width) * 4;
  while (info.output_scanline < info.output_height) {
    // JPEG rows come top first; textures keep them bottom first.
    JSAMPROW row = pixels + (info.output_height - 1 - info.output_scanline) * rowBytes;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  // Tested once all reading is done, as the warning can come at any point in it. The texture is
  // already set by now, but decodeJpeg drops it on false.
  if (err.cutShort) {
    std::snprintf(err.message, sizeof err.message, "the data ends early");
    return false;
  }
  return true;
}

std::shared_ptr<Texture2D> decodeJpeg(std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegError err;
  std::memset(&err, 0, sizeof err);
  // Fills in the default handlers, so it must run before the two overrides below, and info.err
  // must be set before jpeg_create_decompress.
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = &jpegErrorExit;
  err.base.emit_message = &jpegWarning;
  std::shared_ptr<Texture2D> texture;
  std::string sizeError;
  const bool ok = decodeJpegInto(info, err, bytes, texture, name, &sizeError);
  // Reached on success, refusal and jump alike, so libjpeg's memory is released in one place.
  jpeg_destroy_decompress(&info);
  if (ok) return texture;
  if (!sizeError.empty()) {
    fail(error, sizeError);
  } else {
    fail(error, inQuotes(name) + ": the JPEG does not decode (" + err.message + ")");
  }
  return nullptr;
}

}  // namespace

ImageFormat sniffImage(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Length is tested first, so short input is Unknown rather than read past its end. A match only
  // selects the decoder, which may still fail.
  if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0) return ImageFormat::Png;
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageFormat::Jpeg;
  return ImageFormat::Unknown;
}

std::shared_ptr<Texture2D> decodeImage(std::span<const uint8_t> bytes, std::string_view name, std::string* error) {
  std::shared_ptr<Texture2D> texture;
  switch (sniffImage(bytes)) {
    case ImageFormat::Png:
      texture = decodePng(bytes, name, error);
      break;
    case ImageFormat::Jpeg:
      texture = decodeJpeg(bytes, name, error);
      break;
    case ImageFormat::Unknown:
      fail(error, inQuotes(name) + ": not a PNG or JPEG image" + (bytes.empty() ? " (no bytes)" : ""));
      return nullptr;
  }
  if (texture) {
    texture->setName(std::string(name));
    // Writing through rawData() changes neither dirty() nor updateCount(); Apply raises the count
    // from 0 to 1 so the drawing layer notices the pixels.
    texture->Apply(false, false);
  }
  return texture;
}

std::shared_ptr<Texture2D> decodeImage(std::string_view bytes, std::string_view name, std::string* error) {
  return decodeImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), name,
                     error);
}

std::shared_ptr<Texture2D> loadImageFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    fail(error, inQuotes(file.string()) + ": cannot be read");
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    fail(error, inQuotes(file.string()) + ": cannot be read");
    return nullptr;
  }
  return decodeImage(bytes, file.string(), error);
}

std::vector<uint8_t> encodeToPNG(const Texture2D& texture, std::string* error) {
  const std::string name = texture.name().empty() ? std::string("texture") : inQuotes(texture.name());
  if (texture.width() <= 0 || texture.height() <= 0) {
    fail(error, name + ": an empty texture has no PNG form");
    return {};
  }
  if (!texture.isReadable()) {
    fail(error, name + ": the texture is not readable");
    return {};
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(texture.width());
  image.height = static_cast<png_uint_32>(texture.height());
  image.format = PNG_FORMAT_RGBA;
  // Negative because the first row in memory is the bottom one, while PNG stores the top row
  // first.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  std::vector<uint8_t> rgb;
  const void* source = texture.rawData().data();
  png_int_32 rowStride = stride;
  if (texture.format() == TextureFormat::RGB24) {
    // Opaque textures are written without their alpha channel.
    const auto& pixels = texture.rawData();
    rgb.resize(pixels.size() / 4 * 3);
    for (size_t i = 0, o = 0; i < pixels.size(); i += 4, o += 3) {
      rgb[o] = pixels[i];
      rgb[o + 1] = pixels[i + 1];
      rgb[o + 2] = pixels[i + 2];
    }
    image.format = PNG_FORMAT_RGB;
    // Recomputed from the new format: for width 4 the stride goes from -16 to -12.
    rowStride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    source = rgb.data();
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call writes into a buffer
  // of that size and updates size to the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, source, rowStride, nullptr)) {
    fail(error, name + ": PNG encoding failed (" + image.message + ")");
    return {};
  }
  std::vector<uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, rowStride, nullptr)) {
    fail(error, name + ": PNG encoding failed (" + image.message + ")");
    return {};
  }
  out.resize(size);
  return out;
}

}  // namespace engine
