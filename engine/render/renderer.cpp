#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"

namespace engine {

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty()) {
    materials_.push_back(std::move(material));
  } else {
    materials_[0] = std::move(material);
  }
}

void Renderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

bool Renderer::ownsInstance(const Material* material) const {
  if (!material) return false;
  // An expired entry locks to null and cannot match, because material is known to be non-null
  // here.
  return std::any_of(instances_.begin(), instances_.end(),
                     [material](const std::weak_ptr<Material>& w) { return w.lock().get() == material; });
}

std::shared_ptr<Material> Renderer::instanceAt(size_t index) {
  std::shared_ptr<Material>& shared = materials_[index];
  // Null, destroyed and already owned materials are returned as they are, so repeated reads make
  // one copy. Two slots holding the same asset still get a copy each.
  if (!shared || !shared->alive() || ownsInstance(shared.get())) return shared;
  auto copy = std::make_shared<Material>(*shared);
  copy->setName(shared->name() + " (Instance)");
  std::erase_if(instances_, [](const std::weak_ptr<Material>& w) { return w.expired(); });
  instances_.push_back(copy);
  shared = copy;
  return copy;
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : instanceAt(0); }

std::vector<std::shared_ptr<Material>> Renderer::materials() { return instancedMaterials(); }

const std::vector<std::shared_ptr<Material>>& Renderer::instancedMaterials() {
  for (size_t i = 0; i < materials_.size(); ++i) instanceAt(i);
  return materials_;
}

void Renderer::destroyNow() {
  for (auto& weak : instances_) {
    // A copy may have been released or destroyed earlier, so both are checked.
    if (auto instance = weak.lock(); instance && instance->alive()) instance->destroyAsInstance();
  }
  instances_.clear();
  Component::destroyNow();
}

SpriteRenderer::SpriteRenderer() { setSharedMaterial(defaultMaterial()); }

std::shared_ptr<Material> SpriteRenderer::defaultMaterial() {
  // Held through a pointer that is never deleted, so no destructor runs at process exit.
  static auto* m = [] {
    auto* material = new std::shared_ptr<Material>(std::make_shared<Material>(Shader::Find("Sprites/Default")));
    (*material)->setName("Sprites-Default");
    return material;
  }();
  return *m;
}

const Mesh* MeshRenderer::renderMesh() {
  auto* filter = sceneObject() ? sceneObject()->getComponent<MeshFilter>() : nullptr;
  return filter && filter->sharedMesh() && filter->sharedMesh()->alive() ? filter->sharedMesh().get() : nullptr;
}

const Mesh* SpriteRenderer::renderMesh() {
  if (!sprite_ || !sprite_->alive()) return nullptr;
  float w = static_cast<float>(sprite_->width()) / kPixelsPerUnit * 0.5f;
  float h = static_cast<float>(sprite_->height()) / kPixelsPerUnit * 0.5f;
  float u0 = flipX_ ? 1.0f : 0.0f, u1 = 1.0f - u0, v0 = flipY_ ? 1.0f : 0.0f, v1 = 1.0f - v0;
  if (quad_.vertices().size() != 4 || quad_.vertices()[2] != Vector3(w, h, 0) || quad_.uv()[0] != Vector2(u0, v0) ||
      quad_.colors()[0] != color_) {
    quad_.setVertices({{-w, -h, 0}, {w, -h, 0}, {w, h, 0}, {-w, h, 0}});
    quad_.setUv({{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}});
    quad_.setColors({color_, color_, color_, color_});
    if (quad_.triangles().empty()) quad_.setTriangles({0, 1, 2, 0, 2, 3});
  }
  return &quad_;
}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
  std::vector<Transform*> out;
  out.reserve(bones_.size());
  for (const auto& b : bones_) out.push_back(b.get());
  return out;
}

void SkinnedMeshRenderer::setBones(const std::vector<Transform*>& bones) {
  bones_.assign(bones.begin(), bones.end());
}

}  // namespace engine
