#pragma once
// Press and greyed-out feedback for the UI graphics under it, through their materials'
// "_Rate" (press darkening) and "_ShowGray" (grey) properties.
#include <map>

#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "ui/ui_effect_show.h"

namespace orvel {

class ColorContrast : public UIEffectShow {
 public:
  // Scene-object instance id to graphic, built once.
  std::map<int, engine::Ref<engine::Graphic>> mDict;
  float time = 0.05f;
  engine::Ease ease = engine::Ease::Linear;
  float downValue = 0.35f;

  void onEnable() override;
  void OnDown() override;
  void OnUp() override;
  void SetShowState(bool isShow) override;

 private:
  void build();
  // The graphic's material when it has "_Rate"; logs and gives null otherwise.
  engine::Material* rateMaterial(engine::Graphic& g);
  void tweenRate(engine::Material& m, float to, float duration);
  bool built_ = false;
};

}  // namespace orvel
