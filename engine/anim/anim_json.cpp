#include "engine/anim/anim_json.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/content/resources.h"

namespace engine::anim_detail {

void fail(const std::string& where, const std::string& what) {
  throw FormatError(where.empty() ? what : where + ": " + what);
}

std::string child(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string child(const std::string& where, size_t index) { return where + "[" + std::to_string(index) + "]"; }

namespace {
std::string got(const json& j) { return std::string(", got ") + j.type_name(); }
}  // namespace

void expectObject(const json& j, const std::string& where) {
  if (!j.is_object()) fail(where, "expected an object" + got(j));
}

void expectArray(const json& j, const std::string& where) {
  if (!j.is_array()) fail(where, "expected an array" + got(j));
}

void onlyKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& where) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (std::string_view a : allowed) known = known || it.key() == a;
    if (!known) fail(child(where, it.key()), "unknown key");
  }
}

float asNumber(const json& j, const std::string& where) {
  if (!j.is_number()) fail(where, "expected a number" + got(j));
  const double d = j.get<double>();
  if (!std::isfinite(d)) fail(where, "expected a finite number");
  return static_cast<float>(d);
}

float numberOr(const json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : asNumber(*it, child(where, key));
}

float needNumber(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) fail(child(where, key), "missing");
  return asNumber(*it, child(where, key));
}

bool boolOr(const json& obj, const char* key, bool fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) fail(child(where, key), "expected true or false" + got(*it));
  return it->get<bool>();
}

int intOr(const json& obj, const char* key, int fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number_integer()) fail(child(where, key), "expected an integer" + got(*it));
  const auto v = it->get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) fail(child(where, key), "integer out of range");
  return static_cast<int>(v);
}

std::string stringOr(const json& obj, const char* key, std::string fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) fail(child(where, key), "expected a string" + got(*it));
  return it->get<std::string>();
}

std::string needString(const json& obj, const char* key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) fail(child(where, key), "missing");
  if (!it->is_string()) fail(child(where, key), "expected a string" + got(*it));
  return it->get<std::string>();
}

json readJsonFile(const std::filesystem::path& file, const std::string& name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FormatError(name + ": cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  try {
    return json::parse(buffer.str());
  } catch (const json::exception& e) {
    throw FormatError(name + ": not valid JSON (" + e.what() + ")");
  }
}

std::string contentName(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::absolute(content::Resources::root(), ec).lexically_normal();
  std::filesystem::path rel = std::filesystem::absolute(file, ec).lexically_normal().lexically_relative(base);
  return rel.empty() || rel.begin()->string() == ".." ? file.string() : rel.generic_string();
}

}  // namespace engine::anim_detail
