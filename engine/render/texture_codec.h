#pragma once
// Image files to and from Texture2D: PNG and JPEG decoding (libpng, libjpeg), PNG encoding.
// Bytes that do not decode are an error naming where they came from; no texture is made then.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

enum class ImageFormat { Unknown, Png, Jpeg };

// By signature, not by name.
ImageFormat sniffImage(std::span<const uint8_t> bytes);

// A readable texture of the image's size: PNG with alpha (or a transparent colour) as RGBA32,
// other PNG and JPEG as RGB24. `name` names the source in errors and becomes the texture's name.
// Null, with `error` set, when the bytes are not a PNG or JPEG image that decodes.
std::shared_ptr<Texture2D> decodeImage(std::span<const uint8_t> bytes, std::string_view name,
                                       std::string* error = nullptr);
std::shared_ptr<Texture2D> decodeImage(std::string_view bytes, std::string_view name, std::string* error = nullptr);

// Reads and decodes a file; errors name the file.
std::shared_ptr<Texture2D> loadImageFile(const std::filesystem::path& file, std::string* error = nullptr);

// PNG bytes of the texture (RGB24 without alpha, everything else with it). Empty, with `error`
// set, when the texture is empty or not readable.
std::vector<uint8_t> encodeToPNG(const Texture2D& texture, std::string* error = nullptr);

}  // namespace engine
