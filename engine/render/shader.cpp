#include "engine/render/shader.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/render/shader_file.h"

namespace engine {

ShaderProperty ShaderProperty::color(std::string name, const engine::Color& value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Color;
  // Colours are stored as a Vector4, so Color and Vector properties share defaultVector.
  p.defaultVector = value.toVector4();
  return p;
}

ShaderProperty ShaderProperty::vector(std::string name, const Vector4& value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Vector;
  p.defaultVector = value;
  return p;
}

ShaderProperty ShaderProperty::floating(std::string name, float value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Float;
  p.defaultFloat = value;
  return p;
}

ShaderProperty ShaderProperty::range(std::string name, float value) {
  // Shares defaultFloat with Float properties; only the type differs, and no limits are stored.
  ShaderProperty p = floating(std::move(name), value);
  p.type = ShaderPropertyType::Range;
  return p;
}

ShaderProperty ShaderProperty::texture(std::string name, std::string defaultTexture) {
  ShaderProperty p;
  p.name = std::move(name);
  p.type = ShaderPropertyType::Texture;
  p.defaultTexture = std::move(defaultTexture);
  return p;
}

namespace {

using P = ShaderProperty;

// Shaders live for the process: materials and content refer to them by name at any time.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& shaders() {
  static auto* all = [] {
    auto* m = new std::map<std::string, std::shared_ptr<Shader>, std::less<>>;
    auto add = [m](const char* name, std::vector<ShaderProperty> properties, int queue) {
      auto shader = std::make_shared<Shader>(name, std::move(properties), queue);
      ShaderPass pass;
      if (builtinShaderPass(name, &pass)) shader->setPass(std::move(pass));
      // What replacement rendering matches on.
      shader->setTags({{"RenderType", queue >= RenderQueue::Transparent ? "Transparent" : "Opaque"}});
      (*m)[name] = shader;
    };
    const Color white = Color::white();
    add("Standard",
        {P::color("_Color", white), P::texture("_MainTex"), P::range("_Cutoff", 0.5f), P::range("_Glossiness", 0.5f),
         P::range("_Metallic", 0.0f), P::floating("_BumpScale", 1.0f), P::texture("_BumpMap", "bump"),
         P::color("_EmissionColor", Color::black()), P::texture("_EmissionMap", "white")},
        RenderQueue::Geometry);
    add("UI/Default",
        {P::texture("_MainTex"), P::color("_Color", white), P::floating("_StencilComp", 8),
         P::floating("_Stencil", 0), P::floating("_StencilOp", 0), P::floating("_StencilWriteMask", 255),
         P::floating("_StencilReadMask", 255), P::floating("_ColorMask", 15),
         P::floating("_UseUIAlphaClip", 0)},
        RenderQueue::Transparent);
    add("Sprites/Default", {P::texture("_MainTex"), P::color("_Color", white)}, RenderQueue::Transparent);
    add("Unlit/Color", {P::color("_Color", white)}, RenderQueue::Geometry);
    add("Unlit/Texture", {P::texture("_MainTex")}, RenderQueue::Geometry);
    add("Unlit/Transparent", {P::texture("_MainTex")}, RenderQueue::Transparent);
    add("Hidden/InternalErrorShader", {}, RenderQueue::Geometry);
    add("Hidden/BlitCopy", {P::texture("_MainTex")}, RenderQueue::Overlay);
    return m;
  }();
  return *all;
}

std::map<std::string, int, std::less<>>& propertyIds() {
  static auto* ids = new std::map<std::string, int, std::less<>>;
  return *ids;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue)
    : Object(std::move(name)), properties_(std::move(properties)), renderQueue_(renderQueue) {}

Shader::~Shader() = default;

std::shared_ptr<Shader> Shader::tryFind(std::string_view name) {
  auto& all = shaders();
  auto it = all.find(name);
  if (it != all.end()) return it->second;
  return findShaderFile(name);
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  if (auto shader = tryFind(name)) return shader;
  Log::warning("Shader.Find: no shader named '" + std::string(name) + "'");
  return nullptr;
}

std::shared_ptr<Shader> Shader::Register(std::string name, std::vector<ShaderProperty> properties, int renderQueue) {
  // The name is copied here and moved only on the next line, where it becomes the key; moving it
  // here would leave the key with a moved-from string.
  auto shader = std::make_shared<Shader>(name, std::move(properties), renderQueue);
  shaders()[std::move(name)] = shader;
  return shader;
}

std::shared_ptr<Shader> Shader::Register(std::string name, std::vector<ShaderProperty> properties, int renderQueue,
                                         ShaderPass pass, std::map<std::string, std::string> tags) {
  auto shader = std::make_shared<Shader>(name, std::move(properties), renderQueue);
  shader->setPass(std::move(pass));
  shader->setTags(std::move(tags));
  shaders()[std::move(name)] = shader;
  return shader;
}

void Shader::setPass(ShaderPass pass) {
  pass_ = std::move(pass);
  hasPass_ = true;
  compileFailed_ = false;
}

std::string Shader::tag(const std::string& key) const { return tagValue(key); }

const std::string& Shader::tagValue(const std::string& key) const {
  static const std::string none;
  auto it = tags_.find(key);
  return it == tags_.end() ? none : it->second;
}

// Nothing here erases entries, so at() finds the built-in one or whatever Register last put under
// that name.
std::shared_ptr<Shader> Shader::errorShader() { return shaders().at("Hidden/InternalErrorShader"); }

int Shader::PropertyToID(std::string_view name) {
  auto& ids = propertyIds();
  if (auto it = ids.find(name); it != ids.end()) return it->second;
  // Entries are never removed, so size plus one is unused: the first name gets 1, the second 2,
  // and 0 is never handed out.
  int id = static_cast<int>(ids.size()) + 1;
  ids.emplace(std::string(name), id);
  return id;
}

std::string Shader::IDToName(int id) {
  // The map is ordered by name, so finding a number takes a linear scan.
  for (const auto& [name, value] : propertyIds()) {
    if (value == id) return name;
  }
  return {};
}

const ShaderProperty* Shader::findProperty(std::string_view name) const {
  for (const auto& p : properties_) {
    // Points into properties_, so it is valid only while the shader lives. With duplicate names
    // the first declared wins, as in FindPropertyIndex.
    if (p.name == name) return &p;
  }
  return nullptr;
}

int Shader::FindPropertyIndex(std::string_view name) const {
  for (size_t i = 0; i < properties_.size(); ++i) {
    if (properties_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::string Shader::GetPropertyName(int index) const {
  if (index < 0 || index >= GetPropertyCount()) {
    Log::error("Shader.GetPropertyName: index " + std::to_string(index) + " out of range for shader '" + name() + "'");
    return {};
  }
  return properties_[static_cast<size_t>(index)].name;
}

ShaderPropertyType Shader::GetPropertyType(int index) const {
  if (index < 0 || index >= GetPropertyCount()) {
    Log::error("Shader.GetPropertyType: index " + std::to_string(index) + " out of range for shader '" + name() + "'");
    // A real Float property gives the same value, so compare the index with GetPropertyCount()
    // first to tell them apart.
    return ShaderPropertyType::Float;
  }
  return properties_[static_cast<size_t>(index)].type;
}

}  // namespace engine
