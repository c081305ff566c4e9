/*
 * Loads scenes and loose objects in two stages: text is compiled into a plan, then the plan is
 * realized in the world. The file entry points first resolve and read through Resources, while the
 * string ones compile the caller's text directly. A compile error travels on beside a null plan to
 * build, the one place that turns either outcome into a LoadResult and logs a failure.
 */
#include "engine/content/scene_file.h"

#include "engine/content/plan.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine::content {

namespace {

// A path that does not resolve has no normalized form, so that error quotes it as given; later
// errors carry the resolved name.
std::shared_ptr<const detail::Plan> compileFile(std::string_view path, std::string* error) {
  std::string problem;
  std::optional<std::string> rel = Resources::resolve(path, &problem, {".json"});
  if (!rel) {
    *error = "cannot load scene '" + std::string(path) + "': " + problem;
    return nullptr;
  }
  std::string text;
  if (!detail::readFile(Resources::root() / *rel, text, &problem)) {
    *error = *rel + ": " + problem;
    return nullptr;
  }
  return detail::compileScene(text, *rel, error);
}

// A null plan skips realize, so the compile error passed in becomes the result. Success rests on
// `error` staying empty.
LoadResult build(World& world, const std::shared_ptr<const detail::Plan>& plan, std::string error) {
  LoadResult result;
  if (plan) result.objects = detail::realize(*plan, world, nullptr, &error);
  result.error = std::move(error);
  if (!result.ok()) Log::error(result.error);
  return result;
}

LoadResult replaceScene(World& world, const std::shared_ptr<const detail::Plan>& plan, std::string error) {
  // Compiled before unloading, so assets both scenes use stay loaded across the switch.
  LoadResult result;
  // The lambda captures locals by reference, so it has to run before loadScene returns. A null
  // plan takes this path too, which is why a failed compile still replaces the old scene.
  world.loadScene([&] { result = build(world, plan, std::move(error)); });
  return result;
}

}  // namespace

LoadResult loadScene(World& world, std::string_view path) {
  std::string error;
  auto plan = compileFile(path, &error);
  return replaceScene(world, plan, std::move(error));
}

LoadResult loadObjects(World& world, std::string_view path) {
  std::string error;
  auto plan = compileFile(path, &error);
  return build(world, plan, std::move(error));
}

LoadResult loadSceneFromString(World& world, std::string_view text, std::string_view fileName) {
  std::string error;
  auto plan = detail::compileScene(text, fileName, &error);
  return replaceScene(world, plan, std::move(error));
}

LoadResult loadObjectsFromString(World& world, std::string_view text, std::string_view fileName) {
  std::string error;
  auto plan = detail::compileScene(text, fileName, &error);
  return build(world, plan, std::move(error));
}

}  // namespace engine::content
