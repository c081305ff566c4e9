#pragma once
// Shaders by name. Each declares the properties its materials carry (name, type, default) and
// the render queue it draws in. The GLSL programs behind the names come with the drawing layer;
// here a shader is the contract materials and content files are checked against.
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
  // A process-wide id per property name, for scripts that address properties by number.
  static int PropertyToID(std::string_view name);
  // The name of an id PropertyToID gave; empty for any other number.
  static std::string IDToName(int id);
  // What a material gets in place of a null shader.
  static std::shared_ptr<Shader> errorShader();

  int renderQueue() const { return renderQueue_; }
  bool isSupported() const { return true; }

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
};

}  // namespace engine
