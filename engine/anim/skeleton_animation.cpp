#include "engine/anim/skeleton_animation.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

void SkeletonAnimation::setSkeletonDataAsset(std::shared_ptr<SkeletonData> data) {
  data_ = std::move(data);
  skeleton_.reset();
  state_.reset();
  assigned_.clear();
  mesh_.clear();
}

std::string SkeletonAnimation::AnimationName() const {
  if (!state_) return startAnimation_;
  TrackEntry* e = state_->GetCurrent(0);
  return e ? e->animation()->name() : std::string();
}

void SkeletonAnimation::setAnimationName(const std::string& name) {
  if (!state_) {
    startAnimation_ = name;
    return;
  }
  if (name.empty()) {
    state_->ClearTrack(0);
    return;
  }
  state_->SetAnimation(0, name, loop_);
}

bool SkeletonAnimation::Initialize(bool overwrite) {
  if (!data_) return false;
  if (skeleton_ && !overwrite) return true;
  skeleton_ = std::make_unique<Skeleton>(data_);
  state_ = std::make_unique<SkeletonAnimationState>(data_);
  if (!initialSkin_.empty() && initialSkin_ != "default") skeleton_->SetSkin(initialSkin_);
  skeleton_->SetSlotsToSetupPose();
  if (!startAnimation_.empty() && data_->FindAnimation(startAnimation_)) state_->SetAnimation(0, startAnimation_, loop_);
  assigned_.clear();
  if (sceneObject()) {
    auto* filter = sceneObject()->getComponent<MeshFilter>();
    if (!filter) filter = sceneObject()->addComponent<MeshFilter>();
    if (!drawMesh_) drawMesh_ = std::make_shared<Mesh>();
    filter->setSharedMesh(drawMesh_);
    auto* renderer = sceneObject()->getComponent<MeshRenderer>();
    if (!renderer) renderer = sceneObject()->addComponent<MeshRenderer>();
    if (auto m = material()) {
      renderer->setSharedMaterials({m});
      assigned_ = {m};
    }
  }
  Update(0);
  LateUpdate();
  return true;
}

void SkeletonAnimation::Update(float deltaTime) {
  if (!skeleton_) return;
  state_->Update(deltaTime * timeScale_);
  Ref<SkeletonAnimation> self(this);
  state_->Apply(*skeleton_);
  if (!self || !skeleton_) return;
  skeleton_->UpdateWorldTransform();
}

std::shared_ptr<Material> SkeletonAnimation::material() const {
  if (!data_ || data_->pages().empty()) return nullptr;
  return data_->pages().front()->material;
}

