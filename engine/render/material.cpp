/*
 * Stores a material's values in three tables (vectors, floats, texture slots) beside a set of
 * keywords, and answers reads from those tables rather than from the shader. The shader comes in
 * only for declarations, default values and the fallback render queue. Setters add missing
 * entries, while getters never do: they log through missing() and return a fallback. Construction,
 * a shader change and a copy from another material end in addDefaults(), which needs shader_ to be
 * non-null; the constructor and setShader() keep it so.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (!shader_) {
    Log::error("Material: the shader is null; using the error shader");
    shader_ = Shader::errorShader();
  }
  addDefaults();
}

// Passes only the name to the base, so the copy is an object of its own. The tables are copied by
// value, but the shader and the textures in the slots stay shared. A new field must be added to
// this list by hand.
Material::Material(const Material& other)
    : Object(other.name()),
      shader_(other.shader_),
      renderQueue_(other.renderQueue_),
      vectors_(other.vectors_),
      floats_(other.floats_),
      textures_(other.textures_),
      keywords_(other.keywords_) {}

Material::~Material() = default;

void Material::addDefaults() {
  // try_emplace leaves an existing entry alone, so this can run again after a shader change
  // without resetting values that were already set.
  for (const ShaderProperty& p : shader_->properties()) {
    switch (p.type) {
      case ShaderPropertyType::Color:
      case ShaderPropertyType::Vector: vectors_.try_emplace(p.name, p.defaultVector); break;
      case ShaderPropertyType::Float:
      case ShaderPropertyType::Range: floats_.try_emplace(p.name, p.defaultFloat); break;
      // The slot starts with a null texture and a scale of one.
      case ShaderPropertyType::Texture: textures_.try_emplace(p.name); break;
    }
  }
}

void Material::setShader(std::shared_ptr<Shader> shader) {
  // Unlike the constructor, a null here changes nothing: the material keeps its current shader.
  if (!shader) {
    Log::error("Material.shader: cannot set a null shader on '" + name() + "'");
    return;
  }
  shader_ = std::move(shader);
  addDefaults();
}

int Material::renderQueue() const { return renderQueue_ == -1 ? shader_->renderQueue() : renderQueue_; }

// Anything below -1 ends up as -1, so -5 means "use the shader's queue".
void Material::setRenderQueue(int queue) { renderQueue_ = std::clamp(queue, -1, RenderQueue::Max); }

bool Material::HasProperty(std::string_view name) const { return shader_->findProperty(name) != nullptr; }

// Only logs; the calling getter picks the value to return.
void Material::missing(const char* kind, std::string_view property) const {
  Log::error("Material '" + name() + "' with shader '" + shader_->name() + "' doesn't have a " + kind +
             " property '" + std::string(property) + "'");
}

Vector4 Material::GetVector(std::string_view property) const {
  if (auto it = vectors_.find(property); it != vectors_.end()) return it->second;
  missing("vector", property);
  return {};
}

void Material::SetVector(std::string_view property, const Vector4& value) {
  // Looks up by string_view first, so a std::string key is built only when the property is new.
  if (auto it = vectors_.find(property); it != vectors_.end()) {
    it->second = value;
  } else {
    vectors_.emplace(std::string(property), value);
  }
}

Color Material::GetColor(std::string_view property) const {
  if (auto it = vectors_.find(property); it != vectors_.end()) return Color(it->second);
  missing("color", property);
  return Color::clear();
}

void Material::SetColor(std::string_view property, const Color& value) { SetVector(property, value.toVector4()); }

float Material::GetFloat(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  missing("float", property);
  return 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
  if (auto it = floats_.find(property); it != floats_.end()) {
    it->second = value;
  } else {
    floats_.emplace(std::string(property), value);
  }
}

int Material::GetInt(std::string_view property) const {
  // The cast drops the fraction: a stored 2.9 reads as 2 and -2.9 as -2.
  if (auto it = floats_.find(property); it != floats_.end()) return static_cast<int>(it->second);
  missing("int", property);
  return 0;
}

// A float holds whole numbers exactly only up to 16777216, so 16777217 reads back as 16777216.
void Material::SetInt(std::string_view property, int value) { SetFloat(property, static_cast<float>(value)); }

// Creates the slot on first use, so setting an offset or scale before any texture works and leaves
// the texture null. The pointer stays good while other slots are added, since std::map does not
// move its nodes.
Material::TextureSlot* Material::slot(std::string_view property) {
  auto it = textures_.find(property);
  if (it == textures_.end()) it = textures_.emplace(std::string(property), TextureSlot{}).first;
  return &it->second;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
  // A slot without a texture returns null with no log; the error is for properties that have no
  // slot at all.
  if (auto it = textures_.find(property); it != textures_.end()) return it->second.texture;
  missing("texture", property);
  return nullptr;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
  slot(property)->texture = std::move(texture);
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  if (auto it = textures_.find(property); it != textures_.end()) return it->second.offset;
  missing("texture", property);
  return {};
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) { slot(property)->offset = offset; }

Vector2 Material::GetTextureScale(std::string_view property) const {
  if (auto it = textures_.find(property); it != textures_.end()) return it->second.scale;
  missing("texture", property);
  // The fallback is one, the same scale a new slot has, not zero.
  return Vector2::one();
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) { slot(property)->scale = scale; }

void Material::EnableKeyword(std::string_view keyword) {
  if (!keyword.empty()) keywords_.emplace(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const { return keywords_.find(keyword) != keywords_.end(); }

// The keywords come from a std::set, so they are sorted and free of duplicates, whatever order
// they were enabled in.
std::vector<std::string> Material::shaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

void Material::setShaderKeywords(const std::vector<std::string>& keywords) {
  keywords_.clear();
  // Going through EnableKeyword() drops empty strings.
  for (const auto& k : keywords) EnableKeyword(k);
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  if (&other == this) return;
  // The tables are replaced, not merged: a value only this material held is gone unless its shader
  // declares the property, and then it returns to the default.
  vectors_ = other.vectors_;
  floats_ = other.floats_;
  textures_ = other.textures_;
  keywords_ = other.keywords_;
  // Declarations of our own shader that the other material lacks keep a value to read.
  addDefaults();
}

}  // namespace engine
