#pragma once
// A template: one object tree read from a content file, built afresh by each instantiate.
// `.json` files under the content folder load through Resources as templates.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace engine::content {

namespace detail {
struct Plan;
}

class Template : public engine::Object {
 public:
  // Parses a template held in memory; `fileName` is what errors name. Null with `error` set
  // when the text is not a valid template (types, fields, references and assets are all checked).
  static std::shared_ptr<Template> parse(std::string_view text, std::string_view fileName, std::string* error);
  // Reads `file`; errors name it as `fileName` (the content path), or as the file path when empty.
  static std::shared_ptr<Template> loadFile(const std::filesystem::path& file, std::string_view fileName,
                                            std::string* error);

  explicit Template(std::shared_ptr<const detail::Plan> plan);
  ~Template() override;

  // A new tree in the current world, under `parent` (local pose as in the file) or as a root.
  // Its components awake after every field is set. Null, with the error logged, on failure.
  SceneObject* instantiate(Transform* parent = nullptr) const;
  // The same without logging; `error` says why it failed.
  SceneObject* instantiate(Transform* parent, std::string* error) const;

  // The name errors carry: the content path of the file.
  const std::string& fileName() const;

 private:
  std::shared_ptr<const detail::Plan> plan_;
};

// Adds engine.Template to reflection; runs once however often it is called.
void registerContentTypes();

}  // namespace engine::content
