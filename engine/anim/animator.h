#pragma once
// The state-machine animator: a controller asset (states that play clips, trigger transitions)
// and the engine.Animator component that steps it, by itself each frame while enabled or by
// hand with Update(dt), applying the clip's transform curves and sending its events.
//
// A controller file (`.controller`, JSON):
//
//   {"name": "hero",
//    "clips": [<clip object, as in a .anim file>, "anims/shared.anim", ...],
//    "states": [{"name": "idle@1", "clip": "idle", "speed": 1},
//               {"name": "attack@1", "clip": "attack", "trigger": "attack@1"}],
//    "defaultState": "idle@1",
//    "transitions": [{"from": "attack@1", "to": "idle@1", "trigger": "back"},
//                    {"to": "hit", "trigger": "hit", "canTransitionToSelf": false}]}
//
// A clip entry is an inline clip or the content path of a `.anim` file. A state plays the clip
// of that name (none: an empty state of length 0); `speed` scales its time. A transition without
// "from" (or with "from": "any") leaves any state; a state's "trigger" is short for such a
// transition to it. `defaultState` defaults to the first state.
//
// Stepping (Update(dt)): the first trigger that is set and has a transition from the current
// state (any-state transitions first, then the state's own, in file order) is consumed and the
// target state starts at time 0; then the state's time advances by dt × speed × state speed,
// the clip's pose is written and the events passed over are sent to the animator's object by
// name with their string parameter. An event at 0 fires on the first step of a state, also a
// step of 0 s. A looping clip's events fire again on every cycle; a one-shot state's time runs
// on past its length (normalized time above 1) holding the last pose, and its events fire once.
// A negative step moves the time back (not below 0) and fires nothing. Triggers that no
// transition takes stay set until one does or ResetTrigger clears them.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

struct AnimatorControllerState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;
  float speed = 1.0f;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1: any state
  int to = 0;
  std::string trigger;
  bool canTransitionToSelf = true;
};

class AnimatorController : public Object {
 public:
  AnimatorController();
  ~AnimatorController() override;

  const std::vector<std::shared_ptr<AnimationClip>>& animationClips() const { return clips_; }
  const std::vector<AnimatorControllerState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }
  // -1 when there is no state of that name.
  int findState(std::string_view name) const;
  std::shared_ptr<AnimationClip> findClip(std::string_view name) const;

  static std::shared_ptr<AnimatorController> fromJsonText(std::string_view text, std::string_view fileName,
                                                          std::string* error);
  static std::shared_ptr<AnimatorController> loadFile(const std::filesystem::path& file, std::string* error);

 private:
  friend struct ControllerReader;
  std::vector<std::shared_ptr<AnimationClip>> clips_;
  std::vector<AnimatorControllerState> states_;
  std::vector<AnimatorTransition> transitions_;
  int defaultState_ = 0;
};

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

struct AnimatorStateInfo {
  std::string name;  // empty without a state
  float normalizedTime = 0.0f;  // state time / clip length: grows past 1 (one-shots, further loops)
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  bool IsName(const std::string& stateName) const { return !name.empty() && name == stateName; }
};

struct AnimatorClipInfo {
  std::shared_ptr<AnimationClip> clip;
  float weight = 1.0f;
};

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Starts over in the controller's default state (at the next step); triggers are cleared.
  void setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);

  float speed() const { return speed_; }
  void setSpeed(float speed) { speed_ = speed; }
  AnimatorCullingMode cullingMode() const { return cullingMode_; }
  void setCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
  int layerCount() const { return controller_ ? 1 : 0; }

  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool IsTriggerSet(const std::string& name) const;
  // Starts a state by name at a normalized time (its events from there on fire); false when
  // there is no such state. Applied at once, without waiting for a step.
  bool Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
  bool HasState(int layer, const std::string& stateName) const;

  // One step by hand (also while the component is disabled).
  void Update(float deltaTime);

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;
  // The clip of the current state (null when there is none), without building the list.
  const std::shared_ptr<AnimationClip>& currentClip() const;
  std::string currentStateName() const;
  // Seconds spent in the current state, before wrapping.
  double stateTime() const { return time_; }

  // True when a renderer under the object would draw: what the culling modes look at.
  bool isVisible() const;

  void update() override;

 private:
  void enter(int state, double time);
  bool takeTransition();

  std::shared_ptr<AnimatorController> controller_;
  float speed_ = 1.0f;
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  std::vector<std::string> triggers_;
  int state_ = -1;
  double time_ = 0.0;
  bool fresh_ = false;  // the state just started: an event at its start time still fires
};

}  // namespace engine
