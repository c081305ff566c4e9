#pragma once
// Shared by the tween module's sources only.
#include <memory>

#include "engine/tween/tween.h"

namespace engine {

// Hands a new tween to the current world's tween step.
void adoptTween(const std::shared_ptr<Tween>& tween);

std::shared_ptr<Sequence> makeSequence();

// Makes a tween of a kind defined in a source file and hands it to the world.
template <class T, class... A>
std::shared_ptr<Tween> makeTween(A&&... args) {
  auto tween = std::make_shared<T>(std::forward<A>(args)...);
  adoptTween(tween);
  return tween;
}

}  // namespace engine
