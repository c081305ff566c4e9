#pragma once
// The stock items under the game's own registry: a cutscene tree per test with the registry's
// track kinds, a stand-in battle root, and handlers that record the shot events.
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/director_class.h"
#include "cutscene/stage/battle_stage.h"
#include "engine/meta/value.h"
#include "timeline_fixture.h"

namespace cutscene_test {

// A battle root that only has to exist.
class StockBattleRoot : public BattleRootBase {
 public:
  void awake() override;
  void onDestroy() override;
  void StartEvent(const std::string&, const std::vector<engine::meta::Value>&) override {}
  void DamageStartEvent(float, float) override {}
  void DeadStartEvent(float) override {}
  void MaskFadeInEvent(const engine::Color&, float, bool, bool) override {}
};

// A script-style handler that appends "<tag>:<sender name>[:<shot name>]" to calls().
class RecordingHandler : public engine::meta::HandlerAccess {
 public:
  explicit RecordingHandler(std::string tag) : tag_(std::move(tag)) {}
  bool call(std::span<const engine::meta::Value> args, engine::meta::Value* result, std::string* error) override;

 private:
  std::string tag_;
};

class StockTest : public CutsceneTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  template <class T>
  T* addTrack(engine::SceneObject* group, const std::string& name) {
    return world_->createObject(name, group->transform())->template addComponent<T>();
  }
  // Steps the running time of one track through `times`, each step's delta the difference.
  void run(TimelineTrack* track, std::initializer_list<float> times);
  void errorsExpected() { log_.clear(); }
  // A new, empty world in place of the test's.
  void freshWorld() {
    world_.reset();
    world_ = std::make_unique<engine::World>();
    world_->clock().maximumDeltaTime = 1;
    lastTime_ = 0;
  }

  float lastTime_ = 0;
};

}  // namespace cutscene_test
