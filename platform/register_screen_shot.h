#pragma once
#include "engine/meta/class.h"

namespace orvel {

// ScreenShot.
void registerScreenShotTypes(engine::meta::Registry& registry);

}  // namespace orvel
