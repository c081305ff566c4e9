#pragma once
// Scene files: {"objects": [...]} under the content folder, built into a world.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace engine::content {

struct LoadResult {
  // Empty on success; otherwise "file: /json/path: problem".
  std::string error;
  // The top-level objects the load created, in file order.
  std::vector<SceneObject*> objects;

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// The loads below never throw. On failure they destroy everything they created, log the error
// and return it. `world` must be the current world.

// Replaces the scene: unloads it (objects kept alive across loads stay), then builds the file's
// objects. On failure the scene is left empty but for the kept objects.
LoadResult loadScene(World& world, std::string_view path);
// Adds a file's objects to the scene without unloading anything.
LoadResult loadObjects(World& world, std::string_view path);

// The same from text held in memory; `fileName` is what errors name.
LoadResult loadSceneFromString(World& world, std::string_view text, std::string_view fileName);
LoadResult loadObjectsFromString(World& world, std::string_view text, std::string_view fileName);

}  // namespace engine::content
