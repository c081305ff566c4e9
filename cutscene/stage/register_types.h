#pragma once
#include "engine/meta/class.h"

namespace orvel {

// CutSceneUtility, the cutscene players, CutSceneData, the stage markers, the editor nodes,
// SceneFollowCamera and CustomEvent.
void registerCutsceneStageTypes(engine::meta::Registry& registry);

}  // namespace orvel
