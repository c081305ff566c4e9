// The render module's classes as scripts and content files see them.
#include "engine/render/render_types.h"

#include "engine/content/resources.h"
#include "engine/math/rect.h"
#include "engine/meta/builder.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_codec.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_file.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

using meta::arg;
using meta::ClassBuilder;

// The content path of `file` for error messages, as the other loaders name files.
std::string contentName(const std::filesystem::path& file) {
  std::error_code ec;
  // Both paths are made absolute and normalised before they are compared, so
  // "./content/../content/a.mat" and "content/a.mat" give the same name. The work is on the text
  // of the paths, so symbolic links are not followed. The error_code overloads keep absolute()
  // from throwing filesystem errors while a message is being prepared.
  std::filesystem::path base = std::filesystem::absolute(content::Resources::root(), ec).lexically_normal();
  std::filesystem::path rel = std::filesystem::absolute(file, ec).lexically_normal().lexically_relative(base);
  // With the root /game/content, the file /game/content/mats/a.mat becomes "mats/a.mat". A file
  // outside the root starts with "..", and one with no relative path, such as on another Windows
  // drive, comes out empty; both keep the path they were given. The empty test must stay first, as
  // begin() of an empty path has no element to read.
  return rel.empty() || rel.begin()->string() == ".." ? file.string() : rel.generic_string();
}

// x, y, width and height are registered as fields; the edges, corners, centre and size go through
// getter and setter pairs of Rect. Equality is a lambda, which gives the builder a plain callable
// for the == operator under the name op_Equality.
void registerRect(meta::Registry& r) {
  ClassBuilder<Rect>(r, "engine.Rect")
      .field("x", &Rect::x)
      .field("y", &Rect::y)
      .field("width", &Rect::width)
      .field("height", &Rect::height)
      .constructor<float, float, float, float>({arg("x", 0.0f), arg("y", 0.0f), arg("width", 0.0f), arg("height", 0.0f)})
      .property("xMin", &Rect::xMin, &Rect::setXMin)
      .property("yMin", &Rect::yMin, &Rect::setYMin)
      .property("xMax", &Rect::xMax, &Rect::setXMax)
      .property("yMax", &Rect::yMax, &Rect::setYMax)
      .property("position", &Rect::position, &Rect::setPosition)
      .property("center", &Rect::center, &Rect::setCenter)
      .property("size", &Rect::size, &Rect::setSize)
      .property("min", &Rect::min, &Rect::setMin)
      .property("max", &Rect::max, &Rect::setMax)
      .method("Contains", &Rect::Contains, {arg("point")})
      .method("Overlaps", &Rect::Overlaps, {arg("other")})
      .method("ToString", &Rect::toString)
      .staticMethod("MinMaxRect", &Rect::MinMaxRect, {arg("xmin"), arg("ymin"), arg("xmax"), arg("ymax")})
      .staticProperty("zero", &Rect::zero)
      .staticMethod("op_Equality", [](const Rect& a, const Rect& b) { return a == b; });
}

void registerTextures(meta::Registry& r) {
  meta::enumeration<FilterMode>(r, "engine.FilterMode", {{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}});
  meta::enumeration<TextureWrapMode>(r, "engine.TextureWrapMode",
                                     {{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}, {"MirrorOnce", 3}});
  meta::enumeration<TextureFormat>(r, "engine.TextureFormat", {{"Alpha8", 1}, {"RGB24", 3}, {"RGBA32", 4}});

  ClassBuilder<Texture, Object>(r, "engine.Texture")
      .property("width", &Texture::width)
      .property("height", &Texture::height)
      .property("texelSize", &Texture::texelSize)
      .property("filterMode", &Texture::filterMode, &Texture::setFilterMode)
      .property("wrapMode", &Texture::wrapMode, &Texture::setWrapMode)
      .property("anisoLevel", &Texture::anisoLevel, &Texture::setAnisoLevel);

  ClassBuilder<Texture2D, Texture>(r, "engine.Texture2D")
      .constructor<int, int>({arg("width"), arg("height")})
      .constructor<int, int, TextureFormat, bool>({arg("width"), arg("height"), arg("textureFormat"), arg("mipChain")})
      .property("format", &Texture2D::format)
      .property("mipmapCount", &Texture2D::mipmapCount)
      .property("isReadable", &Texture2D::isReadable)
      .method("GetPixel", &Texture2D::GetPixel, {arg("x"), arg("y")})
      .method("SetPixel", &Texture2D::SetPixel, {arg("x"), arg("y"), arg("color")})
      .method("GetPixels", &Texture2D::GetPixels)
      .method("SetPixels", &Texture2D::SetPixels, {arg("colors")})
      .method("Apply", &Texture2D::Apply, {arg("updateMipmaps", true), arg("makeNoLongerReadable", false)})
      .method("ReadPixels", &Texture2D::ReadPixels,
              {arg("source"), arg("destX"), arg("destY"), arg("recalculateMipMaps", true)})
      .method("EncodeToPNG", [](const Texture2D& t) {
        std::vector<uint8_t> bytes = encodeToPNG(t);
        return std::string(bytes.begin(), bytes.end());
      })
      .staticProperty("whiteTexture", &Texture2D::whiteTexture)
      .staticProperty("blackTexture", &Texture2D::blackTexture);
}

