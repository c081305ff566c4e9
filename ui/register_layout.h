#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The layout and motion widgets: UIAdaption, UIZOrderForSiblingIndex, UIFarNearOffset,
// UIImageMove2, UIFillAmountChangeEffect, UIEffectShow, Scaling, FullRotation, OrientToPath,
// TweenRotation, HideNodes, SceneAnimaCtrl, ...
void registerLayoutTypes(engine::meta::Registry& registry);

}  // namespace orvel
