#pragma once
// The tween module as scripts see it: engine.Tween, engine.Sequence, engine.Tweens and the enums.

namespace engine::meta {
class Registry;
}

namespace engine {

void registerTweenTypes(meta::Registry& registry);

}  // namespace engine
