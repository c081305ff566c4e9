#pragma once
// Full-screen effects on a camera's finished image: two outline implementations, colour
// inversion, a single-shader effect and LUT colour grading; PostProcessMgr switches the battle
// camera's outline or inversion on and off.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "host/singletons.h"

namespace orvel {

using RenderTexturePtr = std::shared_ptr<engine::RenderTexture>;
using MaterialPtr = std::shared_ptr<engine::Material>;
using ShaderPtr = std::shared_ptr<engine::Shader>;

// Destroys a material this code made and forgets it.
void destroyMaterial(MaterialPtr& material);
// A material made from `shader` when the shader exists and is supported; null otherwise.
MaterialPtr materialFor(const ShaderPtr& shader);

class PostProcessBase : public engine::Behaviour, public engine::ImageEffect {
 public:
  virtual void Close() {}
  // Runs when the component is disabled.
  virtual void OnDisableHook() {}
  virtual void Free() {}

  void onDisable() override { OnDisableHook(); }
};

class OutlinePostProcess : public PostProcessBase {
 public:
  ShaderPtr drawOccupied;
  ShaderPtr targetShader;
  engine::Color outlineColor = engine::Color(1, 0, 0, 1);
  engine::Color maskColor = engine::Color(0, 0, 0, 0);
  int outlineWidth = 6;
  int iterations = 3;
  float gradient = 1;

  void awake() override;
  void onDestroy() override;
  void Close() override {}
  void OnDisableHook() override {}
  void Free() override;
  void onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override;

  engine::Camera* additionalCamera() const { return additionalCamera_.get(); }
  const RenderTexturePtr& tempRT() const { return tempRT_; }
  bool rendered() const { return rendered_; }

 private:
  engine::Ref<engine::Camera> additionalCamera_;
  MaterialPtr targetMaterial_;
  MaterialPtr occupiedMaterial_;
  RenderTexturePtr tempRT_;
  bool rendered_ = false;
};

class OutLinePP : public PostProcessBase {
 public:
  engine::Ref<engine::Camera> outlineCamera;  // set on the template, or made at activation
  int iterations = 2;
  bool isRun = false;
  float Spread = 0.8f;

  void onEnable() override;
  void onDestroy() override;
  void Close() override;
  void OnDisableHook() override;
  void Free() override;
  void onPreRender() override;
  void onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override;

  const RenderTexturePtr& outlineRenderTex() const { return outlineRenderTex_; }
  engine::Camera* camera() const { return camera_.get(); }

 private:
  void destroyMaterials();
  void mix(const RenderTexturePtr& in, const RenderTexturePtr& out);
  void fourTapCone(const RenderTexturePtr& source, const RenderTexturePtr& dest, int iteration);

  engine::Ref<engine::Camera> camera_;
  MaterialPtr solidMaterail_, compositeMaterial_, blurMaterial_, cutoffMaterial_;
  RenderTexturePtr outlineRenderTex_;
};

class InversePP : public PostProcessBase {
 public:
  ShaderPtr shader;
  MaterialPtr mat;
  bool isRun = false;

  void onEnable() override;
  void Close() override { isRun = false; }
  void OnDisableHook() override { destroyMaterial(mat); }
  void Free() override { destroyMaterial(mat); }
  void onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override;
};

class PostProcess : public engine::Behaviour, public engine::ImageEffect {
 public:
  ShaderPtr shader;
  MaterialPtr mat;
  bool isRun = false;

  void Open();
  void Close() { isRun = false; }
  void Free() { destroyMaterial(mat); }
  void onDisable() override { destroyMaterial(mat); }
  void onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override;
};

class LutImageEffect : public engine::Behaviour, public engine::ImageEffect {
 public:
  float blenderFactor = 0;
  float lerpFactor = 0;
  MaterialPtr colorMaterial;
  ShaderPtr shader;
  std::shared_ptr<engine::Texture> lutTexture;
  std::shared_ptr<engine::Texture> lutTextureNext;

  void onEnable() override;
  void onDestroy() override { destroyMaterial(colorMaterial); }
  void onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) override;
};

class PostProcessMgr : public MonoSingleton<PostProcessMgr> {
 public:
  enum class TimePoint { onBattle = 0 };
  enum class resultType { inverse = 0, outline = 1 };

  bool supports = false;
  TimePoint tp = TimePoint::onBattle;

  void OnAwake() override;
  void Open(resultType rt);
  void OpenForLua(int type) { Open(static_cast<resultType>(type)); }
  void Close(resultType rt = resultType::inverse);
  void Free();
  void SetTimePoint(TimePoint timePoint) { tp = timePoint; }

  PostProcessBase* pp() const { return pp_.get(); }

 private:
  engine::Ref<PostProcessBase> pp_;
};

}  // namespace orvel