// A property id from Shader.PropertyToID as the name it stands for.
std::string idName(int id) {
  // An empty name means the id is not known. It then turns into text such as "#7", so a failed
  // read logs an error that shows the number. A set with such an id is not refused: the material
  // stores the value under "#7".
  std::string name = Shader::IDToName(id);
  return name.empty() ? "#" + std::to_string(id) : name;
}

// Registers the property type enum, then Shader, then Material. The id overloads of Material
// translate the number with idName() and call the same method as the name overloads, so both forms
// reach the same stored value. Texture offset and scale are registered by name only.
void registerShaderAndMaterial(meta::Registry& r) {
  meta::enumeration<ShaderPropertyType>(r, "engine.ShaderPropertyType",
                                        {{"Color", 0}, {"Vector", 1}, {"Float", 2}, {"Range", 3}, {"Texture", 4}});
  ClassBuilder<Shader, Object>(r, "engine.Shader")
      .staticMethod("Find", &Shader::Find, {arg("name")})
      .staticMethod("PropertyToID", &Shader::PropertyToID, {arg("name")})
      .property("renderQueue", &Shader::renderQueue)
      .property("isSupported", &Shader::isSupported)
      .method("FindPropertyIndex", &Shader::FindPropertyIndex, {arg("propertyName")})
      .method("GetPropertyCount", &Shader::GetPropertyCount)
      .method("GetPropertyName", &Shader::GetPropertyName, {arg("propertyIndex")})
      .method("GetPropertyType", &Shader::GetPropertyType, {arg("propertyIndex")});

  using M = Material;
  using TexPtr = std::shared_ptr<Texture>;
  ClassBuilder<M, Object> b(r, "engine.Material");
  // The renderQueue property reads the queue in effect but writes the material's own. A script
  // that assigns the value it has just read therefore fixes the shader's number on the material,
  // which no longer follows a later shader until -1 is set.
  b.constructor<std::shared_ptr<Shader>>({arg("shader")})
      .constructor<const M&>({arg("source")})
      .property("shader", &M::shader, &M::setShader)
      .property("color", &M::color, &M::setColor)
      .property("mainTexture", &M::mainTexture, &M::setMainTexture)
      .property("mainTextureOffset", &M::mainTextureOffset, &M::setMainTextureOffset)
      .property("mainTextureScale", &M::mainTextureScale, &M::setMainTextureScale)
      .property("renderQueue", &M::renderQueue, &M::setRenderQueue)
      .property("shaderKeywords", &M::shaderKeywords, &M::setShaderKeywords)
      // Property ids come before names: a script's number would also pass as a name.
      .method("HasProperty", [](const M& m, int id) { return m.HasProperty(idName(id)); }, {arg("nameID")})
      .method("HasProperty", &M::HasProperty, {arg("name")})
      .method("GetColor", [](const M& m, int id) { return m.GetColor(idName(id)); }, {arg("nameID")})
      .method("GetColor", &M::GetColor, {arg("name")})
      .method("SetColor", [](M& m, int id, const Color& v) { m.SetColor(idName(id), v); }, {arg("nameID"), arg("value")})
      .method("SetColor", &M::SetColor, {arg("name"), arg("value")})
      .method("GetVector", [](const M& m, int id) { return m.GetVector(idName(id)); }, {arg("nameID")})
      .method("GetVector", &M::GetVector, {arg("name")})
      .method("SetVector", [](M& m, int id, const Vector4& v) { m.SetVector(idName(id), v); },
              {arg("nameID"), arg("value")})
      .method("SetVector", &M::SetVector, {arg("name"), arg("value")})
      .method("GetFloat", [](const M& m, int id) { return m.GetFloat(idName(id)); }, {arg("nameID")})
      .method("GetFloat", &M::GetFloat, {arg("name")})
      .method("SetFloat", [](M& m, int id, float v) { m.SetFloat(idName(id), v); }, {arg("nameID"), arg("value")})
      .method("SetFloat", &M::SetFloat, {arg("name"), arg("value")})
      .method("GetInt", [](const M& m, int id) { return m.GetInt(idName(id)); }, {arg("nameID")})
      .method("GetInt", &M::GetInt, {arg("name")})
      .method("SetInt", [](M& m, int id, int v) { m.SetInt(idName(id), v); }, {arg("nameID"), arg("value")})
      .method("SetInt", &M::SetInt, {arg("name"), arg("value")})
      .method("GetTexture", [](const M& m, int id) { return m.GetTexture(idName(id)); }, {arg("nameID")})
      .method("GetTexture", &M::GetTexture, {arg("name")})
      .method("SetTexture", [](M& m, int id, TexPtr t) { m.SetTexture(idName(id), std::move(t)); },
              {arg("nameID"), arg("value")})
      .method("SetTexture", &M::SetTexture, {arg("name"), arg("value")})
      .method("GetTextureOffset", &M::GetTextureOffset, {arg("name")})
      .method("SetTextureOffset", &M::SetTextureOffset, {arg("name"), arg("value")})
      .method("GetTextureScale", &M::GetTextureScale, {arg("name")})
      .method("SetTextureScale", &M::SetTextureScale, {arg("name"), arg("value")})
      .method("EnableKeyword", &M::EnableKeyword, {arg("keyword")})
      .method("DisableKeyword", &M::DisableKeyword, {arg("keyword")})
      .method("IsKeywordEnabled", &M::IsKeywordEnabled, {arg("keyword")})
      .method("CopyPropertiesFromMaterial", &M::CopyPropertiesFromMaterial, {arg("mat")});
}

