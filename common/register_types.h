#pragma once
#include "engine/meta/class.h"

namespace orvel {

// MyExtensions, DUtil, the fade and colour markers and the text builder scripts use.
void registerCommonTypes(engine::meta::Registry& registry);

}  // namespace orvel
