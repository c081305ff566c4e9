// PNG and JPEG decoding (downloads, cached textures, content files); what decodes encodes again.
#include <span>
#include <string>

#include "engine/render/texture_codec.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto texture = engine::decodeImage(std::span<const uint8_t>(data, size), "fuzz", &error);
  if (!texture) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // The cache writes what it downloaded back as PNG, which must decode to the same size.
  if (texture->width() * texture->height() <= 1 << 20) {
    auto png = engine::encodeToPNG(*texture);
    auto again = engine::decodeImage(std::span<const uint8_t>(png.data(), png.size()), "again");
    if (!again || again->width() != texture->width() || again->height() != texture->height()) __builtin_trap();
  }
  return 0;
}
