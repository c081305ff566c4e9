#pragma once
// Characters for the character item tests: a controller (animator and action table) and a
// skeleton below a "Player"/"Model" pair, on the battle stage's slots, on the animation stage's
// slots or under the actor track's editor node; a battle root that records what items relay.
#include <memory>
#include <string>
#include <vector>

#include "battle/animation_controll.h"
#include "camera_fade_fixture.h"
#include "engine/anim/skeleton_animation.h"

namespace items_test {

class RecordingBattleRoot : public BattleRootBase {
 public:
  std::vector<std::string> calls;
  void awake() override;
  void onDestroy() override;
  void StartEvent(const std::string& name, const std::vector<engine::meta::Value>& args) override;
  void DamageStartEvent(float currTime, float percent) override;
  void DeadStartEvent(float currTime) override;
  void MaskFadeInEvent(const engine::Color&, float, bool, bool) override {}
};

class CharacterItemsTest : public ItemsTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A "Model" with animator, controller (initialised) and skeleton below `player`.
  AnimationControll* addModel(engine::Transform* player);
  // Makes the actor track's actor an editor node carrying a character; returns its controller.
  AnimationControll* actorCharacter();
  engine::SceneObject* loadAnimationStage();

  static float stateTime(AnimationControll* c) { return static_cast<float>(c->Animator()->stateTime()); }
  static std::string state(AnimationControll* c) { return c->Animator()->currentStateName(); }

  RecordingBattleRoot* recorder_ = nullptr;
};

}  // namespace items_test