void SkeletonAnimation::LateUpdate() {
  mesh_.clear();
  if (!skeleton_) return;
  const Color& sc = skeleton_->color;
  std::vector<Vector2> world;
  for (const auto& slot : skeleton_->slots()) {
    const std::shared_ptr<Attachment>& attachment = slot->sharedAttachment();
    if (!attachment) continue;
    const std::shared_ptr<Material>& material =
        attachment->region && attachment->region->page ? attachment->region->page->material : nullptr;
    if (!material) continue;  // nothing to draw it with
    const int base = static_cast<int>(mesh_.vertices.size());
    const int firstIndex = static_cast<int>(mesh_.triangles.size());
    const Bone& bone = *slot->bone();
    int vertexCount = 0;
    if (const auto* region = dynamic_cast<const RegionAttachment*>(attachment.get())) {
      Vector2 corners[4];
      region->localCorners(corners);
      for (const Vector2& c : corners) {
        const Vector2 w = bone.LocalToWorld(c);
        mesh_.vertices.emplace_back(w.x, w.y, 0.0f);
      }
      mesh_.uv.insert(mesh_.uv.end(), std::begin(region->uvs), std::end(region->uvs));
      mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      vertexCount = 4;
    } else if (const auto* mesh = dynamic_cast<const MeshAttachment*>(attachment.get())) {
      // A mesh whose arrays were changed out of step is not drawn rather than drawn wrong.
      const size_t n = mesh->vertices.size();
      if (mesh->uvs.size() != n) continue;
      bool indicesOk = true;
      for (int i : mesh->triangles) indicesOk = indicesOk && i >= 0 && static_cast<size_t>(i) < n;
      if (!indicesOk || mesh->triangles.size() % 3 != 0) continue;
      mesh->computeWorldVertices(bone, world);
      for (const Vector2& w : world) mesh_.vertices.emplace_back(w.x, w.y, 0.0f);
      mesh_.uv.insert(mesh_.uv.end(), mesh->uvs.begin(), mesh->uvs.end());
      for (int i : mesh->triangles) mesh_.triangles.push_back(base + i);
      vertexCount = static_cast<int>(n);
    } else {
      continue;
    }
    const Color& lc = slot->color;
    const Color& ac = attachment->color;
    const Color c(sc.r * lc.r * ac.r, sc.g * lc.g * ac.g, sc.b * lc.b * ac.b, sc.a * lc.a * ac.a);
    mesh_.colors.insert(mesh_.colors.end(), static_cast<size_t>(vertexCount), c);
    const int count = static_cast<int>(mesh_.triangles.size()) - firstIndex;
    if (!mesh_.batches.empty() && mesh_.batches.back().material == material) {
      mesh_.batches.back().count += count;
    } else {
      mesh_.batches.push_back({material, firstIndex, count});
    }
  }
  if (drawMesh_) {
    drawMesh_->Clear();
    drawMesh_->assignVertices(mesh_.vertices);
    drawMesh_->assignUv(mesh_.uv);
    drawMesh_->assignColors(mesh_.colors);
    drawMesh_->assignTriangles(mesh_.triangles);
    subMeshCounts_.clear();
    for (const auto& batch : mesh_.batches) subMeshCounts_.push_back(batch.count);
    if (subMeshCounts_.size() > 1) drawMesh_->setSubMeshes(subMeshCounts_);
  }
  applyMaterials();
}

void SkeletonAnimation::applyMaterials() {
  if (mesh_.batches.empty() || !sceneObject()) return;
  // Most frames draw the same runs as the last: nothing to hand the renderer.
  const bool same = std::equal(mesh_.batches.begin(), mesh_.batches.end(), assigned_.begin(), assigned_.end(),
                               [](const auto& b, const auto& m) { return b.material == m; });
  if (same) return;
  std::vector<std::shared_ptr<Material>> want;
  for (const auto& b : mesh_.batches) want.push_back(b.material);
  auto* renderer = sceneObject()->getComponent<MeshRenderer>();
  if (!renderer) return;
  // What the renderer holds in a page material's place (its own copy, or another it was given)
  // follows that material to its new place.
  const auto& current = renderer->sharedMaterials();
  std::vector<bool> taken(assigned_.size(), false);
  std::vector<std::shared_ptr<Material>> next;
  auto heldAt = [&](size_t j) { return j < current.size() ? current[j] : nullptr; };
  for (const auto& m : want) {
    std::shared_ptr<Material> use;
    // A place of its own first; a material drawn in more runs than before shares the first.
    for (size_t j = 0; j < assigned_.size() && !use; ++j) {
      if (taken[j] || assigned_[j] != m) continue;
      taken[j] = true;
      use = heldAt(j);
    }
    for (size_t j = 0; j < assigned_.size() && !use; ++j) {
      if (assigned_[j] == m) use = heldAt(j);
    }
    next.push_back(use ? std::move(use) : m);
  }
  renderer->setSharedMaterials(std::move(next));
  assigned_ = std::move(want);
}

void SkeletonAnimation::awake() { Initialize(false); }

void SkeletonAnimation::update() {
  if (!pause_) Update(Time::deltaTime());
}

void SkeletonAnimation::lateUpdate() { LateUpdate(); }

}  // namespace engine
