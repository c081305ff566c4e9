#pragma once
#include "engine/meta/class.h"

namespace engine::meta {

// engine.Time, engine.Log, engine.Application, engine.Screen.
void registerScriptApiTypes(Registry& registry);

}  // namespace engine::meta
