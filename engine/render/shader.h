#pragma once
// Shaders by name. Each declares the properties its materials carry (name, type, default), the
// render queue it draws in and the GLSL ES 3 program that draws it (see ShaderPass).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4 };

// Queues draw in increasing order; transparent geometry after opaque.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
constexpr int Max = 5000;
}  // namespace RenderQueue

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
  Vector4 defaultVector;      // Color and Vector
  float defaultFloat = 0;     // Float and Range
  std::string defaultTexture;  // Texture: "white", "black", "gray" or "bump"

  static ShaderProperty color(std::string name, const engine::Color& value);
  static ShaderProperty vector(std::string name, const Vector4& value);
  static ShaderProperty floating(std::string name, float value);
  static ShaderProperty range(std::string name, float value);
  static ShaderProperty texture(std::string name, std::string defaultTexture = "white");
};

// Erase scales what is there by one minus the drawn alpha (cuts shapes out of an image).
enum class BlendMode { Opaque = 0, Alpha = 1, Additive = 2, Premultiplied = 3, Erase = 4 };
enum class CompareFunction { Always = 0, Less = 1, LessEqual = 2 };

// The GLSL ES 3 program of a shader and its fixed state. The vertex stage may be left empty for
// the standard one: attributes a_position (vec3), a_uv (vec2), a_color (vec4); it passes v_uv
// (a_uv scaled and offset by u_MainTex_ST) and v_color. Uniforms named like a material property
// ("_Color", "_MainTex", "_Width") take the material's value (ints as floats); "<tex>_TexelSize"
// is (1/w, 1/h, w, h) of that texture. Built-in uniforms: u_MVP, u_Model, u_Time (real time
// since start-up), u_ScreenParams (target width, height, 1 + 1/w, 1 + 1/h).
struct ShaderPass {
  std::string vertex;
  std::string fragment;
  BlendMode blend = BlendMode::Opaque;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
};

class Shader : public Object {
 public:
  Shader(std::string name, std::vector<ShaderProperty> properties, int renderQueue = RenderQueue::Geometry);
  ~Shader() override;

  // The shader registered under `name`; null (and a warning naming it) when there is none.
  static std::shared_ptr<Shader> Find(std::string_view name);
  // The same without the warning.
  static std::shared_ptr<Shader> tryFind(std::string_view name);
  // Adds a shader under its name, replacing an earlier one of that name (materials made from
  // the earlier one keep it). Built in: "Standard", "UI/Default", "Sprites/Default",
  // "Unlit/Color", "Unlit/Texture", "Unlit/Transparent" and "Hidden/InternalErrorShader".
  static std::shared_ptr<Shader> Register(std::string name, std::vector<ShaderProperty> properties,
                                          int renderQueue = RenderQueue::Geometry);
  static std::shared_ptr<Shader> Register(std::string name, std::vector<ShaderProperty> properties, int renderQueue,
                                          ShaderPass pass, std::map<std::string, std::string> tags = {});
  // A process-wide id per property name, for scripts that address properties by number.
  static int PropertyToID(std::string_view name);
  // The name of an id PropertyToID gave; empty for any other number.
  static std::string IDToName(int id);
  // What a material gets in place of a null shader.
  static std::shared_ptr<Shader> errorShader();

  int renderQueue() const { return renderQueue_; }
  // False when it has no program, or its program failed to compile (logged once).
  bool isSupported() const;

  const ShaderPass* pass() const { return hasPass_ ? &pass_ : nullptr; }
  void setPass(ShaderPass pass);
  // Tags for replacement rendering ("RenderType" = "Opaque", ...).
  const std::map<std::string, std::string>& tags() const { return tags_; }
  void setTags(std::map<std::string, std::string> tags) { tags_ = std::move(tags); }
  std::string tag(const std::string& key) const;
  // The same without a copy: the empty string when the tag is missing.
  const std::string& tagValue(const std::string& key) const;
  // The linked GL program (0 when it cannot be made). Needs the GL context.
  unsigned program() const;

  const std::vector<ShaderProperty>& properties() const { return properties_; }
  const ShaderProperty* findProperty(std::string_view name) const;
  int FindPropertyIndex(std::string_view name) const;  // -1 when not declared
  int GetPropertyCount() const { return static_cast<int>(properties_.size()); }
  // Index out of range: logged, "" / Float.
  std::string GetPropertyName(int index) const;
  ShaderPropertyType GetPropertyType(int index) const;

 private:
  std::vector<ShaderProperty> properties_;
  int renderQueue_;
  ShaderPass pass_;
  bool hasPass_ = false;
  std::map<std::string, std::string> tags_;
  mutable unsigned program_ = 0;
  mutable bool compileFailed_ = false;
};

// The programs of the built-in shaders; a shader without one stays unsupported.
bool builtinShaderPass(std::string_view name, ShaderPass* pass);

}  // namespace engine
