#pragma once
// Shared reading of the anim module's JSON files. Readers throw FormatError with a path
// ("clips[0].events[1].time: expected a number"); each loader catches it at its boundary and
// turns it into the load error, so a bad file never leaves a half-built asset behind.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class AnimationClip;
}

namespace engine::anim_detail {

using json = nlohmann::json;

struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& where, const std::string& what);
std::string child(const std::string& where, std::string_view key);
std::string child(const std::string& where, size_t index);

void expectObject(const json& j, const std::string& where);
void expectArray(const json& j, const std::string& where);
// Refuses keys outside `allowed`, so that a misspelt key is an error rather than ignored.
void onlyKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& where);

float numberOr(const json& obj, const char* key, float fallback, const std::string& where);
float needNumber(const json& obj, const char* key, const std::string& where);
bool boolOr(const json& obj, const char* key, bool fallback, const std::string& where);
int intOr(const json& obj, const char* key, int fallback, const std::string& where);
std::string stringOr(const json& obj, const char* key, std::string fallback, const std::string& where);
std::string needString(const json& obj, const char* key, const std::string& where);
float asNumber(const json& j, const std::string& where);

// Reads and parses a file; syntax errors name the file and the place.
json readJsonFile(const std::filesystem::path& file, const std::string& name);

// The content path of a file for messages (relative to the content folder when inside it).
std::string contentName(const std::filesystem::path& file);

// One clip object (the form of `.anim` files and of a controller's inline clips).
// `defaultName` names a clip whose object has no "name".
std::shared_ptr<AnimationClip> parseClip(const json& j, const std::string& where,
                                         const std::string& defaultName = "New Animation");

}  // namespace engine::anim_detail
