#pragma once
// The render module as scripts and content files see it.
namespace engine {

namespace meta {
class Registry;
}

// engine.Rect, engine.Shader, engine.Material, engine.Texture, engine.Texture2D,
// engine.Renderer and its kinds, engine.Light, and their enums. Also registers the material
// file loaders with Resources. Safe to call more than once.
void registerRenderTypes(meta::Registry& registry);

// Resources loads ".mat" and ".material" files as materials.
void registerRenderLoaders();

}  // namespace engine
