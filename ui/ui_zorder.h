#pragma once
// UIZOrderForSiblingIndex: orders head bars by their targets' depth every frame, so that the bars
// of nearer characters are drawn over those of farther ones.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

// What the ordering needs of a head bar's follower (UUIFollowTarget): the world object it follows.
class IUIFollower {
 public:
  virtual ~IUIFollower() = default;
  virtual engine::Transform* FollowedTarget() const = 0;
};

class UIZOrderForSiblingIndex : public engine::Behaviour {
 public:
  struct ZOrderTargetNode {
    engine::Ref<engine::Transform> siblingNode;
    engine::Ref<engine::Transform> targetNode;
    int32_t siblingIndex = 0;
  };

  std::vector<ZOrderTargetNode> childList;

  // Records `child` when it follows a target (a follower with a target on its object).
  void AddFollowTarget(engine::Transform* child);
  // Drops the first record of `child`.
  void RemoveFollowTarget(engine::Transform* child);
  // Sorts the records (farther targets first) and gives each child its place as sibling index.
  void Order();

  void update() override;
};
