#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The ShakeEvent cutscene item.
void registerShakeEventTypes(engine::meta::Registry& registry);

}  // namespace orvel
