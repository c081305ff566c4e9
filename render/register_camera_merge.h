#pragma once
#include "engine/meta/class.h"

namespace orvel {

// CameraMergeRender and its render data, AdjustCamera, SetStageShadowTexture, AddSortingLayers.
void registerCameraMergeTypes(engine::meta::Registry& registry);

}  // namespace orvel
