#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The camera items, CameraCoverNode, the fade items and MaskInEvent.
void registerCameraFadeItemTypes(engine::meta::Registry& registry);

}  // namespace orvel
