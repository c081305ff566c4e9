/*
 * Offers null-tolerant helpers over scene objects: searching the tree, finding or adding
 * components by reflected type name, parenting, layers and per-object user data. Name searches
 * walk children depth first and leave out the starting node. Type names are resolved through the
 * reflection registry, and an unknown name makes the helper do nothing or return null. User data
 * lives in a MonoData component that is added on first use.
 */
#include "common/my_extensions.h"

#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/ui/rect_transform.h"
#include "host/singletons.h"

namespace orvel {

using engine::SceneObject;
using engine::Transform;

namespace {

// A child's whole subtree is searched before its next sibling, so a deep match under the first
// child wins over a direct match that comes later.
Transform* findBelow(Transform* t, const std::string& name) {
  for (Transform* child : t->children()) {
    if (child->sceneObject()->name() == name) return child;
    if (Transform* deeper = findBelow(child, name)) return deeper;
  }
  return nullptr;
}

// Visits nodes in the same order as findBelow, but continues past matches, so nested nodes of the
// same name are collected too.
void collectBelow(Transform* t, const std::string& name, std::vector<Transform*>& out) {
  for (Transform* child : t->children()) {
    if (child->sceneObject()->name() == name) out.push_back(child);
    collectBelow(child, name, out);
  }
}

// Returns an empty test for an unknown type, which callers must check before use.
engine::SceneObject::ComponentTest reflectedTest(const std::string& typeName) {
  const engine::meta::Class* cls = engine::meta::Registry::get().find(typeName);
  if (!cls) return nullptr;
  return [cls](const engine::Component& c) { return cls->isInstance(c); };
}

void resetLocalPose(Transform* t) {
  t->setLocalPosition(engine::Vector3::zero());
  t->setLocalRotation(engine::Quaternion::identity());
  t->setLocalScale(engine::Vector3::one());
}

}  // namespace

Transform* MyExtensions::FindInChild(SceneObject* go, const std::string& name) {
  return go ? findBelow(go->transform(), name) : nullptr;
}

std::vector<Transform*> MyExtensions::FindAllChildrenWithName(SceneObject* go, const std::string& name) {
  std::vector<Transform*> out;
  if (go) collectBelow(go->transform(), name, out);
  return out;
}

// Gives the same node as FindInChild, though it gathers all matches first.
Transform* MyExtensions::FindFirstChildWithName(Transform* trans, const std::string& name) {
  if (!trans) return nullptr;
  auto all = FindAllChildrenWithName(trans->sceneObject(), name);
  return all.empty() ? nullptr : all.front();
}

engine::Component* MyExtensions::GetComponentInParent(SceneObject* go, const SceneObject::ComponentTest& test,
                                                      bool includeInactive, Transform* root) {
  if (!go || !test) return nullptr;
  // Starts at `go` itself and stops before `root`, whose own components are not considered.
  for (Transform* t = go->transform(); t && t != root; t = t->parent()) {
    if (engine::Component* c = t->sceneObject()->getComponent(test)) {
      // The nearest match decides: if its object is inactive and inactive ones are not wanted, the
      // result is null and the search does not go higher.
      return includeInactive || t->sceneObject()->activeInHierarchy() ? c : nullptr;
    }
  }
  return nullptr;
}

std::vector<engine::Component*> MyExtensions::GetComponentsInDirectChildren(Transform* trans,
                                                                            const SceneObject::ComponentTest& test) {
  std::vector<engine::Component*> out;
  if (!trans || !test) return out;
  for (Transform* child : trans->children()) {
    // Takes at most one component from each direct child.
    if (engine::Component* c = child->sceneObject()->getComponent(test)) out.push_back(c);
  }
  return out;
}

engine::Component* MyExtensions::GetOrAddComponent(SceneObject* go, const std::string& typeName) {
  if (!go) return nullptr;
  const engine::meta::Class* cls = engine::meta::Registry::get().find(typeName);
  if (!cls) return nullptr;
  if (engine::Component* found = go->getComponent([cls](const engine::Component& c) { return cls->isInstance(c); })) {
    return found;
  }
  std::unique_ptr<engine::Component> made = cls->createComponent();
  // A class that cannot produce a component yields null, and the object is left as it was.
  return made ? go->addComponent(std::move(made)) : nullptr;
}

void MyExtensions::DestroyIfExist(SceneObject* go, const std::string& typeName) {
  if (!go) return;
  auto test = reflectedTest(typeName);
  if (!test) return;
  // Only the first match is destroyed; others of the type stay.
  if (engine::Component* found = go->getComponent(test)) engine::Object::Destroy(found);
}

void MyExtensions::SetParent(SceneObject* go, Transform* par) {
  if (!go) return;
  go->transform()->SetParent(par, false);
  // The reset follows the parenting because local values are relative to the new parent.
  resetLocalPose(go->transform());
  if (auto* rect = dynamic_cast<engine::RectTransform*>(go->transform())) rect->setAnchoredPosition({0, 0});
}

void MyExtensions::AddChild(SceneObject* go, SceneObject* child) {
  if (!go || !child) return;
  child->transform()->SetParent(go->transform(), false);
  resetLocalPose(child->transform());
}

void MyExtensions::Identity(Transform* trans) {
  if (trans) resetLocalPose(trans);
}

void MyExtensions::SetLayer(SceneObject* go, const std::string& layerName) {
  if (!go) return;
  int layer = engine::Layers::NameToLayer(layerName);
  // A negative layer leaves the whole tree untouched.
  if (layer < 0) return;
  // Held in a std::function so that the lambda can call itself by name.
  std::function<void(SceneObject*)> apply = [&](SceneObject* o) {
    o->setLayer(layer);
    for (Transform* child : o->transform()->children()) {
      // An inactive child is skipped together with everything below it, while `go` itself gets the
      // layer regardless.
      if (child->sceneObject()->activeInHierarchy()) apply(child->sceneObject());
    }
  };
  apply(go);
}

void MyExtensions::SetUserData(engine::Component* behaviour, const std::string& key, const engine::meta::Value& obj) {
  if (!behaviour || !behaviour->sceneObject()) return;
  // The store belongs to the scene object, so two components on one object share keys and the
  // later write wins.
  MonoData* data = GetOrAddComponent<MonoData>(behaviour->sceneObject());
  if (data) data->dict[key] = obj;
}

engine::meta::Value MyExtensions::GetUserData(engine::Component* behaviour, const std::string& key) {
  if (!behaviour || !behaviour->sceneObject()) return {};
  // Even a read may add the MonoData component.
  MonoData* data = GetOrAddComponent<MonoData>(behaviour->sceneObject());
  if (!data) return {};
  auto it = data->dict.find(key);
  // A missing key gives an empty Value, and using find avoids inserting an entry for it.
  return it == data->dict.end() ? engine::meta::Value() : it->second;
}

}  // namespace orvel
