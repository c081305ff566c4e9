#pragma once
namespace engine::meta {
class Registry;
}

namespace orvel {
// PostProcessMgr and the effects, the material and map helpers; registers their shaders.
void registerRenderServiceTypes(engine::meta::Registry& registry);
// ColorContrast; after the UI widgets (it is a UIEffectShow).
void registerColorContrastTypes(engine::meta::Registry& registry);
}  // namespace orvel
