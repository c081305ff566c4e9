#include "player/modules.h"

#include "audio/register_types.h"
#include "battle/register_shake_hud.h"
#include "battle/register_battle_root.h"
#include "battle/register_animation_controll.h"
#include "battle/register_effects.h"
#include "common/register_types.h"
#include "cutscene/items/register_camera_fade_items.h"
#include "cutscene/items/register_character_items.h"
#include "cutscene/runtime/curve_types.h"
#include "cutscene/items/register_shake_event.h"
#include "cutscene/items/register_portrait_scene_items.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/runtime/stock_register.h"
#include "cutscene/stage/register_types.h"
#include "ui/register_look_at.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/net/net_types.h"
#include "net/register_types.h"
#include "render/register_types.h"
#include "platform/register_types.h"
#include "platform/register_screen_shot.h"
#include "render/register_camera_merge.h"
#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/meta/class.h"
#include "engine/meta/script_api.h"
#include "engine/physics/physics_types.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_types.h"
#include "engine/tween/tween_types.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/ui_types.h"
#include "host/register_types.h"
#include "sched/register_types.h"
#include "ui/register_layout.h"
#include "ui/register_widgets.h"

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
  registry.addModule("engine.physics", &engine::registerPhysicsTypes);
  engine::registerRenderLoaders();
  engine::registerAudioLoaders();
  registry.addModule("host", &orvel::registerHostTypes);
  registry.addModule("sched", &orvel::registerSchedTypes);
  registry.addModule("net", &orvel::registerNetTypes);
  registry.addModule("audio", &orvel::registerAudioManagerTypes);
  registry.addModule("common", &orvel::registerCommonTypes);
  registry.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  registry.addModule("cutscene.curves", &orvel::registerCurveClipTypes);
  registry.addModule("render", &orvel::registerRenderServiceTypes);
  registry.addModule("engine.random", &engine::registerRandomTypes);
  registry.addModule("battle.shake_hud", &orvel::registerShakeHudTypes);
  registry.addModule("cutscene.items.shake_event", &orvel::registerShakeEventTypes);
  registry.addModule("engine.ui.canvas_scaler", &engine::registerCanvasScalerTypes);
  registry.addModule("ui.layout", &orvel::registerLayoutTypes);
  registry.addModule("render.color_contrast", &orvel::registerColorContrastTypes);
  registry.addModule("ui.look_at", &orvel::registerLookAtTypes);
  registry.addModule("cutscene.stage", &orvel::registerCutsceneStageTypes);
  registry.addModule("battle.root", &orvel::registerBattleRootTypes);
  registry.addModule("cutscene.items.camera_fade", &orvel::registerCameraFadeItemTypes);
  registry.addModule("ui.widgets", &orvel::registerWidgetTypes);
  registry.addModule("platform", &orvel::registerPlatformTypes);
  registry.addModule("cutscene.stock", &orvel::registerStockItemTypes);
  registry.addModule("cutscene.items.portrait_scene", &orvel::registerPortraitSceneItemTypes);
  registry.addModule("render.camera_merge", &orvel::registerCameraMergeTypes);
  registry.addModule("platform.screen_shot", &orvel::registerScreenShotTypes);
  registry.addModule("battle.animation_controll", &orvel::registerAnimationControllTypes);
  registry.addModule("cutscene.items.character", &orvel::registerCharacterItemTypes);
  registry.addModule("battle.effects", &orvel::registerEffectTypes);
}

}  // namespace orvel::player
