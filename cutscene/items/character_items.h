#pragma once
// The character items: play an animation on a character in step with the timeline (through its
// AnimationControll, or straight on its skeleton), put the attackers back to idle, move the
// attacking or defending group, and pass damage, death and the covert moment to the battle root.
#include <string>
#include <vector>

#include "battle/animation_controll.h"
#include "cutscene/items/camera_items.h"
#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"
#include "engine/anim/skeleton_animation.h"

// The controller below a character's editor node: its descendant "Player", that node's child "Model".
AnimationControll* characterController(engine::SceneObject* actor);

// What the three animation items share: the chosen animation, its loop flag and length, and the
// item time last applied.
class CharacterAnimationItem : public VOvuvevuz::VOvuvevuzActorAction, public RevertableItem {
 public:
  std::string animationName;
  bool bLoop = true;
  float spineDurantion = 0;

  void setAnimationName(const std::string& name) { animationName = name; }
  float getRealDuration() const { return bLoop ? duration : std::min(spineDurantion, duration); }
  void EditorPreUpdate() override;
  void ReverseTrigger(engine::SceneObject*) override {}

 protected:
  bool playing() const;
  bool inPreview() const;
  engine::SceneObject* firstActor() const;
};

class CharacterAnimationChangeEvent : public CharacterAnimationItem {
 public:
  engine::Ref<AnimationControll> animator;
  float preTime = 0;

  void setSpineDuration(float seconds) { spineDurantion = seconds; }

  void Initialize() override;
  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void ReverseEnd(engine::SceneObject* actor) override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 private:
  void setAnimator();
  void SetAnimation(const std::string& name, float time);
  void play(const std::string& name);
  void setStop();
};

// Sets the animation straight on the skeleton component, which runs on its own clock.
class SpineAnimationItem : public CharacterAnimationItem {
 public:
  engine::Ref<engine::SkeletonAnimation> animator;
  float preTime = -1;

  void setAnimationName(const std::string& name);
  void setSpineDuration();

  void Initialize() override;
  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void ReverseEnd(engine::SceneObject* actor) override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  virtual engine::SkeletonAnimation* findSkeleton() const = 0;
  // The fixed variant leaves a character that plays "dead" alone.
  virtual bool refuses() const { return false; }

 private:
  void setAnimator();
  void SetAnimation(const std::string& name, float time);
};

class SpineAnimationChangeEvent : public SpineAnimationItem {
 protected:
  engine::SkeletonAnimation* findSkeleton() const override;
};

class SpineAnimationChangeFixEvent : public SpineAnimationItem {
 protected:
  engine::SkeletonAnimation* findSkeleton() const override;
  bool refuses() const override;
};

class SetAttackIdleEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public RevertableItem {
 public:
  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 private:
  std::vector<AnimationControll*> attackers() const;
};

class CharacterMoveEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public RevertableItem {
 public:
  bool moveAttack = true;
  bool moveTo = true;
  engine::Ref<engine::Transform> node;
  bool isTriggered = false;

  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;
};

class CovertEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public RevertableItem {
 public:
  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override { return {}; }
};

class DamageStartEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  int32_t percent = 100;
  void Trigger() override;
};

class DeadStartEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  void Trigger() override;
};
