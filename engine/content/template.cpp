/*
 * Turns content text into an asset that can be built into the world many times. loadFile reads the
 * text and hands it to parse, which compiles it into a constant plan that the template keeps. Each
 * instantiate realizes that same plan afresh in the current world. Reflection exposes instantiate
 * and Resources::Load through a module that the constructor registers.
 */
#include "engine/content/template.h"

#include "engine/content/plan.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/meta/builder.h"

namespace engine::content {

std::shared_ptr<Template> Template::parse(std::string_view text, std::string_view fileName, std::string* error) {
  std::shared_ptr<const detail::Plan> plan = detail::compileTemplate(text, fileName, error);
  if (!plan) return nullptr;
  return std::make_shared<Template>(std::move(plan));
}

// The chosen name is passed on to parse, so read errors and compile errors name the file alike.
std::shared_ptr<Template> Template::loadFile(const std::filesystem::path& file, std::string_view fileName,
                                             std::string* error) {
  std::string text;
  std::string problem;
  const std::string name = fileName.empty() ? file.string() : std::string(fileName);
  if (!detail::readFile(file, text, &problem)) {
    if (error) *error = name + ": " + problem;
    return nullptr;
  }
  return parse(text, name, error);
}

// `plan` must not be null, since its file name is read here.
Template::Template(std::shared_ptr<const detail::Plan> plan) : plan_(std::move(plan)) {
  registerContentTypes();
  std::string_view file = plan_->file;
  // The asset is named after its file, as assets are.
  size_t slash = file.find_last_of('/');
  std::string_view stem = slash == std::string_view::npos ? file : file.substr(slash + 1);
  // Only the last extension goes, and a leading dot is kept: "prefabs/enemy.json" gives "enemy",
  // "a.b.json" gives "a.b" and ".json" stays whole.
  if (size_t dot = stem.rfind('.'); dot != std::string_view::npos && dot > 0) stem = stem.substr(0, dot);
  setName(std::string(stem));
}

Template::~Template() = default;

SceneObject* Template::instantiate(Transform* parent) const {
  std::string error;
  SceneObject* made = instantiate(parent, &error);
  if (!made) Log::error(error);
  return made;
}

SceneObject* Template::instantiate(Transform* parent, std::string* error) const {
  // Shared holders can keep the template's memory after it has been destroyed, so liveness is
  // checked on each call.
  if (!alive()) {
    if (error) *error = plan_->file + ": the template was destroyed";
    return nullptr;
  }
  std::string problem;
  std::vector<SceneObject*> made = detail::realize(*plan_, World::current(), parent, &problem);
  if (made.empty()) {
    // An empty problem means it was built, then destroyed by its own awake.
    if (error) *error = problem.empty() ? plan_->file + ": the instance destroyed itself while waking" : problem;
    return nullptr;
  }
  // A template holds one object tree, so the first top-level object is the root of the whole
  // instance.
  return made.front();
}

const std::string& Template::fileName() const { return plan_->file; }

namespace {
// Empty tag type: the class builder needs a type to attach the static Load to.
struct ResourcesApi {};

void registerTypes(meta::Registry& r) {
  meta::ClassBuilder<Template, engine::Object>(r, "engine.Template")
      .method(
          "Instantiate", [](const Template& t, Transform* parent) { return t.instantiate(parent); },
          {meta::arg("parent", meta::Value())})
      .property("fileName", [](const Template& t) { return t.fileName(); });
  // engine.Resources.Load("prefabs/enemy") — relative to the content folder, extension optional.
  meta::ClassBuilder<ResourcesApi>(r, "engine.Resources")
      .staticMethod("Load", [](const std::string& path) { return Resources::Load(path); }, {meta::arg("path")});
}
}  // namespace

void registerContentTypes() { meta::Registry::get().addModule("engine.content", &registerTypes); }

}  // namespace engine::content
