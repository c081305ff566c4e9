#pragma once
// The script API as documents: Lua language-server annotations and a Markdown reference, both
// made from what a reflection registry holds, so they name exactly what scripts can reach.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::meta {
class Registry;
}

namespace orvel::apidoc {

// The command that rewrites the committed copies under docs/api.
inline constexpr const char* kRefreshCommand = "cmake --build --preset debug --target api-docs";

// The committed copies' names inside their folder.
inline constexpr const char* kLuaFile = "orvel.lua";
inline constexpr const char* kMarkdownFile = "README.md";

// A `---@meta` file: classes, fields, functions with overloads, enums, List/Map and the
// routine helpers. Classes sort by name, members keep their registration order.
std::string luaAnnotations(const engine::meta::Registry& registry);

// The same API as a reference page: an index by namespace, then every class and enum.
std::string markdownReference(const engine::meta::Registry& registry);

// Compares both documents with the copies in `dir`; one line per missing or stale file, each
// naming the file and the refresh command. Empty when both are current.
std::vector<std::string> staleDocs(const engine::meta::Registry& registry, const std::filesystem::path& dir);

}  // namespace orvel::apidoc
