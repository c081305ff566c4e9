#pragma once
// Cameras draw the renderers of the layers in their culling mask into their target texture, or
// into the screen, in order of depth (lower first). The world is left-handed, y up, and a camera
// looks down its +z.
//
// Screen points are pixels of the camera's target from its lower left, with z the distance in
// front of the camera; viewport points are 0..1 over the camera's rect.
//
// Image effects: components on the camera's object that implement ImageEffect get, in component
// order, the image the camera drew and the texture to write; the last one writes the target.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix.h"
#include "engine/math/rect.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"

namespace engine {

class Renderer;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A post effect on a camera. Both hooks run only while the component is active and enabled.
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  // Before the camera draws anything.
  virtual void onPreRender() {}
  // Writes `destination` from `source` (typically through Graphics::Blit).
  virtual void onRenderImage(const std::shared_ptr<RenderTexture>& source,
                             const std::shared_ptr<RenderTexture>& destination) = 0;
};

class Camera : public Behaviour {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float v) { fieldOfView_ = v < 1e-5f ? 1e-5f : v > 179 ? 179 : v; }
  float nearClipPlane() const { return near_; }
  void setNearClipPlane(float v) { near_ = v; }
  float farClipPlane() const { return far_; }
  void setFarClipPlane(float v) { far_ = v; }
  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool v) { orthographic_ = v; }
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float v) { orthographicSize_ = v; }
  float depth() const { return depth_; }
  void setDepth(float d) { depth_ = d; }
  int cullingMask() const { return cullingMask_; }
  void setCullingMask(int mask) { cullingMask_ = mask; }
  CameraClearFlags clearFlags() const { return clearFlags_; }
  void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  const Color& backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const Color& c) { backgroundColor_ = c; }
  // The normalized viewport rect on the target.
  const Rect& rect() const { return rect_; }
  void setRect(const Rect& r) { rect_ = r; }
  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  // Width over height of the viewport, unless set.
  float aspect() const;
  void setAspect(float a) { aspect_ = a; }
  void ResetAspect() { aspect_ = 0; }
  const std::shared_ptr<RenderTexture>& targetTexture() const { return targetTexture_; }
  void setTargetTexture(std::shared_ptr<RenderTexture> t) { targetTexture_ = std::move(t); }

  // Draws objects with `shader` in place of their own; with a tag, only objects whose shader's
  // value for that tag equals the replacement's (the others are skipped). Property values come
  // from each object's material.
  void SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& replacementTag);
  void ResetReplacementShader();
  const std::shared_ptr<Shader>& replacementShader() const { return replacement_; }
  // Draws now, once, with a replacement shader.
  void RenderWithShader(std::shared_ptr<Shader> shader, const std::string& replacementTag);
  // Draws now into its target (image effects included).
  void Render();
  // Takes every setting of `other` (not the object it is on).
  void CopyFrom(const Camera& other);

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }

  Vector3 WorldToScreenPoint(const Vector3& p) const;
  Vector3 WorldToViewportPoint(const Vector3& p) const;
  Vector3 ScreenToWorldPoint(const Vector3& p) const;
  Vector3 ViewportToWorldPoint(const Vector3& p) const;
  Vector3 ScreenToViewportPoint(const Vector3& p) const;
  Vector3 ViewportToScreenPoint(const Vector3& p) const;

  // The first enabled camera whose object is tagged "MainCamera".
  static Camera* main();
  // Enabled cameras, by depth then by when they were enabled.
  static std::vector<Camera*> allCameras();
  // The same into a vector the caller keeps (cleared first).
  static void collectCameras(std::vector<Camera*>& out);
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  void onEnable() override;
  void onDisable() override;

 private:
  void draw(const std::shared_ptr<RenderTexture>& target, bool useViewport);
  int targetWidth() const;
  int targetHeight() const;

  float fieldOfView_ = 60;
  float near_ = 0.3f;
  float far_ = 1000;
  bool orthographic_ = false;
  float orthographicSize_ = 5;
  float depth_ = 0;
  int cullingMask_ = -1;
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_{49 / 255.0f, 77 / 255.0f, 121 / 255.0f, 0};
  Rect rect_{0, 0, 1, 1};
  float aspect_ = 0;
  std::shared_ptr<RenderTexture> targetTexture_;
  std::shared_ptr<Shader> replacement_;
  std::string replacementTag_;
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
