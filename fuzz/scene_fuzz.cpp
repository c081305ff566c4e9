// Scene and template files: {"objects": [...]} and one-object templates, with every reflected
// type of the player, built into a world of their own and instantiated.
#include <memory>
#include <string>

#include "engine/content/scene_file.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/world.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  orvel::fuzz::registerPlayerModules();
  // Asset references resolve against the demo's content folder.
  engine::content::Resources::setRoot(ORVEL_FUZZ_CONTENT_DIR);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = orvel::fuzz::text(data, size);
  {
    engine::World world;
    auto loaded = engine::content::loadObjectsFromString(world, text, "fuzz.json");
    // A failed load leaves nothing behind; a good one built its objects.
    if (!loaded.ok() && !loaded.objects.empty()) __builtin_trap();
    world.step(1.0f / 60);
  }
  {
    engine::World world;
    std::string error;
    if (auto tpl = engine::content::Template::parse(text, "fuzz.json", &error)) {
      tpl->instantiate();
      tpl->instantiate();
      world.step(1.0f / 60);
    } else if (error.empty()) {
      __builtin_trap();  // a refusal always says why
    }
  }
  engine::content::Resources::clearCache();
  return 0;
}
