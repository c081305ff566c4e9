#pragma once
// Alpha fades over everything under a scene object, and the records that restore its colours.
#include <memory>
#include <vector>

#include "cutscene/runtime/revert.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/render/light.h"
#include "engine/render/renderer.h"
#include "engine/ui/graphic.h"

namespace VOvuvevuz {

// One faded element; exactly one of the element fields is set.
struct TransitionData {
  static const std::vector<std::string>& shaderColorName();

  engine::Ref<engine::Renderer> renderer;
  engine::Ref<engine::Light> light;
  engine::Ref<engine::Image> image;
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::Text> text;
  float revertAlpha = 0;
  float toAlpha = 0;

  // Writes alpha into the element, keeping its colour; an element that is gone is skipped.
  void setAplha(float alpha) const;
};

class TransitionUtil {
 public:
  static void GetTransitionData(std::vector<TransitionData>& list, engine::SceneObject* node, float toAlpha);
  static void GetRevertTransitionData(Helpers::IRevertable* owner, std::vector<Helpers::RevertInfo>& list,
                                      engine::SceneObject* node);
};

}  // namespace VOvuvevuz
