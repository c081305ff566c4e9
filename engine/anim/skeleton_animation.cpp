#include "engine/anim/skeleton_animation.h"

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
  material_.reset();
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
  material_ = std::make_shared<Material>(Shader::Find("Sprites/Default"));
  material_->setName(data_->name() + "_Material");
  material_->setMainTexture(data_->texture());
  if (sceneObject()) {
    auto* filter = sceneObject()->getComponent<MeshFilter>();
    if (!filter) filter = sceneObject()->addComponent<MeshFilter>();
    if (!drawMesh_) drawMesh_ = std::make_shared<Mesh>();
    filter->setSharedMesh(drawMesh_);
    auto* renderer = sceneObject()->getComponent<MeshRenderer>();
    if (!renderer) renderer = sceneObject()->addComponent<MeshRenderer>();
    renderer->setSharedMaterial(material_);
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

void SkeletonAnimation::LateUpdate() {
  mesh_.clear();
  if (!skeleton_) return;
  const Color& sc = skeleton_->color;
  for (const auto& slot : skeleton_->slots()) {
    const RegionAttachment* a = slot->attachment();
    if (!a) continue;
    Vector2 corners[4];
    a->localCorners(corners);
    const int base = static_cast<int>(mesh_.vertices.size());
    for (const Vector2& c : corners) {
      const Vector2 w = slot->bone()->LocalToWorld(c);
      mesh_.vertices.emplace_back(w.x, w.y, 0.0f);
    }
    mesh_.uv.insert(mesh_.uv.end(), {Vector2(a->u0, a->v0), Vector2(a->u1, a->v0), Vector2(a->u1, a->v1),
                                     Vector2(a->u0, a->v1)});
    const Color& lc = slot->color;
    const Color& ac = a->color;
    const Color c(sc.r * lc.r * ac.r, sc.g * lc.g * ac.g, sc.b * lc.b * ac.b, sc.a * lc.a * ac.a);
    mesh_.colors.insert(mesh_.colors.end(), 4, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (drawMesh_) {
    drawMesh_->Clear();
    drawMesh_->assignVertices(mesh_.vertices);
    drawMesh_->assignUv(mesh_.uv);
    drawMesh_->assignColors(mesh_.colors);
    drawMesh_->assignTriangles(mesh_.triangles);
  }
}

void SkeletonAnimation::awake() { Initialize(false); }

void SkeletonAnimation::update() {
  if (!pause_) Update(Time::deltaTime());
}

void SkeletonAnimation::lateUpdate() { LateUpdate(); }

}  // namespace engine
