// The character files: skeletons, animator controllers, clips and the controller's action table.
// The first byte picks the kind, the rest is the file. A load either gives a result or an error
// message; the action table goes through a character's own initialisation, which logs a bad one.
#include <memory>
#include <string>

#include "battle/animation_controll.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip.h"
#include "engine/anim/skeleton.h"
#include "engine/content/resources.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  orvel::fuzz::registerPlayerModules();
  engine::content::Resources::setRoot(ORVEL_FUZZ_CONTENT_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text = orvel::fuzz::text(data + 1, size - 1);
  std::string error;
  switch (data[0] % 4) {
    case 0: {
      // The page is given, so that a file naming a texture does not reach the disk.
      auto skeleton = engine::SkeletonData::fromJsonText(text, "fuzz.skeleton", &error,
                                                         engine::Texture2D::whiteTexture());
      if (!skeleton && error.empty()) __builtin_trap();
      break;
    }
    case 1: {
      auto controller = engine::AnimatorController::fromJsonText(text, "fuzz.controller", &error);
      if (!controller && error.empty()) __builtin_trap();
      break;
    }
    case 2: {
      auto clip = engine::AnimationClip::fromJsonText(text, "fuzz.anim", &error);
      if (!clip && error.empty()) __builtin_trap();
      break;
    }
    default: {
      engine::World world;
      engine::SceneObject* character = world.createObject("character");
      auto* controll = character->addComponent<AnimationControll>();
      controll->actionInfo = std::make_shared<TextAsset>(std::string(text));
      controll->InitData();
      world.step(1.0f / 60);
      break;
    }
  }
  engine::content::Resources::clearCache();
  return 0;
}
