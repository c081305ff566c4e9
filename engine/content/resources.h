#pragma once
// Assets loaded by path from the content folder. Loaders are registered by file extension;
// loaded assets are shared while someone holds them and loaded again after that.
// Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine::content {

class Resources {
 public:
  using Loader = std::function<std::shared_ptr<engine::Object>(const std::filesystem::path& file, std::string* error)>;

  // The content folder that paths are relative to; the current directory by default.
  static void setRoot(const std::filesystem::path& dir);
  static std::filesystem::path root();

  // `extension` with or without the dot, e.g. ".png". A later registration replaces an earlier one.
  static void registerLoader(std::string extension, Loader loader);
  static bool hasLoader(std::string_view extension);

  // `path` is relative to the content folder, '/'-separated, with or without the file's
  // extension. Null (and an error in the log) when the path is bad or the file does not load.
  static std::shared_ptr<engine::Object> Load(std::string_view path);
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path));
  }

  // The same without logging; `error` says why it failed.
  static std::shared_ptr<engine::Object> tryLoad(std::string_view path, std::string* error);

  // The normalized content path ("a/b.json") of the file `path` names, or nullopt with `error`
  // set when the path is empty, absolute, climbs out of the content folder, or names no file.
  // `extensions` lists what an extensionless path may be completed with (all loaders when empty).
  static std::optional<std::string> resolve(std::string_view path, std::string* error,
                                            const std::vector<std::string>& extensions = {});

  // Number of cached assets still alive (for tests and diagnostics).
  static size_t cachedCount();
  // Forgets every cached asset; they stay alive for their holders, and the next load reads the file again.
  static void clearCache();
};

}  // namespace engine::content
