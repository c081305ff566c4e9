#include "player/modules.h"

#include "audio/register_types.h"
#include "common/register_types.h"
#include "cutscene/runtime/curve_types.h"
#include "cutscene/runtime/register_types.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/net/net_types.h"
#include "net/register_types.h"
#include "platform/register_types.h"
#include "engine/content/template.h"
#include "engine/meta/class.h"
#include "engine/meta/script_api.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/ui_types.h"
#include "host/register_types.h"
#include "sched/register_types.h"

namespace orvel::player {

void registerModules() {
  auto& registry = engine::meta::Registry::get();
  registry.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  registry.addModule("engine.prefs", &engine::registerPrefsTypes);
  engine::content::registerContentTypes();
  registry.addModule("engine.tween", &engine::registerTweenTypes);
  registry.addModule("engine.render", &engine::registerRenderTypes);
  registry.addModule("engine.ui", &engine::registerUiTypes);
  registry.addModule("engine.audio", &engine::registerAudioTypes);
  registry.addModule("engine.anim", &engine::registerAnimTypes);
  registry.addModule("engine.net", &engine::registerNetTypes);
  engine::registerRenderLoaders();
  engine::registerAudioLoaders();
  registry.addModule("host", &orvel::registerHostTypes);
  registry.addModule("sched", &orvel::registerSchedTypes);
  registry.addModule("net", &orvel::registerNetTypes);
  registry.addModule("audio", &orvel::registerAudioManagerTypes);
  registry.addModule("common", &orvel::registerCommonTypes);
  registry.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  registry.addModule("cutscene.curves", &orvel::registerCurveClipTypes);
  registry.addModule("platform", &orvel::registerPlatformTypes);
}

}  // namespace orvel::player
