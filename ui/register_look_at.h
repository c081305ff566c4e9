#pragma once
#include "engine/meta/class.h"

namespace orvel {

// LookAtTarget.
void registerLookAtTypes(engine::meta::Registry& registry);

}  // namespace orvel
