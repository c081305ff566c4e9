#pragma once
// The parameters of a battle cutscene sequence, filled by the scripts: the characters of the
// attacking and attacked sides, the cutscene names, and the animation stage to build.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"

class CutSceneData : public engine::Behaviour {
 public:
  enum class CutSceneCamp : int32_t { Friend = 0, Enemy = 1 };
  enum class CampPosition : int32_t { position1 = 1, position2 = 2, position3 = 3, position4 = 4, position5 = 5 };

  // One character of a side: which camp and which of its five places.
  struct Camp {
    CutSceneCamp camp = CutSceneCamp::Friend;
    CampPosition pos = CampPosition::position1;
    // "Enemy_3": the same text as the battle slot's name.
    std::string ToString() const;
  };

  static const char* campName(CutSceneCamp camp);

  std::shared_ptr<engine::content::Template> animationRoot;
  std::vector<std::string> Cutscenes;
  std::vector<Camp> Attack;
  std::vector<Camp> Attacked;
};
