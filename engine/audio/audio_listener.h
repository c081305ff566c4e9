#pragma once
// The ears of the scene: 3D sources are heard from its transform's pose. The first enabled
// listener is the one heard from; without one the ears sit at the origin, facing +z.
#include "engine/core/component.h"

namespace engine {

class AudioListener : public Behaviour {
 public:
  // Master gain over everything (0..1).
  static float volume();
  static void setVolume(float volume);
  // Holds every source where it is; they go on when it turns false.
  static bool pause();
  static void setPause(bool pause);

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
