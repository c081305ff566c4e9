// engine::Instantiate: deep clone of a scene object tree through reflection.
//
// The clone is built inactive: objects first (so that every reference can be remapped), then
// components, then their fields. Only then does the top object take the original's active flag,
// so awake / onEnable run once and see the copied fields.
#include "engine/core/instantiate.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/meta/convert.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace engine {

namespace {

using meta::Class;
using meta::Field;
using meta::Value;

// Shared records may refer to each other; copies stop descending here.
constexpr int kMaxDepth = 8;

class Cloner {
 public:
  explicit Cloner(const meta::Registry& registry)
      : world_(World::current()),
        registry_(registry),
        componentClass_(registry.find<Component>()),
        objectClass_(registry.find<Object>()),
        transformClass_(registry.find<Transform>()) {}

  SceneObject* run(SceneObject* original, Transform* parent, bool worldPositionStays) {
    SceneObject* top = world_.createObject(original->name() + "(Clone)");
    top->SetActive(false);
    copyObject(original, top);
    cloneChildren(original, top);
    for (auto& [from, to] : objects_) addComponents(from, to);
    for (auto& [from, to, cls] : components_) copyMembers(from, to, cls);

    Transform* source = original->transform();
    Transform* target = top->transform();
    if (parent && !worldPositionStays) {
      target->SetParent(parent, false);
      copyLocalPose(source, target);
      // A UI rect keeps its layout values in the new parent's rect, not its raw local position.
      for (auto& [from, to, cls] : components_) {
        if (from == source) copyMembers(from, to, cls);
      }
    } else {
      target->setLocalPosition(source->position());
      target->setLocalRotation(source->rotation());
      target->setLocalScale(source->localScale());
      if (parent) target->SetParent(parent, true);
    }
    top->SetActive(original->activeSelf());
    return top;
  }

