#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The stock items, their tracks and the overlay and capture components, by reflected name.
void registerStockItemTypes(engine::meta::Registry& r);

}  // namespace orvel
