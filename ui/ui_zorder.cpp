#include "ui/ui_zorder.h"

#include "engine/core/scene_object.h"

void UIZOrderForSiblingIndex::AddFollowTarget(engine::Transform* child) {
  if (!child) return;
  engine::Component* c = child->sceneObject()->getComponent(
      [](const engine::Component& c) { return dynamic_cast<const IUIFollower*>(&c) != nullptr; });
  engine::Transform* target = c ? dynamic_cast<IUIFollower*>(c)->FollowedTarget() : nullptr;
  if (!target) return;
  childList.push_back({child, target, child->GetSiblingIndex()});
}

void UIZOrderForSiblingIndex::RemoveFollowTarget(engine::Transform* child) {
  for (auto it = childList.begin(); it != childList.end(); ++it) {
    if (it->siblingNode.get() == child) {
      childList.erase(it);
      return;
    }
  }
}

namespace {
// Before: with both targets known, the larger z; otherwise the lower last sibling index.
bool before(const UIZOrderForSiblingIndex::ZOrderTargetNode& a, const UIZOrderForSiblingIndex::ZOrderTargetNode& b) {
  if (a.targetNode && b.targetNode) return a.targetNode->position().z > b.targetNode->position().z;
  return a.siblingIndex < b.siblingIndex;
}
}  // namespace

void UIZOrderForSiblingIndex::Order() {
  // Children destroyed since they were recorded drop out.
  std::erase_if(childList, [](const ZOrderTargetNode& n) { return !n.siblingNode; });
  // An insertion sort: stable, and safe with a comparison that mixes two keys.
  for (size_t i = 1; i < childList.size(); ++i) {
    for (size_t j = i; j > 0 && before(childList[j], childList[j - 1]); --j) std::swap(childList[j], childList[j - 1]);
  }
  for (size_t i = 0; i < childList.size(); ++i) {
    childList[i].siblingNode->SetSiblingIndex(static_cast<int>(i));
    childList[i].siblingIndex = childList[i].siblingNode->GetSiblingIndex();
  }
}

void UIZOrderForSiblingIndex::update() { Order(); }
