// The programs of the engine's built-in shaders (fragment stages; the vertex stage is the
// standard one).
#include <string_view>

#include "engine/render/shader.h"

namespace engine {

namespace {

const char* const kTextureTimesColor = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, v_uv) * _Color * v_color; }
)";

// UI graphics: with "_UseUIAlphaClip" on (graphics that write the stencil) nearly transparent
// fragments are dropped, so a mask takes the shape of its sprite's alpha.
const char* const kUi = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _UseUIAlphaClip;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
  if (_UseUIAlphaClip > 0.5 && c.a < 0.001) discard;
  fragColor = c;
}
)";

const char* const kColor = R"(
uniform vec4 _Color;
void main() { fragColor = _Color * v_color; }
)";

const char* const kTexture = R"(
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
)";

const char* const kError = R"(
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

}  // namespace

bool builtinShaderPass(std::string_view name, ShaderPass* pass) {
  ShaderPass p;
  if (name == "Standard") {
    p.fragment = kTextureTimesColor;
  } else if (name == "UI/Default") {
    p.fragment = kUi;
    p.blend = BlendMode::Alpha;
    p.zWrite = false;
  } else if (name == "Sprites/Default") {
    p.fragment = kTextureTimesColor;
    p.blend = BlendMode::Alpha;
    p.zWrite = false;
  } else if (name == "Unlit/Color") {
    p.fragment = kColor;
  } else if (name == "Unlit/Texture") {
    p.fragment = kTexture;
  } else if (name == "Unlit/Transparent") {
    p.fragment = kTexture;
    p.blend = BlendMode::Alpha;
    p.zWrite = false;
  } else if (name == "Hidden/InternalErrorShader") {
    p.fragment = kError;
  } else if (name == "Hidden/BlitCopy") {
    p.fragment = R"(
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, v_uv); }
)";
    p.zWrite = false;
    p.zTest = CompareFunction::Always;
  } else {
    return false;
  }
  *pass = std::move(p);
  return true;
}

}  // namespace engine
