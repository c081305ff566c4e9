#pragma once
// Textures: size, sampling state and, for Texture2D, RGBA8 pixels kept on the CPU side and
// uploaded to a GL texture when drawn after they changed (Apply bumps updateCount()).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

namespace engine {

enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };
// What the pixels mean; storage is RGBA8 for every format.
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4 };

class Texture : public Object {
 public:
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  // One texel in UV units (0 for an empty texture).
  Vector2 texelSize() const;

  FilterMode filterMode() const { return filterMode_; }
  void setFilterMode(FilterMode mode) { filterMode_ = mode; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void setWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }
  int anisoLevel() const { return anisoLevel_; }
  void setAnisoLevel(int level);

  // The GL texture to sample, brought up to date first; 0 without GL or pixels.
  virtual unsigned glTexture() const { return 0; }
  // Applies filter and wrap modes to the GL texture bound at GL_TEXTURE_2D.
  void applySampling() const;

 protected:
  Texture(int width, int height);
  void releaseGl();
  int width_ = 0;
  int height_ = 0;
  mutable unsigned glName_ = 0;

 private:
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  int anisoLevel_ = 1;
};

class Texture2D : public Texture {
 public:
  static constexpr int kMaxSize = 16384;

  // A texture of that size, every pixel transparent black (format RGB24: opaque black).
  // A size outside 1..kMaxSize is logged and gives an empty 0x0 texture.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);
  ~Texture2D() override;

  TextureFormat format() const { return format_; }
  int mipmapCount() const { return mipmapCount_; }
  // False after Apply(..., makeNoLongerReadable = true): pixel reads and writes are refused.
  bool isReadable() const { return readable_; }

  // Coordinates outside the texture wrap or clamp as wrapMode says.
  Color GetPixel(int x, int y) const;
  // Outside the texture: ignored. Takes effect on the GPU side after Apply.
  void SetPixel(int x, int y, const Color& color);
  // Row by row from the bottom, width × height entries.
  std::vector<Color> GetPixels() const;
  // Needs exactly width × height entries.
  void SetPixels(const std::vector<Color>& colors);
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // RGBA8, rows from the bottom.
  const std::vector<uint8_t>& rawData() const { return pixels_; }
  std::vector<uint8_t>& rawData() { return pixels_; }
  // Pixels changed since the last Apply.
  bool dirty() const { return dirty_; }
  // Bumped by every Apply.
  uint64_t updateCount() const { return updateCount_; }

  unsigned glTexture() const override;
  // Copies the active render target's pixels in `source` (in its pixels, from the lower left)
  // to this texture at (destX, destY); the part that falls outside either is skipped.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

  // Shared 4x4 textures of one colour.
  static std::shared_ptr<Texture2D> whiteTexture();
  static std::shared_ptr<Texture2D> blackTexture();

 private:
  bool checkReadable(const char* what) const;
  size_t offsetOf(int x, int y) const;

  TextureFormat format_;
  int mipmapCount_ = 1;
  bool readable_ = true;
  bool dirty_ = false;
  uint64_t updateCount_ = 0;
  mutable uint64_t uploaded_ = ~uint64_t{0};
  std::vector<uint8_t> pixels_;
};

}  // namespace engine
