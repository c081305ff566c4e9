#pragma once
// A scene object: a named node of the scene tree with a transform and components.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

namespace meta {
class Value;
}

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

class SceneObject : public Object {
 public:
  using ComponentTest = std::function<bool(const Component&)>;

  // Creates a root object in the current world, active, with a plain transform.
  static SceneObject* Create(std::string name = "New Game Object");
  // First active object with this name, or at this path ("a/b/c"), in tree order.
  static SceneObject* Find(std::string_view nameOrPath);
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

  ~SceneObject() override;

  Transform* transform() const { return transform_; }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // The scene the object's root belongs to; kDontDestroyScene survives scene loads.
  int scene() const;

  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(makeComponent<T>()));
  }
  Component* addComponent(std::unique_ptr<Component> component);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* getComponent() const {
    return static_cast<T*>(getComponent(isA<T>));
  }
  template <class T>
  std::vector<T*> getComponents() const {
    return cast<T>(getComponents(isA<T>));
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(getComponentInChildren(isA<T>, includeInactive));
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    return cast<T>(getComponentsInChildren(isA<T>, includeInactive));
  }
  template <class T>
  T* getComponentInParent(bool includeInactive = false) const {
    return static_cast<T*>(getComponentInParent(isA<T>, includeInactive));
  }
  template <class T>
  std::vector<T*> getComponentsInParent(bool includeInactive = false) const {
    return cast<T>(getComponentsInParent(isA<T>, includeInactive));
  }

  // The same lookups with any test (the binding layer matches reflected classes).
  Component* getComponent(const ComponentTest& test) const;
  std::vector<Component*> getComponents(const ComponentTest& test) const;
  // Depth first, this object first, children in sibling order.
  Component* getComponentInChildren(const ComponentTest& test, bool includeInactive) const;
  std::vector<Component*> getComponentsInChildren(const ComponentTest& test, bool includeInactive) const;
  // This object, then its parent, up to the root.
  Component* getComponentInParent(const ComponentTest& test, bool includeInactive) const;
  std::vector<Component*> getComponentsInParent(const ComponentTest& test, bool includeInactive) const;

  // Calls the reflected method `method` on every component of this object that has one.
  // Returns true when at least one component received it.
  bool SendMessage(std::string_view method, const meta::Value* argument = nullptr,
                   SendMessageOptions options = SendMessageOptions::RequireReceiver);
  // The same on this object and every descendant.
  bool BroadcastMessage(std::string_view method, const meta::Value* argument = nullptr,
                        SendMessageOptions options = SendMessageOptions::RequireReceiver);


 protected:
  void destroyNow() override;

 private:
  friend class World;
  friend class Transform;
  explicit SceneObject(std::string name);

  template <class T>
  static bool isA(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
  }
  template <class T>
  static std::vector<T*> cast(const std::vector<Component*>& in) {
    std::vector<T*> out;
    out.reserve(in.size());
    for (Component* c : in) out.push_back(static_cast<T*>(c));
    return out;
  }
  void updateActiveInHierarchy(bool parentActive);
  void replaceTransform(std::unique_ptr<Transform> transform);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int scene_ = 0;  // meaningful on roots
  size_t worldIndex_ = 0;
};

// Named layers (0..31), as content files and scripts name them.
namespace Layers {
constexpr int kCount = 32;
// -1 when the name is unknown.
int NameToLayer(std::string_view name);
std::string LayerToName(int layer);
void Define(int layer, std::string name);
}  // namespace Layers

}  // namespace engine
