#include "battle/register_shake_hud.h"

#include "battle/shake_manager.h"
#include "host/register_types.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerShakeHudTypes(engine::meta::Registry& r) {
  engine::meta::enumeration<ShakeType>(r, "ShakeType",
                                       {{"none", 0}, {"timeSlow", 1}, {"fix", 2}, {"amplitudeSlow", 3}});
  registerMonoSingleton<ShakeManager>(r, "ShakeManager");
  ClassBuilder<ShakeManager, MonoSingleton<ShakeManager>>(r, "ShakeManager")
      .staticProperty("Instance", singletonInstance<ShakeManager>())
      .method("SetShake", &ShakeManager::SetShake,
              {arg("ts"), arg("angle"), arg("amplitude"), arg("shakeCount"), arg("shakeTime"), arg("dir"), arg("type"),
               arg("isRandom")})
      .method("Shake", &ShakeManager::Shake, {arg("time")})
      .property("isShaking", &ShakeManager::isShaking)
      .property("CanShake", &ShakeManager::CanShake, &ShakeManager::setCanShake)
      .method("clear", &ShakeManager::clear)
      .component();
}

}  // namespace orvel
