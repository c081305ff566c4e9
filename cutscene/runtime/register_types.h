#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The cutscene runtime's classes: timeline model, player, revert records, registry.
void registerCutsceneRuntimeTypes(engine::meta::Registry& registry);

}  // namespace orvel
