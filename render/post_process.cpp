#include "render/post_process.h"

#include "common/my_extensions.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "render/shaders.h"

namespace orvel {

using engine::Camera;
using engine::Graphics::Blit;
using engine::RenderTexture;

void destroyMaterial(MaterialPtr& material) {
  if (material && material->alive()) engine::Object::DestroyImmediate(material.get());
  material.reset();
}

MaterialPtr materialFor(const ShaderPtr& shader) {
  if (!shader || !shader->isSupported()) return nullptr;
  auto m = std::make_shared<engine::Material>(shader);
  m->setName(shader->name());
  return m;
}

namespace {
ShaderPtr findShader(ShaderPtr current, const char* name) {
  return current ? current : engine::Shader::Find(name);
}
}  // namespace

// ---- OutlinePostProcess ----

void OutlinePostProcess::awake() {
  drawOccupied = findShader(drawOccupied, "Custom/DrawOccupied");
  targetShader = findShader(targetShader, "Custom/DrawOutline4");
  Camera* host = sceneObject()->getComponent<Camera>();
  if (host) {
    engine::SceneObject* object = engine::SceneObject::Create("OutlineCamera");
    object->transform()->SetParent(host->transform(), false);
    auto* camera = object->addComponent<Camera>();
    camera->CopyFrom(*host);
    camera->setClearFlags(engine::CameraClearFlags::SolidColor);
    camera->setBackgroundColor(engine::Color(1, 1, 1, 0));
    camera->setDepth(host->depth() - 1);
    int layer = engine::Layers::NameToLayer("PostEffect");
    if (layer < 0) engine::Log::warning("OutlinePostProcess: there is no layer named \"PostEffect\"");
    camera->setCullingMask(layer < 0 ? 0 : 1 << layer);
    // It draws only into this effect's texture, when the effect asks.
    camera->setTargetTexture(nullptr);
    camera->setEnabled(false);
    additionalCamera_ = camera;
  }
  rendered_ = false;
}

void OutlinePostProcess::onDestroy() {
  if (tempRT_) RenderTexture::ReleaseTemporary(tempRT_);
  tempRT_.reset();
  destroyMaterial(targetMaterial_);
  destroyMaterial(occupiedMaterial_);
}

void OutlinePostProcess::Free() {
  if (additionalCamera_) engine::Object::Destroy(additionalCamera_->sceneObject());
  additionalCamera_ = nullptr;
}

void OutlinePostProcess::onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  if (!targetMaterial_) targetMaterial_ = materialFor(targetShader);
  if (!targetMaterial_ || !drawOccupied || !additionalCamera_ || !isActiveAndEnabled()) {
    Blit(source, destination);
    return;
  }
  if (tempRT_) RenderTexture::ReleaseTemporary(tempRT_);
  tempRT_ = RenderTexture::GetTemporary(source->width(), source->height(), 0);
  additionalCamera_->setTargetTexture(tempRT_);
  additionalCamera_->Render();
  engine::Material& m = *targetMaterial_;
  m.SetTexture("_SceneTex", source);
  m.SetColor("_Color", outlineColor);
  m.SetColor("_MaskColor", maskColor);
  m.SetInt("_Width", outlineWidth);
  m.SetInt("_Iterations", iterations);
  m.SetFloat("_Gradient", gradient);
  m.SetFloat("_StartTime", static_cast<float>(engine::Time::realtimeSinceStartup()));
  if (rendered_) {
    Blit(tempRT_, destination, targetMaterial_.get());
  } else {
    Blit(source, destination);
  }
  rendered_ = true;
}

// ---- OutLinePP ----

void OutLinePP::onEnable() {
  auto make = [](MaterialPtr& m, const char* shader) {
    if (!m) m = materialFor(engine::Shader::Find(shader));
  };
  make(solidMaterail_, "Custom/SolidColor");
  make(compositeMaterial_, "Custom/OutLineComposer");
  make(blurMaterial_, "Custom/OutLineBlur");
  make(cutoffMaterial_, "Custom/OutLineCutoff");
  if (outlineRenderTex_ || !solidMaterail_ || !compositeMaterial_ || !blurMaterial_ || !cutoffMaterial_) return;
  Camera* host = sceneObject()->getComponent<Camera>();
  if (!outlineCamera && !camera_) {
    engine::SceneObject* object = engine::SceneObject::Create("ppCamera");
    MyExtensions::SetParent(object, host ? host->transform() : transform());
    auto* camera = object->addComponent<Camera>();
    if (host) camera->setFieldOfView(host->fieldOfView());
    camera->setClearFlags(engine::CameraClearFlags::SolidColor);
    camera->setBackgroundColor(engine::Color(0, 0, 0, 0));
    camera->setCullingMask(2048);
    // Drawn by this effect before its host camera, with the solid replacement shader.
    camera->setEnabled(false);
    camera_ = camera;
  } else if (outlineCamera) {
    camera_ = outlineCamera;
    camera_->setEnabled(true);
  }
  if (!camera_) return;
  outlineRenderTex_ = std::make_shared<RenderTexture>(camera_->pixelWidth(), camera_->pixelHeight(), 16);
  outlineRenderTex_->setName("OutlineRenderTex");
  camera_->setTargetTexture(outlineRenderTex_);
  isRun = true;
}

