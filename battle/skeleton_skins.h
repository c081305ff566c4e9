#pragma once
// Lets SkinSwitchControl switch the skins and slot attachments of the skeleton on its object,
// and ChangeSpineSlot put textures on its meshes: put it beside an engine.SkeletonAnimation (and
// those, in any order). The skeletal component changes skin at once.
#include <string>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/component.h"
#include "render/material_helpers.h"

class SkeletonAnimationSkins : public engine::Behaviour, public orvel::SkinnedSkeleton {
 public:
  void awake() override;

  bool hasSkin(const std::string& skin) const override;
  void setSkin(const std::string& skin) override;
  bool hasAttachment(const std::string& skin, const std::string& slot, const std::string& name) const override;
  void setAttachment(const std::string& slot, const std::string& name) override;
  engine::Skeleton* poseSkeleton() const override { return skeleton(); }

  // The skeleton on this object, built from its asset when needed; none without one.
  engine::Skeleton* skeleton() const;
};
