#pragma once
#include <string>

#include "engine/meta/builder.h"
#include "host/singletons.h"

namespace orvel {

// The script host's classes: orvel.OrvelEngine, orvel.OrvelBehaviour, UINode, the singletons, ...
void registerHostTypes(engine::meta::Registry& registry);

// A component singleton as scripts reach it: `Name.Instance` and `MonoSingleton_Name.Instance`
// are the same component.
// Registers "MonoSingleton_<name>"; the class itself is registered after it, with
// singletonInstance<T>() as its own static Instance.
template <class T>
void registerMonoSingleton(engine::meta::Registry& registry, const std::string& name) {
  engine::meta::ClassBuilder<MonoSingleton<T>, VizudoBehaviour>(registry, "MonoSingleton_" + name)
      .staticProperty("Instance", [] { return MonoSingleton<T>::Instance(); });
}

template <class T>
auto singletonInstance() {
  return [] { return MonoSingleton<T>::Instance(); };
}

}  // namespace orvel