void OutLinePP::destroyMaterials() {
  destroyMaterial(solidMaterail_);
  destroyMaterial(compositeMaterial_);
  destroyMaterial(blurMaterial_);
  destroyMaterial(cutoffMaterial_);
}

void OutLinePP::Close() {
  destroyMaterials();
  outlineRenderTex_.reset();
  isRun = false;
  if (camera_) {
    camera_->setTargetTexture(nullptr);
    camera_->setEnabled(false);
  }
}

void OutLinePP::Free() {
  destroyMaterials();
  outlineRenderTex_.reset();
  isRun = false;
  if (camera_) engine::Object::Destroy(camera_->sceneObject());
  camera_ = nullptr;
  outlineCamera = nullptr;
}

void OutLinePP::OnDisableHook() { destroyMaterials(); }

void OutLinePP::onDestroy() { outlineRenderTex_.reset(); }

void OutLinePP::onPreRender() {
  if (!isRun || !camera_ || !solidMaterail_ || !outlineRenderTex_) return;
  camera_->setTargetTexture(outlineRenderTex_);
  camera_->RenderWithShader(solidMaterail_->shader(), "");
}

void OutLinePP::fourTapCone(const RenderTexturePtr& source, const RenderTexturePtr& dest, int iteration) {
  float s = Spread * static_cast<float>(iteration) + 0.5f;
  engine::Graphics::BlitMultiTap(source, dest, blurMaterial_.get(), {{s, s}, {-s, s}, {s, -s}, {-s, -s}});
}

void OutLinePP::mix(const RenderTexturePtr& in, const RenderTexturePtr& out) {
  auto a = RenderTexture::GetTemporary(in->width(), in->height(), 0);
  auto b = RenderTexture::GetTemporary(in->width(), in->height(), 0);
  Blit(in, a);
  for (int i = 0; i < iterations; ++i) {
    fourTapCone(a, b, i);
    Blit(b, a);
  }
  Blit(in, a, cutoffMaterial_.get());
  Blit(a, out);
  RenderTexture::ReleaseTemporary(a);
  RenderTexture::ReleaseTemporary(b);
}

void OutLinePP::onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  // Without a running outline the image still has to reach the destination.
  if (!isRun || !outlineRenderTex_ || !compositeMaterial_ || !blurMaterial_ || !cutoffMaterial_) {
    Blit(source, destination);
    return;
  }
  auto t = RenderTexture::GetTemporary(outlineRenderTex_->width(), outlineRenderTex_->height(), 0);
  mix(outlineRenderTex_, t);
  compositeMaterial_->SetTexture("_SceneTex", source);
  Blit(t, destination, compositeMaterial_.get());
  RenderTexture::ReleaseTemporary(t);
}

// ---- InversePP ----

void InversePP::onEnable() {
  shader = engine::Shader::Find("PostProcess/Inverse");
  if (!shader || !shader->isSupported()) return;
  if (!mat) mat = materialFor(shader);
  isRun = mat != nullptr;
}

void InversePP::onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  if (isRun && mat) {
    Blit(source, destination, mat.get());
  } else {
    Blit(source, destination);
  }
}

// ---- PostProcess ----

void PostProcess::Open() {
  if (!shader || !shader->isSupported()) return;
  if (!mat) mat = materialFor(shader);
  isRun = mat != nullptr;
}

void PostProcess::onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  if (isRun && mat) {
    Blit(source, destination, mat.get());
  } else {
    Blit(source, destination);
  }
}

// ---- LutImageEffect ----

void LutImageEffect::onEnable() {
  if (colorMaterial) return;
  shader = engine::Shader::Find("Tidewing/LUTColorGrading");
  colorMaterial = materialFor(shader);
}

void LutImageEffect::onRenderImage(const RenderTexturePtr& source, const RenderTexturePtr& destination) {
  if (!colorMaterial) {
    Blit(source, destination);
    return;
  }
  engine::Material& m = *colorMaterial;
  m.SetFloat("_Contribution", blenderFactor);
  m.SetFloat("_LerpFactor", lerpFactor);
  m.SetTexture("_LUT", lutTexture);
  m.SetTexture("_LUTNext", lutTextureNext);
  Blit(source, destination, colorMaterial.get());
}

// ---- PostProcessMgr ----

void PostProcessMgr::OnAwake() {
  registerRenderShaders();
  supports = engine::GlContext::available();
}

void PostProcessMgr::Open(resultType rt) {
  if (!supports) return;
  Camera* camera = tp == TimePoint::onBattle ? Camera::main() : nullptr;
  if (!camera || pp_) return;
  if (rt == resultType::outline) {
    pp_ = camera->sceneObject()->addComponent<OutlinePostProcess>();
  } else if (rt == resultType::inverse) {
    pp_ = camera->sceneObject()->addComponent<InversePP>();
  }
}

void PostProcessMgr::Close(resultType) {
  if (pp_) {
    pp_->Free();
    engine::Object::Destroy(pp_.get());
  }
  pp_ = nullptr;
}

void PostProcessMgr::Free() {
  if (pp_) pp_->Free();
  pp_ = nullptr;
}

}  // namespace orvel
