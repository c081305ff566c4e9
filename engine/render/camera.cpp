#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

std::vector<Ref<Camera>>& enabledCameras() {
  static auto* v = new std::vector<Ref<Camera>>;
  return *v;
}

uint64_t nextEnableOrder = 1;

// A total order on depths and distances (NaN after every number), so that a sort's comparison
// stays consistent whatever the transforms and depths hold.
int compareDistance(float a, float b) {
  if (a < b) return -1;
  if (b < a) return 1;
  const bool na = std::isnan(a), nb = std::isnan(b);
  return na == nb ? 0 : na ? 1 : -1;
}

}  // namespace

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::onEnable() {
  enableOrder_ = nextEnableOrder++;
  enabledCameras().push_back(this);
  if (World* w = World::currentOrNull()) Graphics::ensureRenderStep(*w);
}

void Camera::onDisable() {
  std::erase_if(enabledCameras(), [this](const Ref<Camera>& c) { return !c || c.get() == this; });
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  collectCameras(out);
  return out;
}

void Camera::collectCameras(std::vector<Camera*>& out) {
  out.clear();
  for (const auto& c : enabledCameras()) {
    if (c && c->isActiveAndEnabled()) out.push_back(c.get());
  }
  // Enable orders are unique, so this is the stable order by depth.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (int c = compareDistance(a->depth_, b->depth_)) return c < 0;
    return a->enableOrder_ < b->enableOrder_;
  });
}

Camera* Camera::main() {
  for (const auto& c : enabledCameras()) {
    if (c && c->isActiveAndEnabled() && c->sceneObject()->compareTag("MainCamera")) return c.get();
  }
  return nullptr;
}

int Camera::targetWidth() const { return Graphics::targetWidth(targetTexture_); }
int Camera::targetHeight() const { return Graphics::targetHeight(targetTexture_); }

Rect Camera::pixelRect() const {
  float tw = static_cast<float>(targetWidth()), th = static_cast<float>(targetHeight());
  float x0 = Mathf::Clamp01(rect_.x), y0 = Mathf::Clamp01(rect_.y);
  float x1 = Mathf::Clamp01(rect_.x + rect_.width), y1 = Mathf::Clamp01(rect_.y + rect_.height);
  return {x0 * tw, y0 * th, (x1 - x0) * tw, (y1 - y0) * th};
}

int Camera::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(pixelRect().height))); }

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

void Camera::SetReplacementShader(std::shared_ptr<Shader> shader, const std::string& replacementTag) {
  replacement_ = std::move(shader);
  replacementTag_ = replacementTag;
}

void Camera::ResetReplacementShader() {
  replacement_.reset();
  replacementTag_.clear();
}

void Camera::RenderWithShader(std::shared_ptr<Shader> shader, const std::string& replacementTag) {
  auto savedShader = replacement_;
  auto savedTag = replacementTag_;
  SetReplacementShader(std::move(shader), replacementTag);
  Render();
  replacement_ = savedShader;
  replacementTag_ = savedTag;
}

void Camera::CopyFrom(const Camera& o) {
  fieldOfView_ = o.fieldOfView_;
  near_ = o.near_;
  far_ = o.far_;
  orthographic_ = o.orthographic_;
  orthographicSize_ = o.orthographicSize_;
  depth_ = o.depth_;
  cullingMask_ = o.cullingMask_;
  clearFlags_ = o.clearFlags_;
  backgroundColor_ = o.backgroundColor_;
  rect_ = o.rect_;
  aspect_ = o.aspect_;
  targetTexture_ = o.targetTexture_;
  replacement_ = o.replacement_;
  replacementTag_ = o.replacementTag_;
  if (sceneObject() && o.sceneObject() && transform() && o.transform()) {
    transform()->setPosition(o.transform()->position());
    transform()->setRotation(o.transform()->rotation());
    sceneObject()->setLayer(o.sceneObject()->layer());
  }
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  Matrix4x4 pose = t ? Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()) : Matrix4x4();
  return Matrix4x4::Scale({1, 1, -1}) * pose.inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float a = aspect();
  if (orthographic_) {
    return Matrix4x4::Ortho(-orthographicSize_ * a, orthographicSize_ * a, -orthographicSize_, orthographicSize_,
                            near_, far_);
  }
  return Matrix4x4::Perspective(fieldOfView_, a, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
  Vector4 view = worldToCameraMatrix() * Vector4(p.x, p.y, p.z, 1);
  Vector4 clip = projectionMatrix() * view;
  float w = std::abs(clip.w) < 1e-12f ? 1e-12f : clip.w;
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, -view.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return {r.x + p.x * r.width, r.y + p.y * r.height, p.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& p) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (p.x - r.x) / r.width : 0, r.height > 0 ? (p.y - r.y) / r.height : 0, p.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const { return ViewportToScreenPoint(WorldToViewportPoint(p)); }

Vector3 Camera::ViewportToWorldPoint(const Vector3& p) const {
  // The point in the camera's own space: x right, y up, z = distance ahead.
  float nx = p.x * 2 - 1, ny = p.y * 2 - 1;
  float halfH = orthographic_ ? orthographicSize_ : p.z * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
  Vector3 local(nx * halfH * aspect(), ny * halfH, p.z);
  const Transform* t = transform();
  if (!t) return local;
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).MultiplyPoint3x4(local);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const { return ViewportToWorldPoint(ScreenToViewportPoint(p)); }

void Camera::Render() {
  // Off for headless timing runs: a camera rendered by hand (an atlas page, an effect's helper)
  // must not reach the raster either.
  if (!Graphics::drawing() || !GlContext::get()) return;
  ScratchVector<ImageEffect*> effectList;
  std::vector<ImageEffect*>& effects = *effectList;
  for (const auto& c : sceneObject()->components()) {
    if (auto* e = dynamic_cast<ImageEffect*>(c.get()); e && c->isActiveAndEnabled()) effects.push_back(e);
  }
  // Effects may add or remove components; work from handles.
  ScratchVector<Ref<Component>> refList;
  std::vector<Ref<Component>>& refs = *refList;
  for (ImageEffect* e : effects) refs.emplace_back(dynamic_cast<Component*>(e));
  for (size_t i = 0; i < effects.size(); ++i) {
    if (refs[i]) effects[i]->onPreRender();
  }
  if (effects.empty()) {
    draw(targetTexture_, true);
    return;
  }
  auto image = RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 24);
  draw(image, false);
  auto finalTarget = targetTexture_ ? targetTexture_ : Graphics::screen();
  for (size_t i = 0; i < effects.size(); ++i) {
    if (!refs[i]) continue;
    bool last = true;
    for (size_t j = i + 1; j < effects.size(); ++j) last = last && !refs[j];
    auto destination = last ? finalTarget : RenderTexture::GetTemporary(pixelWidth(), pixelHeight(), 0);
    effects[i]->onRenderImage(image, destination);
    RenderTexture::ReleaseTemporary(image);
    if (last) return;
    image = destination;
  }
  Graphics::Blit(image, finalTarget);
  RenderTexture::ReleaseTemporary(image);
}

