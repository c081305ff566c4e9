#pragma once
#include "engine/meta/class.h"

namespace orvel {

// ShakeManager and ShakeType, and the head-up display: UHeadUI, UHudTextEntryCurves,
// UUIFollowTarget, UnitTapSender, UnitTapEvent.
void registerShakeHudTypes(engine::meta::Registry& registry);

}  // namespace orvel
