// PNG and JPEG decoding (downloads, cached textures, content files); what decodes encodes again.
#include <cstdint>
#include <span>
#include <utility>
#include <string>

#include "engine/render/texture_codec.h"
#include "fuzz/fuzz_support.h"

namespace {

uint32_t be16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t be32(const uint8_t* p) { return (be16(p) << 16) | be16(p + 2); }

// The size the image's header declares, when it can be read cheaply (0 x 0 otherwise).
std::pair<uint32_t, uint32_t> declaredSize(const uint8_t* data, size_t size) {
  if (size >= 24 && data[0] == 0x89 && data[1] == 'P') return {be32(data + 16), be32(data + 20)};
  for (size_t i = 2; i + 9 < size; ++i) {
    if (data[i] == 0xff && data[i + 1] >= 0xc0 && data[i + 1] <= 0xc3) return {be16(data + i + 7), be16(data + i + 5)};
  }
  return {0, 0};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pictures up to the texture limit (16384 a side) decode, but one of that size takes seconds
  // and a gigabyte; the fuzzer spends its time on the smaller ones, which reach the same code.
  const auto [w, h] = declaredSize(data, size);
  if (uint64_t{w} * h > (uint64_t{1} << 22)) return 0;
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
