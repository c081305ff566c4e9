#pragma once
// JSON pointers and the small phrases that content-file errors are made of
// ("file: /objects/0/fields/speed: expected a number, got string").
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine::content {

// A key escaped as one JSON pointer token (RFC 6901: "~" -> "~0", "/" -> "~1").
inline std::string pointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string child(const std::string& path, std::string_view key) { return path + "/" + pointerToken(key); }
inline std::string child(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }
inline std::string got(const nlohmann::ordered_json& j) { return std::string(", got ") + j.type_name(); }

}  // namespace engine::content
