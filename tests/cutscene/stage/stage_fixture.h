#pragma once
// A world per test with the battle stage of data/stages/battle.json under a battle root that
// records the events relayed to it, and the cutscene templates of data/cutscenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cutscene/stage/cutscene_utility.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace stage_test {

class TestBattleRoot : public BattleRootBase {
 public:
  std::vector<std::string> events;
  void awake() override;
  void onDestroy() override;
  void StartEvent(const std::string& eventName, const std::vector<engine::meta::Value>& args) override;
  void DamageStartEvent(float, float percent) override;
  void DeadStartEvent(float) override;
  void MaskFadeInEvent(const engine::Color&, float, bool, bool) override;
};

void registerModules();

class StageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::SceneObject* load(const std::string& path);
  // The battle stage with its root component and an empty CutSceneData as the root's DATA.
  void makeBattleStage();
  engine::Transform* node(const std::string& path) const;  // below the battle stage
  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }

  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
  std::filesystem::path previousRoot_;
  engine::SceneObject* battle_ = nullptr;
  TestBattleRoot* root_ = nullptr;
  CutSceneData* data_ = nullptr;
};

void expectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-4f);
void expectNear(const engine::Quaternion& actual, const engine::Quaternion& expected, float tolerance = 1e-4f);

}  // namespace stage_test
