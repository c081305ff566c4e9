#pragma once
// The anim module as scripts and content files see it: engine.Keyframe and engine.AnimationCurve.
namespace engine {

namespace meta {
class Registry;
}

// Meant for Registry::addModule, which runs it once.
void registerAnimTypes(meta::Registry& registry);

}  // namespace engine
