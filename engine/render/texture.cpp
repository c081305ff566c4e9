#include "engine/render/texture.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace engine {

Texture::Texture(int width, int height) : width_(width), height_(height) {}

Vector2 Texture::texelSize() const {
  return {width_ > 0 ? 1.0f / static_cast<float>(width_) : 0.0f, height_ > 0 ? 1.0f / static_cast<float>(height_) : 0.0f};
}

void Texture::setAnisoLevel(int level) { anisoLevel_ = std::clamp(level, 0, 16); }

namespace {

bool validSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= Texture2D::kMaxSize && height <= Texture2D::kMaxSize;
}

// Where coordinate `v` of a texture `size` texels wide samples, by wrap mode.
int wrap(int v, int size, TextureWrapMode mode) {
  // size must be at least 1, or the remainders below divide by zero; GetPixel returns early for an
  // empty texture.
  if (v >= 0 && v < size) return v;
  switch (mode) {
    case TextureWrapMode::Repeat: {
      // % keeps the sign of v: for size 4, -1 gives -1 and becomes 3, while 5 gives 1.
      int m = v % size;
      return m < 0 ? m + size : m;
    }
    case TextureWrapMode::Mirror: {
      int period = 2 * size;
      int m = v % period;
      if (m < 0) m += period;
      // The second half of the period runs backwards: for size 4, 4 maps to 3, 5 to 2, and -1
      // becomes 7, then 0.
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      // Reflects once about the lower edge, then clamps: for size 4, -1 gives 0, -3 gives 2 and -6
      // gives 3.
      int mirrored = v < 0 ? -v - 1 : v;
      return std::min(mirrored, size - 1);
    }
    case TextureWrapMode::Clamp:
    default: return std::clamp(v, 0, size - 1);
  }
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture(validSize(width, height) ? width : 0, validSize(width, height) ? height : 0), format_(format) {
  if (!validSize(width, height)) {
    Log::error("Texture2D: size " + std::to_string(width) + "x" + std::to_string(height) +
               " is out of range (1.." + std::to_string(kMaxSize) + ")");
  }
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  if (format_ == TextureFormat::RGB24) {
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  }
  if (mipChain && width_ > 0) {
    // Counts halvings of the longer side down to 1: 256x64 gives 9 levels, 5x5 gives 3. Only the
    // count is kept; pixels_ holds just the full-size level.
    int largest = std::max(width_, height_);
    mipmapCount_ = 1;
    while (largest > 1) {
      largest /= 2;
      ++mipmapCount_;
    }
  }
}


bool Texture2D::checkReadable(const char* what) const {
  if (readable_) return true;
  Log::error(std::string("Texture2D.") + what + ": texture '" + name() + "' is not readable");
  return false;
}

size_t Texture2D::offsetOf(int x, int y) const {
  // For width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  return (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
}

Color Texture2D::GetPixel(int x, int y) const {
  if (!checkReadable("GetPixel") || width_ == 0) return Color::clear();
  const uint8_t* p = &pixels_[offsetOf(wrap(x, width_, wrapMode()), wrap(y, height_, wrapMode()))];
  return Color(Color32(p[0], p[1], p[2], p[3]));
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (!checkReadable("SetPixel")) return;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Color32 c(color);
  if (format_ == TextureFormat::RGB24) c.a = 255;
  // Alpha8 carries only alpha, so its colour channels are stored as white.
  if (format_ == TextureFormat::Alpha8) c.r = c.g = c.b = 255;
  uint8_t* p = &pixels_[offsetOf(x, y)];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
  dirty_ = true;
}

std::vector<Color> Texture2D::GetPixels() const {
  std::vector<Color> out;
  if (!checkReadable("GetPixels")) return out;
  out.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    out.emplace_back(Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]));
  }
  return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  if (!checkReadable("SetPixels")) return;
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (colors.size() != count) {
    Log::error("Texture2D.SetPixels: expected " + std::to_string(count) + " colours for a " + std::to_string(width_) +
               "x" + std::to_string(height_) + " texture, got " + std::to_string(colors.size()));
    return;
  }
  // Index 6 in a texture 4 wide is pixel (2, 1). With count 0 the loop does not run, so width_ is
  // never a zero divisor.
  for (size_t i = 0; i < count; ++i) {
    SetPixel(static_cast<int>(i % static_cast<size_t>(width_)), static_cast<int>(i / static_cast<size_t>(width_)),
             colors[i]);
  }
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
  if (!readable_) {
    checkReadable("Apply");
    return;
  }
  dirty_ = false;
  ++updateCount_;
  if (makeNoLongerReadable) readable_ = false;
}

namespace {
std::shared_ptr<Texture2D> solid(const char* name, const Color& color) {
  auto t = std::make_shared<Texture2D>(4, 4, TextureFormat::RGBA32, false);
  t->setName(name);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, color);
  }
  t->Apply();
  return t;
}
}  // namespace

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
  // One object is handed to every caller, so an edit through one pointer shows everywhere.
  static auto* t = new std::shared_ptr<Texture2D>(solid("White", Color::white()));
  return *t;
}

std::shared_ptr<Texture2D> Texture2D::blackTexture() {
  static auto* t = new std::shared_ptr<Texture2D>(solid("Black", Color::black()));
  return *t;
}

}  // namespace engine
