#pragma once
// A material: a shader and the values of its properties, plus keywords and a render queue.
//
// Colours and vectors share one table, as do floats and ints, so GetVector reads a colour and
// GetInt a float. A material starts with the shader's declared properties at their defaults.
// Setting a property the shader does not declare stores it anyway (a later shader may use it),
// but HasProperty answers for the shader's declarations only. Reading a property the material
// holds no value for logs an error and gives zero / null.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Material : public Object {
 public:
  // A null shader is logged and replaced by the error shader.
  explicit Material(std::shared_ptr<Shader> shader);
  // A copy with its own property values: what `new Material(other)` gives scripts.
  Material(const Material& other);
  Material& operator=(const Material&) = delete;
  ~Material() override;

  // Material files (.mat / .material): {"shader": name, "properties": {...}, "renderQueue": n,
  // "keywords": [...]}. Null with `error` = "file: /json/path: problem" when the text is not one.
  // Texture properties name assets: {"asset": path, "offset": [x, y], "scale": [x, y]}.
  static std::shared_ptr<Material> parse(std::string_view text, std::string_view fileName, std::string* error);
  static std::shared_ptr<Material> loadFile(const std::filesystem::path& file, std::string_view fileName,
                                            std::string* error);

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  // Keeps every stored value; properties the new shader declares and the material lacks get
  // their defaults.
  void setShader(std::shared_ptr<Shader> shader);

  // "_Color", "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void setColor(const Color& c) { SetColor("_Color", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
  void setMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vector2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void setMainTextureOffset(const Vector2& v) { SetTextureOffset("_MainTex", v); }
  Vector2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void setMainTextureScale(const Vector2& v) { SetTextureScale("_MainTex", v); }

  // The queue it draws in: its own, or the shader's while that is -1.
  int renderQueue() const;
  // -1 (the shader's) to RenderQueue::Max; values outside are clamped.
  void setRenderQueue(int queue);
  int ownRenderQueue() const { return renderQueue_; }

  bool HasProperty(std::string_view name) const;

  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& value);
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
  Vector2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const Vector2& offset);
  Vector2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vector2& scale);

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  std::vector<std::string> shaderKeywords() const;
  void setShaderKeywords(const std::vector<std::string>& keywords);

  // Takes every property value and keyword of `other`; the shader and render queue stay.
  void CopyPropertiesFromMaterial(const Material& other);

  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset;
    Vector2 scale = Vector2::one();
  };
  // What the drawing layer binds.
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

 private:
  friend class Renderer;
  // A renderer's own instance dies with the renderer, whoever else still holds it.
  void destroyAsInstance() { destroyNow(); }
  void addDefaults();
  void missing(const char* kind, std::string_view name) const;
  TextureSlot* slot(std::string_view name);

  std::shared_ptr<Shader> shader_;
  int renderQueue_ = -1;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
};

}  // namespace engine
