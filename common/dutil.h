#pragma once
// Object helpers the head-up display and the scripts use.
#include <string>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace orvel {

class DUtil {
 public:
  // Walks `path` ("a/b/c") below `sceneRoot`, creating each missing node as a scene object with a
  // UI rect; returns the last node.
  static engine::Transform* createGameObjects(const std::string& path, bool bSceneUI, engine::Transform* sceneRoot);
  static void Destroy(engine::Object* obj);
  static void DestroyImmediate(engine::Object* obj);
  static bool ObjIsNotNull(const engine::Object* obj) { return obj && obj->alive(); }
  static bool ObjIsNotNull() { return false; }
  static void ClearGameObject(engine::SceneObject*) {}
};

}  // namespace orvel
