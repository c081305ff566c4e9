#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The scroll views, pointer listeners and widgets, text widgets and shape widgets of the UI.
void registerWidgetTypes(engine::meta::Registry& registry);

}  // namespace orvel
