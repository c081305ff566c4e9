#pragma once
// Per-renderer property values drawn over its materials' own (engine.MaterialPropertyBlock):
// a renderer can change a colour or float for itself without copying its materials. Colours and
// vectors share one table, floats another, as in Material.
#include <map>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, const Color& c) { vectors_[std::string(name)] = Vector4(c.r, c.g, c.b, c.a); }
  void SetVector(std::string_view name, const Vector4& v) { vectors_[std::string(name)] = v; }
  void SetFloat(std::string_view name, float f) { floats_[std::string(name)] = f; }
  // Zero when the block holds no value of that name.
  Color GetColor(std::string_view name) const {
    const Vector4 v = GetVector(name);
    return Color(v.x, v.y, v.z, v.w);
  }
  Vector4 GetVector(std::string_view name) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? Vector4() : it->second;
  }
  float GetFloat(std::string_view name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
  }
  bool isEmpty() const { return vectors_.empty() && floats_.empty(); }
  void Clear() {
    vectors_.clear();
    floats_.clear();
  }

  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

 private:
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
};

}  // namespace engine