namespace {

struct Item {
  Renderer* renderer;
  const Mesh* mesh;
  Matrix4x4 model;
  Material* material;
  int subMesh;
  int queue;
  float distance;
  size_t order;
};


}  // namespace

void Camera::draw(const std::shared_ptr<RenderTexture>& target, bool useViewport) {
  int tw = Graphics::targetWidth(target), th = Graphics::targetHeight(target);
  bool bound = false;
  if (useViewport) {
    Rect r = pixelRect();
    bound = Graphics::bindTarget(target, static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
                                 pixelWidth(), pixelHeight());
  } else {
    bound = Graphics::bindTarget(target, 0, 0, tw, th);
  }
  if (!bound) return;
  switch (clearFlags_) {
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor: Graphics::clear(true, true, backgroundColor_); break;
    case CameraClearFlags::Depth: Graphics::clear(false, true, backgroundColor_); break;
    case CameraClearFlags::Nothing: break;
  }

  Matrix4x4 view = worldToCameraMatrix();
  Matrix4x4 viewProjection = projectionMatrix() * view;
  ScratchVector<Item> itemList;
  std::vector<Item>& items = *itemList;
  World& world = World::current();
  world.forEachObject([&](SceneObject& object) {
    if (!object.activeInHierarchy()) return true;
    if (!(cullingMask_ & (1 << (object.layer() & 31)))) return true;
    for (const auto& c : object.components()) {
      auto* r = dynamic_cast<Renderer*>(c.get());
      if (!r || !r->enabled()) continue;
      const Mesh* mesh = r->renderMesh();
      if (!mesh) continue;
      Matrix4x4 model = object.transform()->localToWorldMatrix();
      Vector3 p = model.GetPosition();
      float distance = -(view * Vector4(p.x, p.y, p.z, 1)).z;
      const auto& materials = r->sharedMaterials();
      for (size_t i = 0; i < materials.size(); ++i) {
        const auto& m = materials[i];
        if (!m || !m->alive()) continue;
        items.push_back({r, mesh, model, m.get(), static_cast<int>(i), m->renderQueue(), distance, items.size()});
      }
    }
    return true;
  });
  // Equal items keep the order they were found in (the tie-break on `order` makes the sort
  // stable without the buffer std::stable_sort would allocate).
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.queue <= RenderQueue::AlphaTest + 50) {
      if (int c = compareDistance(a.distance, b.distance)) return c < 0;
    } else if (a.renderer->sortingOrder() != b.renderer->sortingOrder()) {
      return a.renderer->sortingOrder() < b.renderer->sortingOrder();
    } else if (int c = compareDistance(a.distance, b.distance)) {
      return c > 0;
    }
    return a.order < b.order;
  });
  for (const Item& it : items) {
    const Shader* override = nullptr;
    if (replacement_) {
      if (!replacementTag_.empty()) {
        const std::string& want = replacement_->tagValue(replacementTag_);
        if (it.material->shader()->tagValue(replacementTag_) != want) continue;
      }
      override = replacement_.get();
    }
    Graphics::DrawArgs a;
    a.mesh = it.mesh;
    a.subMesh = it.subMesh;
    a.model = it.model;
    a.viewProjection = viewProjection;
    a.material = it.material;
    a.shaderOverride = override;
    a.mainTexture = it.renderer->renderTexture();
    a.block = it.renderer->propertyBlock();
    Graphics::draw(a);
  }
}

}  // namespace engine
