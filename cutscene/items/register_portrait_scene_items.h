#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The portrait, video, scenery, time and post-processing items, LiHuiNode and Trigger2DEvent.
void registerPortraitSceneItemTypes(engine::meta::Registry& registry);

}  // namespace orvel
