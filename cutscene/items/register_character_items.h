#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The character items and the character revert item.
void registerCharacterItemTypes(engine::meta::Registry& registry);

}  // namespace orvel
