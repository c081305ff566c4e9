// The effect shaders the render services look up by name: outlines, inversion, colour grading,
// and the sprite and particle shaders their helpers use.
#include "render/shaders.h"

#include "engine/core/scene_object.h"
#include "engine/render/shader.h"

namespace orvel {

namespace {

using engine::BlendMode;
using engine::CompareFunction;
using engine::RenderQueue::Overlay;
using engine::RenderQueue::Transparent;
using engine::ShaderPass;
using P = engine::ShaderProperty;

// Full-screen passes: no depth.
ShaderPass imagePass(const char* fragment, BlendMode blend = BlendMode::Opaque) {
  ShaderPass p;
  p.fragment = fragment;
  p.blend = blend;
  p.zWrite = false;
  p.zTest = CompareFunction::Always;
  return p;
}

// Silhouettes of tempRT (alpha) outlined over the scene: pixels outside a silhouette and within
// _Width pixels of one take the outline colour, fading with distance by _Gradient; pixels
// inside take the mask colour by its alpha. _Iterations sets how many directions are searched
// (four per iteration).
const char* const kDrawOutline4 = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform sampler2D _SceneTex;
uniform vec4 _Color;
uniform vec4 _MaskColor;
uniform float _Width;
uniform float _Iterations;
uniform float _Gradient;
bool occupied(vec2 uv) { return texture(_MainTex, uv).a > 0.01; }
void main() {
  vec4 scene = texture(_SceneTex, v_uv);
  if (occupied(v_uv)) {
    fragColor = vec4(mix(scene.rgb, _MaskColor.rgb, _MaskColor.a), scene.a);
    return;
  }
  int directions = max(4, int(_Iterations) * 4);
  int width = int(_Width);
  float nearest = 1e6;
  for (int d = 0; d < directions; ++d) {
    float angle = 6.2831853 * float(d) / float(directions);
    vec2 dir = vec2(cos(angle), sin(angle)) * _MainTex_TexelSize.xy;
    for (int r = 1; r <= width; ++r) {
      if (float(r) >= nearest) break;
      if (occupied(v_uv + dir * float(r))) { nearest = float(r); break; }
    }
  }
  if (nearest > _Width) { fragColor = scene; return; }
  float k = pow(clamp(1.0 - (nearest - 1.0) / max(_Width, 1.0), 0.0, 1.0), max(_Gradient, 0.001));
  fragColor = vec4(mix(scene.rgb, _Color.rgb, k * _Color.a), scene.a);
}
)";

const char* const kWhite = R"(
void main() { fragColor = vec4(1.0); }
)";

const char* const kSolidColor = R"(
void main() { fragColor = vec4(1.0, 1.0, 1.0, 1.0); }
)";

const char* const kBlur = R"(
uniform sampler2D _MainTex;
uniform vec4 _Tap0;
uniform vec4 _Tap1;
uniform vec4 _Tap2;
uniform vec4 _Tap3;
void main() {
  fragColor = 0.25 * (texture(_MainTex, v_uv + _Tap0.xy) + texture(_MainTex, v_uv + _Tap1.xy) +
                      texture(_MainTex, v_uv + _Tap2.xy) + texture(_MainTex, v_uv + _Tap3.xy));
}
)";

// Drawn with the erase blend: the silhouette is cut out of the blurred halo under it.
const char* const kCutoff = R"(
uniform sampler2D _MainTex;
void main() { fragColor = vec4(0.0, 0.0, 0.0, texture(_MainTex, v_uv).a); }
)";

// The halo (_MainTex) laid over the scene in _Color, _Intensity times stronger.
const char* const kComposer = R"(
uniform sampler2D _MainTex;
uniform sampler2D _SceneTex;
uniform vec4 _Color;
uniform float _Intensity;
void main() {
  vec4 scene = texture(_SceneTex, v_uv);
  float halo = clamp(texture(_MainTex, v_uv).a * _Intensity, 0.0, 1.0);
  fragColor = vec4(mix(scene.rgb, _Color.rgb, halo * _Color.a), scene.a);
}
)";

const char* const kInverse = R"(
uniform sampler2D _MainTex;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  fragColor = vec4(1.0 - c.rgb, c.a);
}
)";

