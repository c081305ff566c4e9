#pragma once
// Fades of the characters by their role in the attack, fades of a track's actor, and the
// screen-mask flash. The fades record the colours they change so the cutscene can put them back.
#include <vector>

#include "cutscene/items/camera_items.h"
#include "cutscene/runtime/transition.h"
#include "engine/anim/curve.h"

// The characters a fade picks: the rotation nodes of the battle slots and the animation stage's
// places, by role in the attack.
struct FadeRoles {
  bool attack;
  bool attackOther;
  bool attacked;
  bool attackedOther;
  std::vector<engine::SceneObject*> nodes() const;
};

class FadeEventBase : public VOvuvevuz::VOvuvevuzGlobalAction, public RevertableItem {
 public:
  engine::AnimationCurve Curver{{engine::Keyframe(0, 0, 0, 0), engine::Keyframe(1, 1, 0, 0)}};
  std::vector<VOvuvevuz::TransitionData> data;
  bool isTriggered = false;

  void UpdateTime(float time, float deltaTime) override;
  void End() override;
  void SetTime(float time, float deltaTime) override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  virtual FadeRoles roles() const = 0;
  void gather(float toAlpha);
};

class FadeInEvent : public FadeEventBase {
 public:
  bool AttackFadeIn = true;
  bool AttackOtherFadeIn = false;
  bool AttackedFadeIn = true;
  bool AttackedOtherFadeIn = false;

  // Gathers anew each time it fires.
  void Trigger() override;

 protected:
  FadeRoles roles() const override { return {AttackFadeIn, AttackOtherFadeIn, AttackedFadeIn, AttackedOtherFadeIn}; }
};

class FadeOutEvent : public FadeEventBase {
 public:
  bool AttackFadeOut = true;
  bool AttackOtherFadeOut = false;
  bool AttackedFadeOut = true;
  bool AttackedOtherFadeOut = false;

  void Trigger() override { TriggerInit(); }
  // Also gathers when one update stepped over the whole item.
  void End() override;

 protected:
  FadeRoles roles() const override {
    return {AttackFadeOut, AttackOtherFadeOut, AttackedFadeOut, AttackedOtherFadeOut};
  }

 private:
  // Gathers once in the item's lifetime.
  void TriggerInit();
};

class FadeCustomEventBase : public VOvuvevuz::VOvuvevuzActorAction, public RevertableItem {
 public:
  engine::AnimationCurve Curver{{engine::Keyframe(0, 0, 0, 0), engine::Keyframe(1, 1, 0, 0)}};
  std::vector<VOvuvevuz::TransitionData> data;
  bool isTriggered = false;

  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  virtual float toAlpha() const = 0;
};

class FadeInCustomEvent : public FadeCustomEventBase {
 protected:
  float toAlpha() const override { return 1; }
};

class FadeOutCustomEvent : public FadeCustomEventBase {
 protected:
  float toAlpha() const override { return 0; }
};

// Starts the battle root's screen-mask flash in the item's editor colour.
class MaskInEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  float duration = 0.8f;
  bool needInAlpha = false;
  bool needOutAlpha = true;
  void Trigger() override;
};