// Renderer is the common base and the only class here registered without component(); the concrete
// renderers and Light end with that call. Members registered on Renderer are not repeated on the
// classes that derive from it.
void registerRenderers(meta::Registry& r) {
  ClassBuilder<Renderer, Component>(r, "engine.Renderer")
      .property("enabled", &Renderer::enabled, &Renderer::setEnabled)
      .property("isActiveAndEnabled", &Renderer::isActiveAndEnabled)
      .property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::setSharedMaterial)
      .property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials)
      .property("material", &Renderer::material, &Renderer::setMaterial)
      .property("materials", &Renderer::materials, &Renderer::setMaterials)
      .property("sortingOrder", &Renderer::sortingOrder, &Renderer::setSortingOrder)
      .property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::setSortingLayerName);
  // Adds nothing of its own; what scripts use comes from Renderer.
  ClassBuilder<MeshRenderer, Renderer>(r, "engine.MeshRenderer").component();
  ClassBuilder<SpriteRenderer, Renderer>(r, "engine.SpriteRenderer")
      .property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::setSprite)
      .property("color", &SpriteRenderer::color, &SpriteRenderer::setColor)
      .property("flipX", &SpriteRenderer::flipX, &SpriteRenderer::setFlipX)
      .property("flipY", &SpriteRenderer::flipY, &SpriteRenderer::setFlipY)
      .component();
  ClassBuilder<SkinnedMeshRenderer, Renderer>(r, "engine.SkinnedMeshRenderer")
      .property("rootBone", &SkinnedMeshRenderer::rootBone, &SkinnedMeshRenderer::setRootBone)
      .property("bones", &SkinnedMeshRenderer::bones, &SkinnedMeshRenderer::setBones)
      .property("updateWhenOffscreen", &SkinnedMeshRenderer::updateWhenOffscreen,
                &SkinnedMeshRenderer::setUpdateWhenOffscreen)
      .component();

  // The numbers must match LightType in light.h.
  meta::enumeration<LightType>(r, "engine.LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
  // The properties go through the setters of Light, so its limits hold for scripts as well: an
  // intensity of -2 reads back as 0 and a spotAngle of 200 as 179.
  ClassBuilder<Light, Behaviour>(r, "engine.Light")
      .property("type", &Light::type, &Light::setType)
      .property("color", &Light::color, &Light::setColor)
      .property("intensity", &Light::intensity, &Light::setIntensity)
      .property("range", &Light::range, &Light::setRange)
      .property("spotAngle", &Light::spotAngle, &Light::setSpotAngle)
      .property("cullingMask", &Light::cullingMask, &Light::setCullingMask)
      .component();
}

// engine.Graphics: static drawing calls.
struct GraphicsStatics {};

