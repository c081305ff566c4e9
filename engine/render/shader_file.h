#pragma once
// Shader files shipped with the content; see shader_file.cpp for the format.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/shader.h"

namespace engine {

// Reads and registers the shader a file describes; null with `error` when it is not one.
std::shared_ptr<Shader> loadShaderFile(const std::filesystem::path& file, std::string* error = nullptr);
// The content's "shaders/<name>.shader", loaded and registered; null when there is none.
std::shared_ptr<Shader> findShaderFile(std::string_view name);

}  // namespace engine
