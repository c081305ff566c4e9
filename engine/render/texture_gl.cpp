// The GPU side of textures and render textures.
#include <algorithm>
#include <cmath>
#include <list>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace engine {

namespace {
bool haveGl() { return GlContext::get() != nullptr; }
}  // namespace

Texture::~Texture() { releaseGl(); }

void Texture::releaseGl() {
  if (glName_ && haveGl()) glDeleteTextures(1, &glName_);
  glName_ = 0;
}

void Texture::applySampling() const {
  GLint filter = filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  GLint wrap = GL_REPEAT;
  switch (wrapMode()) {
    case TextureWrapMode::Repeat: wrap = GL_REPEAT; break;
    case TextureWrapMode::Mirror: wrap = GL_MIRRORED_REPEAT; break;
    case TextureWrapMode::Clamp:
    case TextureWrapMode::MirrorOnce: wrap = GL_CLAMP_TO_EDGE; break;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

Texture2D::~Texture2D() = default;

unsigned Texture2D::glTexture() const {
  if (width_ == 0 || !haveGl()) return 0;
  if (!glName_) glGenTextures(1, &glName_);
  glBindTexture(GL_TEXTURE_2D, glName_);
  if (uploaded_ != updateCount_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    uploaded_ = updateCount_;
  }
  return glName_;
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  if (!checkReadable("ReadPixels") || !haveGl()) return;
  auto target = RenderTexture::active();
  if (!target) target = Graphics::screen();
  if (!target) return;
  int tw = target->width(), th = target->height();
  glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer());
  for (float v : {source.x, source.y, source.width, source.height}) {
    if (!(std::abs(v) < 1e6f)) {
      Log::error("Texture2D.ReadPixels: the source rect " + source.toString() + " is out of range");
      return;
    }
  }
  if (destX < -1000000 || destX > 1000000 || destY < -1000000 || destY > 1000000) return;
  int sx = static_cast<int>(source.x), sy = static_cast<int>(source.y);
  int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // Clip against the source target and this texture.
  if (sx < 0) { destX -= sx; w += sx; sx = 0; }
  if (sy < 0) { destY -= sy; h += sy; sy = 0; }
  if (destX < 0) { sx -= destX; w += destX; destX = 0; }
  if (destY < 0) { sy -= destY; h += destY; destY = 0; }
  w = std::min({w, tw - sx, width_ - destX});
  h = std::min({h, th - sy, height_ - destY});
  if (w <= 0 || h <= 0) return;
  std::vector<uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glReadPixels(sx, sy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  for (int y = 0; y < h; ++y) {
    std::copy_n(&rows[static_cast<size_t>(y) * static_cast<size_t>(w) * 4], static_cast<size_t>(w) * 4,
                &pixels_[offsetOf(destX, destY + y)]);
    if (format_ == TextureFormat::RGB24) {
      for (int x = 0; x < w; ++x) pixels_[offsetOf(destX + x, destY + y) + 3] = 255;
    }
  }
  dirty_ = true;
}

// ---- render textures ----

namespace {

int clampSize(int v, const char* what) {
  if (v >= 1 && v <= Texture2D::kMaxSize) return v;
  Log::error(std::string("RenderTexture: ") + what + " " + std::to_string(v) + " is out of range (1.." +
             std::to_string(Texture2D::kMaxSize) + ")");
  return std::clamp(v, 1, Texture2D::kMaxSize);
}

struct PoolEntry {
  std::shared_ptr<RenderTexture> texture;
  bool inUse = false;
  int lastUsed = 0;
};

std::list<PoolEntry>& pool() {
  static auto* p = new std::list<PoolEntry>;
  return *p;
}

std::shared_ptr<RenderTexture>& activeTarget() {
  static auto* a = new std::shared_ptr<RenderTexture>;
  return *a;
}

int currentFrame() {
  World* w = World::currentOrNull();
  return w ? w->frameCount() : 0;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : Texture(clampSize(width, "width"), clampSize(height, "height")),
      depth_(depth <= 0 ? 0 : depth <= 16 ? 16 : 24),
      format_(format) {
  setWrapMode(TextureWrapMode::Clamp);
}

RenderTexture::~RenderTexture() { Release(); }

void RenderTexture::destroyNow() {
  Release();
  Texture::destroyNow();
}

void RenderTexture::setWidth(int w) {
  w = clampSize(w, "width");
  if (w == width_) return;
  Release();
  width_ = w;
}

void RenderTexture::setHeight(int h) {
  h = clampSize(h, "height");
  if (h == height_) return;
  Release();
  height_ = h;
}

bool RenderTexture::Create() {
  if (fbo_) return true;
  if (!haveGl()) {
    Log::error("RenderTexture.Create: " + GlContext::error());
    return false;
  }
  glGenTextures(1, &glName_);
  glBindTexture(GL_TEXTURE_2D, glName_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  applySampling();
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glName_, 0);
  if (depth_ > 0) {
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    // 24 bits come with an 8-bit stencil (UI masks); 16 bits are depth only.
    const bool stencil = depth_ != 16;
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depthBuffer_);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::error("RenderTexture.Create: framebuffer of " + std::to_string(width_) + "x" + std::to_string(height_) +
               " is incomplete");
    Release();
    return false;
  }
  return true;
}

void RenderTexture::Release() {
  if ((fbo_ || depthBuffer_) && haveGl()) {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
  }
  fbo_ = 0;
  depthBuffer_ = 0;
  releaseGl();
}

unsigned RenderTexture::glTexture() const {
  if (!fbo_ && !const_cast<RenderTexture*>(this)->Create()) return 0;
  glBindTexture(GL_TEXTURE_2D, glName_);
  return glName_;
}

unsigned RenderTexture::framebuffer() {
  if (!fbo_ && !Create()) return 0;
  return fbo_;
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depth,
                                                           RenderTextureFormat format) {
  width = clampSize(width, "width");
  height = clampSize(height, "height");
  int d = depth <= 0 ? 0 : depth <= 16 ? 16 : 24;
  for (PoolEntry& e : pool()) {
    const auto& t = e.texture;
    if (!e.inUse && t->alive() && t->width() == width && t->height() == height && t->depth() == d &&
        t->format() == format) {
      e.inUse = true;
      e.lastUsed = currentFrame();
      return t;
    }
  }
  auto t = std::make_shared<RenderTexture>(width, height, d, format);
  t->setName("TempBuffer " + std::to_string(width) + "x" + std::to_string(height));
  pool().push_back({t, true, currentFrame()});
  return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
  if (!texture) return;
  for (PoolEntry& e : pool()) {
    if (e.texture == texture) {
      e.inUse = false;
      e.lastUsed = currentFrame();
      return;
    }
  }
  Log::warning("RenderTexture.ReleaseTemporary: '" + texture->name() + "' is not a temporary texture");
}

void RenderTexture::collectTemporaries(int frame) {
  std::erase_if(pool(), [frame](const PoolEntry& e) {
    return !e.texture->alive() || (!e.inUse && frame - e.lastUsed > 15);
  });
}

int RenderTexture::temporariesInUse() {
  return static_cast<int>(std::count_if(pool().begin(), pool().end(), [](const PoolEntry& e) { return e.inUse; }));
}

int RenderTexture::temporariesFree() {
  return static_cast<int>(std::count_if(pool().begin(), pool().end(), [](const PoolEntry& e) { return !e.inUse; }));
}

std::shared_ptr<RenderTexture> RenderTexture::active() { return activeTarget(); }
void RenderTexture::setActive(std::shared_ptr<RenderTexture> texture) { activeTarget() = std::move(texture); }

}  // namespace engine
