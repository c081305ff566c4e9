#pragma once
#include "engine/core/scene_object.h"

namespace engine {

// Deep clone of `original` and its subtree: every reflected field and property of every
// component is copied, and references that point inside the original tree are remapped to
// the matching clone objects and components. The clone is named "<name>(Clone)".
SceneObject* Instantiate(SceneObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
// Same, for a component: clones its object and returns the clone's matching component.
Component* Instantiate(Component* original, Transform* parent = nullptr, bool worldPositionStays = false);

}  // namespace engine
