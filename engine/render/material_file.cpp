// Material files: the shader by name and the values of its properties, checked against the
// shader's declarations when the file is read.
#include <fstream>
#include "engine/content/json_path.h"
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/resources.h"
#include "engine/render/material.h"

namespace engine {

namespace {

using content::child;
using content::got;

using json = nlohmann::ordered_json;

std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }


// Words for the error messages. The switch has no default case, so a compiler can warn when a new
// type lacks a name; "?" covers values outside the enum.
const char* typeName(ShaderPropertyType t) {
  switch (t) {
    case ShaderPropertyType::Color: return "Color";
    case ShaderPropertyType::Vector: return "Vector";
    case ShaderPropertyType::Float: return "Float";
    case ShaderPropertyType::Range: return "Range";
    case ShaderPropertyType::Texture: return "Texture";
  }
  return "?";
}

class Reader {
 public:
  explicit Reader(std::string_view file) : file_(file) {}

  std::shared_ptr<Material> run(std::string_view text, std::string* error) {
    std::shared_ptr<Material> material = read(text);
    // The caller's string is written only on failure; after a success it still holds whatever it
    // held before.
    if (!material && error) *error = error_;
    return material;
  }

 private:
  // Records the problem and returns false, so a check can end with "return fail(...)". Only the
  // first problem is kept. With a path the message reads "a.mat: /shader: problem"; an empty path,
  // meaning the whole document, leaves that part out.
  bool fail(const std::string& path, const std::string& problem) {
    if (error_.empty()) error_ = file_ + ": " + (path.empty() ? std::string() : path + ": ") + problem;
    return false;
  }

  std::shared_ptr<Material> read(std::string_view text) {
    json doc;
    try {
      doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
      std::string what = e.what();
      if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
        what = what.substr(close + 2);
      }
      fail("", "malformed JSON: " + what);
      return nullptr;
    }
    if (!doc.is_object()) {
      fail("", "a material file holds one object" + got(doc));
      return nullptr;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const std::string& key = it.key();
      if (key != "shader" && key != "properties" && key != "renderQueue" && key != "keywords") {
        fail(child("", key), "unknown key " + inQuotes(key) + " (expected shader, properties, renderQueue or keywords)");
        return nullptr;
      }
    }
    auto shaderName = doc.find("shader");
    if (shaderName == doc.end()) {
      fail("", "missing \"shader\"");
      return nullptr;
    }
    if (!shaderName->is_string()) {
      fail("/shader", "expected a shader name" + got(*shaderName));
      return nullptr;
    }
    std::shared_ptr<Shader> shader = Shader::tryFind(shaderName->get<std::string>());
    if (!shader) {
      fail("/shader", "no shader named " + inQuotes(shaderName->get<std::string>()));
      return nullptr;
    }
    auto material = std::make_shared<Material>(shader);

    if (auto queue = doc.find("renderQueue"); queue != doc.end()) {
      if (!queue->is_number_integer() || queue->get<int64_t>() < -1 || queue->get<int64_t>() > RenderQueue::Max) {
        fail("/renderQueue", "expected an integer from -1 to " + std::to_string(RenderQueue::Max) + ", got " +
                                 queue->dump());
        return nullptr;
      }
      material->setRenderQueue(static_cast<int>(queue->get<int64_t>()));
    }
    if (auto keywords = doc.find("keywords"); keywords != doc.end()) {
      if (!keywords->is_array()) {
        fail("/keywords", "expected an array of keyword names" + got(*keywords));
        return nullptr;
      }
      for (size_t i = 0; i < keywords->size(); ++i) {
        const json& k = (*keywords)[i];
        if (!k.is_string() || k.get<std::string>().empty()) {
          fail(child("/keywords", i), "expected a keyword name" + got(k));
          return nullptr;
        }
        material->EnableKeyword(k.get<std::string>());
      }
    }
    if (auto properties = doc.find("properties"); properties != doc.end()) {
      if (!properties->is_object()) {
        fail("/properties", "expected an object of property values" + got(*properties));
        return nullptr;
      }
      for (auto it = properties->begin(); it != properties->end(); ++it) {
        if (!readProperty(*material, *shader, it.key(), it.value(), child("/properties", it.key()))) return nullptr;
      }
    }
    return material;
  }