  Object* cloneOf(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  static void copyLocalPose(const Transform* from, Transform* to) {
    to->setLocalPosition(from->localPosition());
    to->setLocalRotation(from->localRotation());
    to->setLocalScale(from->localScale());
  }

  void copyObject(SceneObject* from, SceneObject* to) {
    to->setTag(from->tag());
    to->setLayer(from->layer());
    map_[from] = to;
    map_[from->transform()] = to->transform();
    objects_.emplace_back(from, to);
  }

  void cloneChildren(SceneObject* original, SceneObject* clone) {
    for (Transform* child : original->transform()->children()) {
      SceneObject* from = child->sceneObject();
      // The parent is inactive, so the child's flag takes effect later, with the top's.
      SceneObject* to = world_.createObject(from->name(), clone->transform());
      copyLocalPose(child, to->transform());
      to->SetActive(from->activeSelf());
      copyObject(from, to);
      cloneChildren(from, to);
    }
  }

  // A transform subclass (a UI rect) takes the place of the clone's plain transform, keeping
  // the pose and tree place already copied; its own members are copied like a component's.
  void cloneTransform(SceneObject* from, SceneObject* to) {
    Transform* t = from->transform();
    if (typeid(*t) == typeid(Transform)) return;
    const Class* cls = registry_.classOf(*t);
    if (!cls || cls->type() != std::type_index(typeid(*t))) {
      report(meta::detail::demangle(typeid(*t)), "is not registered");
      return;
    }
    std::unique_ptr<Component> made = cls->createComponent();
    if (!made) {
      report(cls->name(), "has no component factory");
      return;
    }
    Component* copy = to->addComponent(std::move(made));
    if (!copy) return;
    map_[t] = copy;
    components_.emplace_back(t, copy, cls);
  }

  void addComponents(SceneObject* from, SceneObject* to) {
    cloneTransform(from, to);
    for (const auto& owned : from->components()) {
      Component* c = owned.get();
      if (!c->alive() || dynamic_cast<Transform*>(c)) continue;
      const Class* cls = registry_.classOf(*c);
      // A registered base of an unregistered class would lose the derived part: skip those too.
      if (!cls || cls->type() != std::type_index(typeid(*c))) {
        report(meta::detail::demangle(typeid(*c)), "is not registered");
        continue;
      }
      std::unique_ptr<Component> made = cls->createComponent();
      if (!made) {
        report(cls->name(), "has no component factory");
        continue;
      }
      Component* copy = to->addComponent(std::move(made));
      if (!copy) continue;
      map_[c] = copy;
      components_.emplace_back(c, copy, cls);
    }
  }

  void report(const std::string& type, const char* why) {
    if (reported_.insert(type).second) {
      Log::error("Instantiate: skipped components of type " + type + ": the type " + why);
    }
  }

  // Members of the component's own classes, bases first; the ones every component shares
  // (name, tag) belong to the scene object and are copied with it, and so do a transform's
  // pose and parent.
  void copyMembers(Component* from, Component* to, const Class* cls) {
    std::vector<const Class*> chain;
    for (const Class* k = cls; k && k != componentClass_ && k != objectClass_ && k != transformClass_; k = k->base()) {
      chain.push_back(k);
    }
    std::reverse(chain.begin(), chain.end());
    for (const Class* k : chain) {
      copyDeclared(*k, cls->selfFor(from, k), cls->selfFor(to, k), cls->name());
      for (const Class* i : k->interfaces()) copyWithBases(*i, cls->selfFor(from, i), cls->selfFor(to, i), cls->name());
    }
  }

  void copyWithBases(const Class& k, void* src, void* dst, const std::string& what) {
    if (k.base()) copyWithBases(*k.base(), k.adjust(src, k.base()), k.adjust(dst, k.base()), what);
    copyDeclared(k, src, dst, what);
  }

  void copyDeclared(const Class& k, void* src, void* dst, const std::string& what, int depth = 0) {
    if (!src || !dst) return;
    auto copy = [&](const Field& f) {
      if (f.isStatic || f.readOnly || !f.get || !f.set) return;
      if (readMakesOwnCopy(k, f)) return;
      Value v = f.get(src);
      if (auto remapped = remap(v, depth)) v = std::move(*remapped);
      std::string error;
      if (!f.set(dst, v, &error)) Log::error("Instantiate: " + what + "." + f.name + ": " + error);
    };
    for (const Field& f : k.fields()) copy(f);
    for (const meta::Property& p : k.properties()) copy(p);
  }

  // A property `x` beside a `sharedX` (a renderer's material and sharedMaterial): reading it
  // gives the object its own copy of the shared asset, so clones take `sharedX` alone.
  static bool readMakesOwnCopy(const Class& k, const Field& f) {
    if (f.name.empty() || f.name.front() < 'a' || f.name.front() > 'z') return false;
    std::string shared = "shared" + f.name;
    shared[6] = static_cast<char>(shared[6] - 'a' + 'A');
    return k.findProperty(shared) != nullptr;
  }

  // The value to store in the clone, or nothing when the original's value will do: references
  // into the original tree point at the clone's counterparts, records are copied.
  std::optional<Value> remap(const Value& v, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    switch (v.kind()) {
      case meta::Kind::Object: {
        Object* o = v.object();
        if (!o) return std::nullopt;
        auto it = map_.find(o);
        if (it == map_.end()) return std::nullopt;
        return Value(it->second);
      }
      case meta::Kind::List: {
        const auto& list = *v.as<std::shared_ptr<meta::ListAccess>>();
        if (!list || !list->valid()) return std::nullopt;
        std::vector<Value> items;
        bool changed = false;
        for (size_t i = 0, n = list->size(); i < n; ++i) {
          Value item = list->get(i);
          if (auto r = remap(item, depth + 1)) {
            items.push_back(std::move(*r));
            changed = true;
          } else {
            items.push_back(std::move(item));
          }
        }
        if (!changed) return std::nullopt;
        return Value(meta::makeList(std::move(items)));
      }
      case meta::Kind::Map: {
        const auto& map = *v.as<std::shared_ptr<meta::MapAccess>>();
        if (!map || !map->valid()) return std::nullopt;
        std::vector<std::pair<Value, Value>> entries;
        bool changed = false;
        for (Value& key : map->keys()) {
          Value item;
          map->tryGet(key, item);
          if (auto r = remap(item, depth + 1)) {
            item = std::move(*r);
            changed = true;
          }
          entries.emplace_back(std::move(key), std::move(item));
        }
        if (!changed) return std::nullopt;
        return Value(meta::makeMap(std::move(entries)));
      }
      case meta::Kind::Instance: {
        const auto& inst = *v.as<meta::InstanceValue>();
        if (!inst.cls || !inst.ptr) return std::nullopt;
        meta::InstanceValue copy = inst.cls->createInstance();
        if (!copy.ptr) return std::nullopt;
        copyRecord(*inst.cls, inst.ptr.get(), copy.ptr.get(), depth + 1);
        return Value(std::move(copy));
      }
      default: return std::nullopt;
    }
  }

  void copyRecord(const Class& k, void* src, void* dst, int depth) {
    if (k.base()) copyRecord(*k.base(), k.adjust(src, k.base()), k.adjust(dst, k.base()), depth);
    copyDeclared(k, src, dst, k.name(), depth);
  }

  World& world_;
  const meta::Registry& registry_;
  const Class* componentClass_;
  const Class* objectClass_;
  const Class* transformClass_;
  std::unordered_map<const Object*, Object*> map_;
  std::vector<std::pair<SceneObject*, SceneObject*>> objects_;
  std::vector<std::tuple<Component*, Component*, const Class*>> components_;
  std::set<std::string> reported_;
};

}  // namespace

SceneObject* Instantiate(SceneObject* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->alive()) {
    Log::error("Instantiate: the object to clone is null or destroyed");
    return nullptr;
  }
  Cloner cloner(meta::Registry::get());
  return cloner.run(original, parent, worldPositionStays);
}

Component* Instantiate(Component* original, Transform* parent, bool worldPositionStays) {
  if (!original || !original->alive() || !original->sceneObject()) {
    Log::error("Instantiate: the component to clone is null or destroyed");
    return nullptr;
  }
  Cloner cloner(meta::Registry::get());
  cloner.run(original->sceneObject(), parent, worldPositionStays);
  return static_cast<Component*>(cloner.cloneOf(original));
}

}  // namespace engine
