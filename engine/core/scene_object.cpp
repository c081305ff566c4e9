/*
 * Keeps a scene object's components and activity state, and holds the table of layer names.
 * Creation and lookup by name or tag are passed on to the current World. An object is active while
 * its own flag and its ancestors' flags are set; a change is pushed down the tree, and the world
 * is told of each object whose state flips. Component searches share one type-erased test and skip
 * components that are marked dead but still in the list.
 */
#include "engine/core/scene_object.h"

#include <array>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(std::string name) : Object(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) { return World::current().createObject(std::move(name)); }

SceneObject* SceneObject::Find(std::string_view nameOrPath) { return World::current().find(nameOrPath); }

SceneObject* SceneObject::FindWithTag(std::string_view tag) { return World::current().findWithTag(tag); }

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
  return World::current().findAllWithTag(tag);
}

void SceneObject::setLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) {
    Log::error("A scene object can only be in one layer. The layer needs to be in the range [0...31]");
    return;
  }
  layer_ = layer;
}

int SceneObject::scene() const {
  // Climbs to the root because scene_ is meaningful only there; a child's own value may be out of
  // date.
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->sceneObject()->scene_;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || !alive()) return;
  activeSelf_ = active;
  Transform* parent = transform_->parent();
  // A root counts as having an active parent. Under an inactive parent only activeSelf_ changes,
  // and the object turns on later, when the parent does.
  updateActiveInHierarchy(parent ? parent->sceneObject()->activeInHierarchy_ : true);
}

void SceneObject::updateActiveInHierarchy(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // An unchanged result ends the walk, as the children already reflect it. When a parent turns on,
  // a child whose own flag is off stops here and its subtree stays inactive.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World& world = World::current();
  if (now) {
    world.objectActivated(this);
  } else {
    world.objectDeactivated(this);
  }
  // Children are visited by index: callbacks may reparent or destroy.
  for (size_t i = 0; i < transform_->children_.size(); ++i) {
    // The member is passed rather than `now`, since a callback may have switched this object in
    // the meantime.
    transform_->children_[i]->sceneObject()->updateActiveInHierarchy(activeInHierarchy_);
  }
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
  if (!component || !alive()) return nullptr;
  if (auto* t = dynamic_cast<Transform*>(component.get())) {
    // A UI rect (a Transform subclass) takes the place of a plain transform, keeping its pose,
    // place in the tree and children; a second transform of any other kind is refused.
    if (typeid(*transform_) != typeid(Transform) || typeid(*t) == typeid(Transform)) {
      Log::error("Cannot add a second transform to '" + name() + "'");
      return nullptr;
    }
    // Ownership passes to a unique_ptr<Transform> for the same object; without the release both
    // pointers would delete it.
    component.release();
    World& world = World::current();
    replaceTransform(std::unique_ptr<Transform>(t));
    world.attachComponent(this, t);
    return t;
  }
  Component* raw = component.get();
  components_.push_back(std::move(component));
  World::current().attachComponent(this, raw);
  // The component may have died while being attached; the caller then gets null instead of a dead
  // component.
  return raw->alive() ? raw : nullptr;
}

// Keeps the transform at components_[0], the slot that a later replacement overwrites.
void SceneObject::replaceTransform(std::unique_ptr<Transform> transform) {
  Transform* old = transform_;
  Transform* now = transform.get();
  now->sceneObject_ = this;
  if (old) {
    now->localPosition_ = old->localPosition_;
    now->localRotation_ = old->localRotation_;
    now->localScale_ = old->localScale_;
    now->parent_ = old->parent_;
    now->children_ = std::move(old->children_);
    // Children and parent hold raw pointers to the old transform, so both are redirected before it
    // is destroyed. The parent's entry is overwritten in place, which preserves sibling order.
    for (Transform* child : now->children_) child->parent_ = now;
    if (now->parent_) {
      for (Transform*& sibling : now->parent_->children_) {
        if (sibling == old) sibling = now;
      }
    }
    old->markDead();
    // This assignment destroys the old transform, so `old` must not be used after it.
    components_[0] = std::move(transform);
  } else {
    components_.insert(components_.begin(), std::move(transform));
  }
  transform_ = now;
}

Component* SceneObject::getComponent(const ComponentTest& test) const {
  for (const auto& c : components_) {
    if (c->alive() && test(*c)) return c.get();
  }
  return nullptr;
}

std::vector<Component*> SceneObject::getComponents(const ComponentTest& test) const {
  std::vector<Component*> out;
  for (const auto& c : components_) {
    if (c->alive() && test(*c)) out.push_back(c.get());
  }
  return out;
}

namespace {

// Depth first, parent before children; stops when `visit` returns true.
bool visitTree(const SceneObject* object, bool includeInactive, const std::function<bool(const SceneObject&)>& visit) {
  // Cuts off the whole subtree: nothing below an inactive object can be active.
  if (!includeInactive && !object->activeInHierarchy()) return false;
  if (visit(*object)) return true;
  for (Transform* child : object->transform()->children()) {
    if (visitTree(child->sceneObject(), includeInactive, visit)) return true;
  }
  return false;
}

}  // namespace

Component* SceneObject::getComponentInChildren(const ComponentTest& test, bool includeInactive) const {
  Component* found = nullptr;
  visitTree(this, includeInactive, [&](const SceneObject& o) {
    found = o.getComponent(test);
    return found != nullptr;
  });
  return found;
}

std::vector<Component*> SceneObject::getComponentsInChildren(const ComponentTest& test, bool includeInactive) const {
  std::vector<Component*> out;
  visitTree(this, includeInactive, [&](const SceneObject& o) {
    for (const auto& c : o.components_) {
      if (c->alive() && test(*c)) out.push_back(c.get());
    }
    return false;
  });
  return out;
}

Component* SceneObject::getComponentInParent(const ComponentTest& test, bool includeInactive) const {
  for (const Transform* t = transform_; t; t = t->parent()) {
    const SceneObject* o = t->sceneObject();
    // Skips this object only; an ancestor further up can still be active, so the climb goes on.
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (Component* c = o->getComponent(test)) return c;
  }
  return nullptr;
}

std::vector<Component*> SceneObject::getComponentsInParent(const ComponentTest& test, bool includeInactive) const {
  std::vector<Component*> out;
  for (const Transform* t = transform_; t; t = t->parent()) {
    const SceneObject* o = t->sceneObject();
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (const auto& c : o->components_) {
      if (c->alive() && test(*c)) out.push_back(c.get());
    }
  }
  return out;
}

// Only sets the dead mark; the components and the tree links are left as they are.
void SceneObject::destroyNow() { markDead(); }

namespace Layers {
namespace {
std::array<std::string, kCount>& table() {
  // Built on first use and kept from then on. Slots not named here, such as 3, hold empty strings.
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, which is 3 in the initial
  // table.
  if (name.empty()) return -1;
  auto& names = table();
  for (int i = 0; i < kCount; ++i) {
    // If two layers share a name, the lower number wins.
    if (names[static_cast<size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return table()[static_cast<size_t>(layer)];
}

void Define(int layer, std::string name) {
  if (layer < 0 || layer >= kCount) return;
  // Replaces any earlier name; an empty one makes the layer impossible to find by name.
  table()[static_cast<size_t>(layer)] = std::move(name);
}
}  // namespace Layers

}  // namespace engine
