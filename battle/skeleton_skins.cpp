#include "battle/skeleton_skins.h"

#include "engine/core/scene_object.h"

void SkeletonAnimationSkins::awake() {
  // A switcher that woke before this adapter existed looks again.
  for (orvel::SkinSwitchControl* c : sceneObject()->getComponents<orvel::SkinSwitchControl>()) {
    if (!c->skeleton()) c->findSkeleton();
  }
}

engine::Skeleton* SkeletonAnimationSkins::skeleton() const {
  auto* animation = sceneObject()->getComponent<engine::SkeletonAnimation>();
  if (!animation) return nullptr;
  if (!animation->valid()) animation->Initialize(false);
  return animation->skeleton();
}

bool SkeletonAnimationSkins::hasSkin(const std::string& skin) const {
  engine::Skeleton* s = skeleton();
  return s && s->data()->FindSkin(skin);
}

void SkeletonAnimationSkins::setSkin(const std::string& skin) {
  // Attachments of the same name are swapped; parts changed one by one stay as they are.
  if (engine::Skeleton* s = skeleton()) s->SetSkin(skin);
}

bool SkeletonAnimationSkins::hasAttachment(const std::string& skin, const std::string& slot,
                                           const std::string& name) const {
  engine::Skeleton* s = skeleton();
  if (!s) return false;
  const engine::Skin* k = s->data()->FindSkin(skin);
  const int index = s->FindSlotIndex(slot);
  return k && index >= 0 && k->GetAttachment(index, name);
}

void SkeletonAnimationSkins::setAttachment(const std::string& slot, const std::string& name) {
  if (engine::Skeleton* s = skeleton()) s->SetAttachment(slot, name);
}
