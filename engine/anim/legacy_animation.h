#pragma once
// The legacy animation component (engine.Animation): clips by name, each with a state that
// plays it (time, speed, enabled, wrap mode). While the component is enabled its playing states
// advance every frame by the game time × their speed, write their pose and send the events
// passed over to the object, as the animator does (see animator.h for the event rules).
//
// Wrap modes: Once stops the state at its end and rewinds it; Loop wraps; ClampForever holds
// the last pose and keeps playing; Default takes the component's wrap mode, else the clip's
// loop flag. Content files give `clip` (the default clip) and `clips` as assets.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/core/component.h"

namespace engine {

class Animation;

class AnimationState : public Object {
 public:
  AnimationState(std::shared_ptr<AnimationClip> clip, std::string name);
  ~AnimationState() override;

  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length() : 0.0f; }
  float time() const { return static_cast<float>(time_); }
  void setTime(float t);
  float normalizedTime() const;
  void setNormalizedTime(float t);
  float speed() const { return speed_; }
  void setSpeed(float s) { speed_ = s; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  float weight() const { return weight_; }
  void setWeight(float w) { weight_ = w; }
  WrapMode wrapMode() const { return wrapMode_; }
  void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

 private:
  friend class Animation;
  std::shared_ptr<AnimationClip> clip_;
  double time_ = 0.0;
  float speed_ = 1.0f;
  float weight_ = 1.0f;
  bool enabled_ = false;
  bool fresh_ = false;
  WrapMode wrapMode_ = WrapMode::Default;
};

class Animation : public Behaviour {
 public:
  Animation();
  ~Animation() override;

  const std::shared_ptr<AnimationClip>& clip() const { return clip_; }
  // The default clip; it also gets a state under its own name.
  void setClip(std::shared_ptr<AnimationClip> clip);
  std::vector<std::shared_ptr<AnimationClip>> clips() const;
  void setClips(const std::vector<std::shared_ptr<AnimationClip>>& clips);
  bool playAutomatically() const { return playAutomatically_; }
  void setPlayAutomatically(bool on) { playAutomatically_ = on; }
  WrapMode wrapMode() const { return wrapMode_; }
  void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
  void RemoveClip(const std::string& name);
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  AnimationState* GetState(const std::string& name) const;
  std::vector<AnimationState*> states() const;

  // Plays the default clip; false without one.
  bool Play();
  // Plays that clip alone (the others stop); a state that is already playing goes on.
  bool Play(const std::string& name);
  // Stops and rewinds every state, or the named one.
  void Stop();
  void Stop(const std::string& name);
  void Rewind();
  void Rewind(const std::string& name);
  bool isPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // Writes the playing states' poses at their current times (no events).
  void Sample();

  // One step of every playing state by `deltaTime` (what each frame does with the game time).
  void step(float deltaTime);

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  WrapMode effectiveWrap(const AnimationState& s) const;
  void ensureDefaultState();

  std::shared_ptr<AnimationClip> clip_;
  std::vector<std::unique_ptr<AnimationState>> states_;
  bool playAutomatically_ = true;
  WrapMode wrapMode_ = WrapMode::Default;
};

}  // namespace engine
