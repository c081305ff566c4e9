#pragma once
// Render textures: a colour texture (RGBA8) with an optional depth buffer that cameras and
// blits draw into. Made on the GPU when first drawn into or sampled.
//
// Temporaries come from a pool: GetTemporary hands out a free one of the same size and depth
// (or makes one), ReleaseTemporary puts it back. Pooled textures unused for a few frames are
// destroyed.
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

enum class RenderTextureFormat { ARGB32 = 0, Depth = 1, Default = 7 };

class RenderTexture : public Texture {
 public:
  // depth: 0, 16, 24 (or 32) bits; 24 comes with an 8-bit stencil. Sizes outside 1..16384 are
  // logged and clamped.
  RenderTexture(int width, int height, int depth = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32);
  ~RenderTexture() override;

  int depth() const { return depth_; }
  RenderTextureFormat format() const { return format_; }
  // Changing the size releases the GPU side; it is made again at the next use.
  void setWidth(int w);
  void setHeight(int h);

  // Makes the GPU side now; false (logged) without GL.
  bool Create();
  void Release();
  bool IsCreated() const { return fbo_ != 0; }

  unsigned glTexture() const override;
  // The framebuffer to draw into (made when needed); 0 without GL.
  unsigned framebuffer();

  static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depth = 0,
                                                     RenderTextureFormat format = RenderTextureFormat::ARGB32);
  static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
  // Frees pooled textures that were not used in the last few frames.
  static void collectTemporaries(int frame);
  // Pooled temporaries handed out and not released, and free ones kept.
  static int temporariesInUse();
  static int temporariesFree();

  // Where drawing and ReadPixels go; null is the screen.
  static std::shared_ptr<RenderTexture> active();
  static void setActive(std::shared_ptr<RenderTexture> texture);

 protected:
  void destroyNow() override;

 private:
  int depth_;
  RenderTextureFormat format_;
  unsigned fbo_ = 0;
  unsigned depthBuffer_ = 0;
};

}  // namespace engine
