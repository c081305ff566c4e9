#pragma once
#include "engine/meta/class.h"

namespace orvel {

// BattleRoot and its NodeData record.
void registerBattleRootTypes(engine::meta::Registry& registry);

}  // namespace orvel