void registerCameras(meta::Registry& r) {
  meta::enumeration<RenderTextureFormat>(r, "engine.RenderTextureFormat",
                                         {{"ARGB32", 0}, {"Depth", 1}, {"Default", 7}});
  using RT = RenderTexture;
  ClassBuilder<RT, Texture>(r, "engine.RenderTexture")
      .constructor<int, int, int>({arg("width"), arg("height"), arg("depth", 0)})
      .property("depth", &RT::depth)
      .property("width", &RT::width, &RT::setWidth)
      .property("height", &RT::height, &RT::setHeight)
      .method("Create", &RT::Create)
      .method("Release", &RT::Release)
      .method("IsCreated", &RT::IsCreated)
      .staticMethod("GetTemporary", [](int w, int h, int depth) { return RT::GetTemporary(w, h, depth); },
                    {arg("width"), arg("height"), arg("depthBuffer", 0)})
      .staticMethod("ReleaseTemporary", &RT::ReleaseTemporary, {arg("temp")})
      .staticProperty("active", &RT::active, &RT::setActive);

  ClassBuilder<Mesh, Object>(r, "engine.Mesh")
      .constructor<>()
      .property("vertices", &Mesh::vertices, &Mesh::setVertices)
      .property("uv", &Mesh::uv, &Mesh::setUv)
      .property("colors", &Mesh::colors, &Mesh::setColors)
      .property("triangles", &Mesh::triangles, &Mesh::setTriangles)
      .property("vertexCount", &Mesh::vertexCount)
      .method("Clear", &Mesh::Clear);
  ClassBuilder<MeshFilter, Component>(r, "engine.MeshFilter")
      .property("sharedMesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh)
      .property("mesh", &MeshFilter::sharedMesh, &MeshFilter::setSharedMesh)
      .component();

  meta::enumeration<CameraClearFlags>(r, "engine.CameraClearFlags",
                                      {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
  using C = Camera;
  ClassBuilder<C, Behaviour>(r, "engine.Camera")
      .property("fieldOfView", &C::fieldOfView, &C::setFieldOfView)
      .property("nearClipPlane", &C::nearClipPlane, &C::setNearClipPlane)
      .property("farClipPlane", &C::farClipPlane, &C::setFarClipPlane)
      .property("orthographic", &C::orthographic, &C::setOrthographic)
      .property("orthographicSize", &C::orthographicSize, &C::setOrthographicSize)
      .property("depth", &C::depth, &C::setDepth)
      .property("cullingMask", &C::cullingMask, &C::setCullingMask)
      .property("clearFlags", &C::clearFlags, &C::setClearFlags)
      .property("backgroundColor", &C::backgroundColor, &C::setBackgroundColor)
      .property("rect", &C::rect, &C::setRect)
      .property("pixelRect", &C::pixelRect)
      .property("pixelWidth", &C::pixelWidth)
      .property("pixelHeight", &C::pixelHeight)
      .property("aspect", &C::aspect, &C::setAspect)
      .property("targetTexture", &C::targetTexture, &C::setTargetTexture)
      .method("SetReplacementShader", &C::SetReplacementShader, {arg("shader"), arg("replacementTag")})
      .method("ResetReplacementShader", &C::ResetReplacementShader)
      .method("RenderWithShader", &C::RenderWithShader, {arg("shader"), arg("replacementTag")})
      .method("Render", &C::Render)
      .method("CopyFrom", &C::CopyFrom, {arg("other")})
      .method("ResetAspect", &C::ResetAspect)
      .method("WorldToScreenPoint", &C::WorldToScreenPoint, {arg("position")})
      .method("WorldToViewportPoint", &C::WorldToViewportPoint, {arg("position")})
      .method("ScreenToWorldPoint", &C::ScreenToWorldPoint, {arg("position")})
      .method("ViewportToWorldPoint", &C::ViewportToWorldPoint, {arg("position")})
      .method("ScreenToViewportPoint", &C::ScreenToViewportPoint, {arg("position")})
      .method("ViewportToScreenPoint", &C::ViewportToScreenPoint, {arg("position")})
      .staticProperty("main", &C::main)
      .staticProperty("allCamerasCount", &C::allCamerasCount)
      .staticProperty("allCameras", &C::allCameras)
      .component();

  ClassBuilder<GraphicsStatics>(r, "engine.Graphics")
      .staticMethod("Blit",
                    [](std::shared_ptr<Texture> src, std::shared_ptr<RenderTexture> dst) { Graphics::Blit(src, dst); },
                    {arg("source"), arg("dest")})
      .staticMethod("Blit",
                    [](std::shared_ptr<Texture> src, std::shared_ptr<RenderTexture> dst, std::shared_ptr<Material> m) {
                      Graphics::Blit(src, dst, m.get());
                    },
                    {arg("source"), arg("dest"), arg("mat")});
}

}  // namespace

void registerRenderLoaders() {
  auto load = [](const std::filesystem::path& file, std::string* error) -> std::shared_ptr<engine::Object> {
    return Material::loadFile(file, contentName(file), error);
  };
  content::Resources::registerLoader(".mat", load);
  content::Resources::registerLoader(".material", load);
  content::Resources::registerLoader(".shader", [](const std::filesystem::path& file, std::string* error)
                                                    -> std::shared_ptr<engine::Object> {
    return loadShaderFile(file, error);
  });
}

void registerRenderTypes(meta::Registry& r) {
  if (r.find("engine.Material")) return;
  registerRect(r);
  registerTextures(r);
  registerShaderAndMaterial(r);
  registerRenderers(r);
  registerCameras(r);
  registerRenderLoaders();
}

}  // namespace engine
