#include "player/modules.h"

#include "engine/content/template.h"
#include "engine/meta/class.h"
#include "engine/meta/script_api.h"
#include "engine/prefs/prefs.h"
#include "host/register_types.h"

namespace orvel::player {

void registerModules() {
  auto& registry = engine::meta::Registry::get();
  registry.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  registry.addModule("engine.prefs", &engine::registerPrefsTypes);
  engine::content::registerContentTypes();
  registry.addModule("host", &orvel::registerHostTypes);
}

}  // namespace orvel::player
