// Shader files (.shader): a shader's name, properties, render queue, fixed state and GLSL, shipped
// with the content under "shaders/". A name Shader::Find does not know is looked for as
// "shaders/<name>.shader" ("Custom/Glow" -> shaders/Custom/Glow.shader).
//
//   {"name": "Custom/Glow", "queue": 3000, "blend": "alpha", "zWrite": false, "zTest": "lessEqual",
//    "tags": {"RenderType": "Transparent"},
//    "properties": {"_Color": {"type": "color", "default": [1, 1, 1, 1]},
//                   "_MainTex": {"type": "texture", "default": "white"},
//                   "_Power": {"type": "range", "default": 1}},
//    "fragment": "...GLSL..." or "fragmentFile": "Glow.frag", "vertex" / "vertexFile" optional}
#include "engine/render/shader_file.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {

using json = nlohmann::json;

bool readText(const std::filesystem::path& file, std::string* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

Vector4 vec(const json& v) {
  Vector4 out;
  float* f[] = {&out.x, &out.y, &out.z, &out.w};
  for (size_t i = 0; i < 4 && i < v.size(); ++i) *f[i] = v[i].get<float>();
  return out;
}

}  // namespace

std::shared_ptr<Shader> loadShaderFile(const std::filesystem::path& file, std::string* error) {
  auto fail = [&](const std::string& problem) -> std::shared_ptr<Shader> {
    if (error) *error = file.string() + ": " + problem;
    return nullptr;
  };
  std::string text;
  if (!readText(file, &text)) return fail("cannot be read");
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
  try {
    if (!doc.contains("name") || !doc["name"].is_string()) return fail("/name: a shader name is required");
    std::string name = doc["name"];
    std::vector<ShaderProperty> properties;
    if (doc.contains("properties")) {
      for (const auto& [pname, p] : doc["properties"].items()) {
        std::string type = p.value("type", "float");
        const json def = p.contains("default") ? p["default"] : json();
        if (type == "color") {
          properties.push_back(ShaderProperty::color(pname, def.is_array() ? Color(vec(def)) : Color::white()));
        } else if (type == "vector") {
          properties.push_back(ShaderProperty::vector(pname, def.is_array() ? vec(def) : Vector4()));
        } else if (type == "float" || type == "range" || type == "int") {
          float f = def.is_number() ? def.get<float>() : 0.0f;
          properties.push_back(type == "range" ? ShaderProperty::range(pname, f) : ShaderProperty::floating(pname, f));
        } else if (type == "texture") {
          properties.push_back(ShaderProperty::texture(pname, def.is_string() ? def.get<std::string>() : "white"));
        } else {
          return fail("/properties/" + pname + "/type: unknown type '" + type + "'");
        }
      }
    }
    ShaderPass pass;
    auto stage = [&](const char* inline_, const char* fileKey, std::string* out) -> bool {
      if (doc.contains(inline_)) {
        *out = doc[inline_].get<std::string>();
      } else if (doc.contains(fileKey)) {
        if (!readText(file.parent_path() / doc[fileKey].get<std::string>(), out)) return false;
      }
      return true;
    };
    if (!stage("vertex", "vertexFile", &pass.vertex)) return fail("/vertexFile: cannot be read");
    if (!stage("fragment", "fragmentFile", &pass.fragment)) return fail("/fragmentFile: cannot be read");
    if (pass.fragment.empty()) return fail("/fragment: a fragment stage is required");
    std::string blend = doc.value("blend", "opaque");
    if (blend == "opaque") {
      pass.blend = BlendMode::Opaque;
    } else if (blend == "alpha") {
      pass.blend = BlendMode::Alpha;
    } else if (blend == "additive") {
      pass.blend = BlendMode::Additive;
    } else if (blend == "premultiplied") {
      pass.blend = BlendMode::Premultiplied;
    } else if (blend == "erase") {
      pass.blend = BlendMode::Erase;
    } else {
      return fail("/blend: unknown blend '" + blend + "'");
    }
    pass.zWrite = doc.value("zWrite", pass.blend == BlendMode::Opaque);
    std::string zTest = doc.value("zTest", "lessEqual");
    pass.zTest = zTest == "always" ? CompareFunction::Always
                 : zTest == "less" ? CompareFunction::Less
                                   : CompareFunction::LessEqual;
    std::map<std::string, std::string> tags;
    if (doc.contains("tags")) {
      for (const auto& [k, v] : doc["tags"].items()) tags[k] = v.get<std::string>();
    }
    int queue = doc.value("queue", pass.blend == BlendMode::Opaque ? RenderQueue::Geometry : RenderQueue::Transparent);
    return Shader::Register(name, std::move(properties), queue, std::move(pass), std::move(tags));
  } catch (const json::exception& e) {
    return fail(std::string("bad value: ") + e.what());
  }
}

std::shared_ptr<Shader> findShaderFile(std::string_view name) {
  // Names stay inside the content folder.
  if (name.empty() || name[0] == '/' || name.find("..") != std::string_view::npos) return nullptr;
  std::filesystem::path file = content::Resources::root() / "shaders" / (std::string(name) + ".shader");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  std::string error;
  auto shader = loadShaderFile(file, &error);
  if (!shader) Log::error("Shader '" + std::string(name) + "': " + error);
  return shader;
}

}  // namespace engine
