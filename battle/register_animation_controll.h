#pragma once
#include "engine/meta/class.h"

namespace orvel {

// AnimationControll with its records, TextAsset (and the .txt / .bytes loaders) and the skin
// adapter of the skeletal runtime.
void registerAnimationControllTypes(engine::meta::Registry& registry);

}  // namespace orvel