// Lookup textures are strips of size × size slices (size² × size texels): red across a slice,
// green up, blue from slice to slice.
const char* const kLut = R"(
uniform sampler2D _MainTex;
uniform sampler2D _LUT;
uniform vec4 _LUT_TexelSize;
uniform sampler2D _LUTNext;
uniform vec4 _LUTNext_TexelSize;
uniform float _Contribution;
uniform float _LerpFactor;
vec3 grade(sampler2D lut, vec4 texel, vec3 c) {
  float size = texel.w;
  float blue = clamp(c.b, 0.0, 1.0) * (size - 1.0);
  float s0 = floor(blue);
  float s1 = min(s0 + 1.0, size - 1.0);
  float x = (clamp(c.r, 0.0, 1.0) * (size - 1.0) + 0.5) * texel.x;
  float y = (clamp(c.g, 0.0, 1.0) * (size - 1.0) + 0.5) * texel.y;
  vec3 a = texture(lut, vec2(x + s0 * size * texel.x, y)).rgb;
  vec3 b = texture(lut, vec2(x + s1 * size * texel.x, y)).rgb;
  return mix(a, b, blue - s0);
}
void main() {
  vec4 c = texture(_MainTex, v_uv);
  vec3 graded = mix(grade(_LUT, _LUT_TexelSize, c.rgb), grade(_LUTNext, _LUTNext_TexelSize, c.rgb), _LerpFactor);
  fragColor = vec4(mix(c.rgb, graded, _Contribution), c.a);
}
)";

// UI graphics that grey out (_ShowGray 1) and darken while pressed (_Rate).
const char* const kUiGray = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _ShowGray;
uniform float _Rate;
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
  float gray = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(mix(c.rgb, vec3(gray), clamp(_ShowGray, 0.0, 1.0)) * (1.0 - _Rate), c.a);
}
)";

const char* const kSpriteMirror = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, vec2(1.0 - v_uv.x, v_uv.y)) * _Color * v_color; }
)";

const char* const kParticlesAlpha = R"(
uniform sampler2D _MainTex;
uniform vec4 _TintColor;
void main() { fragColor = 2.0 * v_color * _TintColor * texture(_MainTex, v_uv); }
)";

ShaderPass spritePass(const char* fragment) {
  ShaderPass p;
  p.fragment = fragment;
  p.blend = BlendMode::Alpha;
  p.zWrite = false;
  return p;
}

}  // namespace

void registerRenderShaders() {
  using engine::Shader;
  if (Shader::tryFind("Custom/DrawOutline4")) return;
  const engine::Color white = engine::Color::white();
  Shader::Register("Custom/DrawOutline4",
                   {P::texture("_MainTex"), P::texture("_SceneTex"), P::color("_Color", engine::Color(1, 0, 0, 1)),
                    P::color("_MaskColor", engine::Color(0, 0, 0, 0)), P::floating("_Width", 6),
                    P::floating("_Iterations", 3), P::floating("_Gradient", 1), P::floating("_StartTime", 0)},
                   Overlay, imagePass(kDrawOutline4));
  Shader::Register("Custom/DrawOccupied", {P::texture("_MainTex")}, engine::RenderQueue::Geometry,
                   imagePass(kWhite));
  Shader::Register("Custom/SolidColor", {}, engine::RenderQueue::Geometry, ShaderPass{"", kSolidColor});
  Shader::Register("Custom/OutLineComposer",
                   {P::texture("_MainTex"), P::texture("_SceneTex"), P::color("_Color", engine::Color(1, 1, 0, 1)),
                    P::floating("_Intensity", 2)},
                   Overlay, imagePass(kComposer));
  Shader::Register("Custom/OutLineBlur",
                   {P::texture("_MainTex"), P::vector("_Tap0", {}), P::vector("_Tap1", {}), P::vector("_Tap2", {}),
                    P::vector("_Tap3", {})},
                   Overlay, imagePass(kBlur));
  Shader::Register("Custom/OutLineCutoff", {P::texture("_MainTex")}, Overlay, imagePass(kCutoff, BlendMode::Erase));
  Shader::Register("PostProcess/Inverse", {P::texture("_MainTex")}, Overlay, imagePass(kInverse));
  Shader::Register("Tidewing/LUTColorGrading",
                   {P::texture("_MainTex"), P::texture("_LUT"), P::texture("_LUTNext"), P::range("_Contribution", 1),
                    P::range("_LerpFactor", 0)},
                   Overlay, imagePass(kLut));
  Shader::Register("Sprites/Mirror", {P::texture("_MainTex"), P::color("_Color", white)}, Transparent,
                   spritePass(kSpriteMirror));
  Shader::Register("Particles/Alpha Blended",
                   {P::color("_TintColor", engine::Color(0.5f, 0.5f, 0.5f, 0.5f)), P::texture("_MainTex")},
                   Transparent, spritePass(kParticlesAlpha));
  Shader::Register("UI/Gray",
                   {P::texture("_MainTex"), P::color("_Color", white), P::floating("_ShowGray", 0),
                    P::range("_Rate", 0)},
                   Transparent, spritePass(kUiGray));
  // Both outline implementations draw what their owners put on this layer.
  if (engine::Layers::NameToLayer("PostEffect") < 0 && engine::Layers::LayerToName(11).empty()) {
    engine::Layers::Define(11, "PostEffect");
  }
}

}  // namespace orvel
