#pragma once
// The battle stage of tests/cutscene/stage/data under a battle root that records the mask
// flashes asked of it, with a cutscene tree (a global track, an actor track) to put items on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace items_test {

class ItemsBattleRoot : public BattleRootBase {
 public:
  std::vector<std::string> masks;
  void awake() override;
  void onDestroy() override;
  void StartEvent(const std::string&, const std::vector<engine::meta::Value>&) override {}
  void DamageStartEvent(float, float) override {}
  void DeadStartEvent(float) override {}
  void MaskFadeInEvent(const engine::Color& color, float duration, bool in, bool out) override;
};

class ItemsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  engine::SceneObject* load(const std::string& path);
  engine::Transform* node(const std::string& path) const { return battle_->transform()->Find(path); }
  engine::Transform* camera() const { return node("CameraNode/Main Camera"); }
  void step(float dt = 0.1f, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }
  // cutscene root → "director" group → "global" track; "actors" group (actor_) → "actor" track.
  VOvuvevuz::Cutscene* makeCutscene(float duration);
  template <class T>
  T* addItem(VOvuvevuz::TimelineTrack* track, float firetime, float duration = 0) {
    engine::SceneObject* o = world_->createObject("item", track->transform());
    T* item = o->addComponent<T>();
    item->firetime = firetime;
    if constexpr (std::is_base_of_v<VOvuvevuz::TimelineAction, T>) item->duration = duration;
    return item;
  }
  // Plays until the cutscene reports its end; false when it never does.
  bool playToEnd(VOvuvevuz::Cutscene* cs, float dt = 0.1f, int limit = 200);

  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
  std::filesystem::path previousRoot_;
  engine::SceneObject* battle_ = nullptr;
  ItemsBattleRoot* root_ = nullptr;
  CutSceneData* data_ = nullptr;
  VOvuvevuz::Cutscene* cutscene_ = nullptr;
  VOvuvevuz::TimelineTrack* globalTrack_ = nullptr;
  VOvuvevuz::TimelineTrack* actorTrack_ = nullptr;
  engine::SceneObject* actor_ = nullptr;
};

void expectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance = 1e-4f);
void expectNear(const engine::Quaternion& actual, const engine::Quaternion& expected, float tolerance = 1e-4f);

}  // namespace items_test
