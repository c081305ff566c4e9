/*
 * Keeps a renderer's material slots and swaps a shared material for a private copy on first read
 * through material() or materials(). Both go through instanceAt, which puts the copy in the slot
 * and records it weakly in instances_. destroyNow uses that record to find the copies, including
 * ones since replaced in their slot.
 */
#include "engine/render/renderer.h"

#include <algorithm>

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

std::vector<std::shared_ptr<Material>> Renderer::materials() {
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
