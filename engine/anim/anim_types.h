#pragma once
// The anim module as scripts and content files see it: curves, clips, the animator, legacy
// animation, particle systems and the skeletal runtime, under engine.*.
namespace engine {

namespace meta {
class Registry;
}

// Meant for Registry::addModule, which runs it once.
void registerAnimTypes(meta::Registry& registry);
// The `.anim`, `.controller` and `.skeleton` file loaders of Resources (also done by the above).
void registerAnimLoaders();

}  // namespace engine
