/*
 * Builds scene paths by reusing the first child that matches each name and creating the rest, and
 * destroys objects only after checking that they are non-null and alive.
 */
#include "common/dutil.h"

#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace orvel {

// For "hud/icon", the loop handles "hud", moves `begin` to 4, then handles "icon" beneath it. With
// a null `sceneRoot` the first node is always created, without a parent.
engine::Transform* DUtil::createGameObjects(const std::string& path, bool, engine::Transform* sceneRoot) {
  engine::Transform* at = sceneRoot;
  size_t begin = 0;
  while (begin <= path.size()) {
    size_t slash = path.find('/', begin);
    std::string part = path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
    engine::Transform* next = nullptr;
    if (at) {
      for (engine::Transform* child : at->children()) {
        if (child->sceneObject()->name() == part) {
          next = child;
          break;
        }
      }
    }
    if (!next) {
      engine::SceneObject* made = engine::World::current().createObject(part);
      if (at) made->transform()->SetParent(at, false);
      // If the registry lacks this class, the node is still created, without the rect.
      if (const engine::meta::Class* rect = engine::meta::Registry::get().find("engine.RectTransform")) {
        if (auto component = rect->createComponent()) made->addComponent(std::move(component));
      }
      next = made->transform();
    }
    at = next;
    if (slash == std::string::npos) break;
    begin = slash + 1;
  }
  return at;
}

void DUtil::Destroy(engine::Object* obj) {
  if (ObjIsNotNull(obj)) engine::Object::Destroy(obj);
}

void DUtil::DestroyImmediate(engine::Object* obj) {
  if (ObjIsNotNull(obj)) engine::Object::DestroyImmediate(obj);
}

}  // namespace orvel