  // Accepts minCount to 4 numbers and writes only as many as the array has, so the caller's preset
  // values remain for the rest. `out` must have room for 4 floats.
  bool readNumbers(const json& j, size_t minCount, const std::string& path, const std::string& expected,
                   float* out) {
    if (!j.is_array() || j.size() < minCount || j.size() > 4) return fail(path, "expected " + expected + got(j));
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return fail(child(path, i), "expected a number" + got(j[i]));
      out[i] = j[i].get<float>();
    }
    return true;
  }

  // Needs exactly two numbers. `out` is assigned only after both have been checked, so a failure
  // leaves it as it was.
  bool readVector2(const json& j, const std::string& path, Vector2& out) {
    if (!j.is_array() || j.size() != 2) return fail(path, "expected [x, y]" + got(j));
    for (size_t i = 0; i < 2; ++i) {
      if (!j[i].is_number()) return fail(child(path, i), "expected a number" + got(j[i]));
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }

  bool readTexture(Material& material, const std::string& name, const json& j, const std::string& path) {
    // null clears the texture but does not touch the offset and scale of the slot.
    if (j.is_null()) {
      material.SetTexture(name, nullptr);
      return true;
    }
    if (!j.is_object() || !j.contains("asset")) {
      return fail(path, "expected {\"asset\": path} or null for texture property " + inQuotes(name) + got(j));
    }
    Vector2 offset;
    Vector2 scale = Vector2::one();
    // Offset, scale and unknown keys are checked before the asset is loaded, so a mistake in them
    // is reported without loading anything.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "offset") {
        if (!readVector2(it.value(), child(path, key), offset)) return false;
      } else if (key == "scale") {
        if (!readVector2(it.value(), child(path, key), scale)) return false;
      } else if (key != "asset") {
        return fail(child(path, key), "unknown key " + inQuotes(key) + " in a texture (expected asset, offset or scale)");
      }
    }
    const json& asset = j.at("asset");
    const std::string assetPath = child(path, "asset");
    if (!asset.is_string()) return fail(assetPath, "expected a content path" + got(asset));
    std::string problem;
    std::shared_ptr<engine::Object> loaded = content::Resources::tryLoad(asset.get<std::string>(), &problem);
    if (!loaded) return fail(assetPath, problem);
    // tryLoad() returns content of any type; the cast gives null for something like another
    // material, and the message then names the type that was found.
    auto texture = std::dynamic_pointer_cast<Texture>(loaded);
    if (!texture) {
      return fail(assetPath, "asset " + inQuotes(asset.get<std::string>()) + " is a " + inQuotes(loaded->typeName()) +
                                 ", not a texture");
    }
    // The slot is written only after everything has passed. Offset and scale are set even if the
    // file omits them, which puts the values from the top of this block into the slot.
    material.SetTexture(name, std::move(texture));
    material.SetTextureOffset(name, offset);
    material.SetTextureScale(name, scale);
    return true;
  }

  bool readProperty(Material& material, const Shader& shader, const std::string& name, const json& j,
                    const std::string& path) {
    // The declaration decides which JSON shape is accepted. Without one the shape decides the
    // table: 0.5 becomes a float, [1, 2] the vector (1, 2, 0, 0), and an object or null a texture.
    const ShaderProperty* declared = shader.findProperty(name);
    if (!declared) {
      // Kept for shaders that declare it; the JSON shape says what it is.
      if (j.is_number()) {
        material.SetFloat(name, j.get<float>());
        return true;
      }
      if (j.is_array()) {
        float v[4] = {0, 0, 0, 0};
        if (!readNumbers(j, 2, path, "[x, y], [x, y, z] or [x, y, z, w]", v)) return false;
        material.SetVector(name, {v[0], v[1], v[2], v[3]});
        return true;
      }
      if (j.is_object() || j.is_null()) return readTexture(material, name, j, path);
      return fail(path, "expected a number, an array of numbers or {\"asset\": path} for " + inQuotes(name) + got(j));
    }
    // Names type and property for the messages, as in "Color property '_Color'".
    const std::string label = std::string(typeName(declared->type)) + " property " + inQuotes(name);
    switch (declared->type) {
      case ShaderPropertyType::Color: {
        // Alpha is preset to 1, so [1, 0.5, 0] gives an opaque colour; four numbers replace it.
        float v[4] = {0, 0, 0, 1};
        if (!readNumbers(j, 3, path, "[r, g, b] or [r, g, b, a] for " + label, v)) return false;
        material.SetColor(name, Color(v[0], v[1], v[2], v[3]));
        return true;
      }
      case ShaderPropertyType::Vector: {
        // Missing components stay 0: [3, 4] is stored as (3, 4, 0, 0).
        float v[4] = {0, 0, 0, 0};
        if (!readNumbers(j, 2, path, "[x, y], [x, y, z] or [x, y, z, w] for " + label, v)) return false;
        material.SetVector(name, {v[0], v[1], v[2], v[3]});
        return true;
      }
      case ShaderPropertyType::Float:
      case ShaderPropertyType::Range:
        if (!j.is_number()) return fail(path, "expected a number for " + label + got(j));
        material.SetFloat(name, j.get<float>());
        return true;
      case ShaderPropertyType::Texture: return readTexture(material, name, j, path);
    }
    return false;
  }

  std::string file_;
  std::string error_;
};

}  // namespace

std::shared_ptr<Material> Material::parse(std::string_view text, std::string_view fileName, std::string* error) {
  return Reader(fileName).run(text, error);
}

std::shared_ptr<Material> Material::loadFile(const std::filesystem::path& file, std::string_view fileName,
                                             std::string* error) {
  // The name is used for messages only; the file is opened through `file`. An empty name falls
  // back to the path.
  const std::string name = fileName.empty() ? file.string() : std::string(fileName);
  // Binary mode hands the bytes to the parser unchanged, without newline translation.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = name + ": cannot read the file";
    return nullptr;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which parse() then reports as malformed JSON.
  text << in.rdbuf();
  return parse(text.str(), name, error);
}

}  // namespace engine
