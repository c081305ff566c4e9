#include "stock_fixture.h"

#include "common/register_types.h"
#include "cutscene/runtime/register_types.h"
#include "cutscene/runtime/stock_register.h"
#include "cutscene/runtime/stock_shot.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/audio/audio_types.h"
#include "engine/meta/convert.h"
#include "engine/meta/script_api.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"
#include "ui/register_layout.h"

namespace cutscene_test {

void StockBattleRoot::awake() { CutSceneUtility::setBattleRoot(this); }
void StockBattleRoot::onDestroy() {
  if (CutSceneUtility::GetBattleRoot() == this) CutSceneUtility::setBattleRoot(nullptr);
}

bool RecordingHandler::call(std::span<const engine::meta::Value> args, engine::meta::Value*, std::string* error) {
  using engine::meta::Convert;
  if (args.size() != 2) {
    if (error) *error = "two arguments expected";
    return false;
  }
  engine::Object* sender = nullptr;
  if (!Convert<engine::Object*>::from(args[0], sender, error)) return false;
  auto name = [](engine::Object* o) {
    auto* c = dynamic_cast<engine::Component*>(o);
    return c ? c->sceneObject()->name() : std::string("null");
  };
  // Shot events name their shot; cutscene events carry empty arguments.
  VOvuvevuz::ShotEventArgs e;
  if (Convert<VOvuvevuz::ShotEventArgs>::from(args[1], e, nullptr)) {
    calls().push_back(tag_ + ":" + name(sender) + ":" + name(e.shot.get()));
  } else {
    calls().push_back(tag_ + ":" + name(sender));
  }
  return true;
}

void StockTest::SetUpTestSuite() {
  auto& r = engine::meta::Registry::get();
  r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  r.addModule("engine.render", &engine::registerRenderTypes);
  r.addModule("engine.ui", &engine::registerUiTypes);
  r.addModule("engine.audio", &engine::registerAudioTypes);
  r.addModule("common", &orvel::registerCommonTypes);
  r.addModule("ui.layout", &orvel::registerLayoutTypes);
  r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  r.addModule("cutscene.stock", &orvel::registerStockItemTypes);
}

void StockTest::SetUp() {
  CutsceneTest::SetUp();
  DirectorRuntimeHelper::DirectorClass = VOvuvevuzClass::Instance();
  lastTime_ = 0;
}

void StockTest::TearDown() {
  CutsceneTest::TearDown();
}

void StockTest::run(TimelineTrack* track, std::initializer_list<float> times) {
  for (float t : times) {
    track->UpdateTrack(t, t - lastTime_);
    lastTime_ = t;
  }
}

}  // namespace cutscene_test
