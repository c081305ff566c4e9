#include "cutscene/stage/cutscene_data.h"

const char* CutSceneData::campName(CutSceneCamp camp) {
  switch (camp) {
    case CutSceneCamp::Friend: return "Friend";
    case CutSceneCamp::Enemy: return "Enemy";
  }
  return "";
}

std::string CutSceneData::Camp::ToString() const {
  // A value outside the enum prints as its number, as an unnamed enum value does.
  const char* name = campName(camp);
  std::string text = *name ? name : std::to_string(static_cast<int32_t>(camp));
  return text + "_" + std::to_string(static_cast<int32_t>(pos));
}
