#include "engine/anim/legacy_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace engine {

AnimationState::AnimationState(std::shared_ptr<AnimationClip> clip, std::string name)
    : Object(std::move(name)), clip_(std::move(clip)) {}
AnimationState::~AnimationState() = default;

void AnimationState::setTime(float t) {
  time_ = std::isfinite(t) ? std::max(0.0f, t) : 0.0;
  fresh_ = true;
}

float AnimationState::normalizedTime() const {
  const float l = length();
  return l > 0 ? static_cast<float>(time_ / l) : 0.0f;
}

void AnimationState::setNormalizedTime(float t) { setTime(t * length()); }

void AnimationState::setEnabled(bool on) {
  if (on && !enabled_) fresh_ = true;
  enabled_ = on;
}

Animation::Animation() = default;
Animation::~Animation() = default;

void Animation::setClip(std::shared_ptr<AnimationClip> clip) {
  clip_ = std::move(clip);
  ensureDefaultState();
}

void Animation::ensureDefaultState() {
  if (clip_ && !GetState(clip_->name())) AddClip(clip_, clip_->name());
}

std::vector<std::shared_ptr<AnimationClip>> Animation::clips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  for (const auto& s : states_) out.push_back(s->clip());
  return out;
}

void Animation::setClips(const std::vector<std::shared_ptr<AnimationClip>>& clips) {
  for (const auto& c : clips) {
    if (c) AddClip(c, c->name());
  }
}

void Animation::AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name) {
  if (!clip) return;
  for (auto& s : states_) {
    if (s->name() == name) {
      s->clip_ = std::move(clip);
      return;
    }
  }
  states_.push_back(std::make_unique<AnimationState>(std::move(clip), name));
}

void Animation::RemoveClip(const std::string& name) {
  std::erase_if(states_, [&](const std::unique_ptr<AnimationState>& s) { return s->name() == name; });
}

AnimationState* Animation::GetState(const std::string& name) const {
  for (const auto& s : states_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

std::vector<AnimationState*> Animation::states() const {
  std::vector<AnimationState*> out;
  for (const auto& s : states_) out.push_back(s.get());
  return out;
}

bool Animation::Play() { return clip_ ? Play(clip_->name()) : false; }

bool Animation::Play(const std::string& name) {
  ensureDefaultState();
  AnimationState* target = GetState(name);
  if (!target) return false;
  for (auto& s : states_) {
    if (s.get() != target && s->enabled_) {
      s->enabled_ = false;
      s->time_ = 0.0;
    }
  }
  target->setEnabled(true);
  return true;
}

void Animation::Stop() {
  for (auto& s : states_) {
    s->enabled_ = false;
    s->time_ = 0.0;
  }
}

void Animation::Stop(const std::string& name) {
  if (AnimationState* s = GetState(name)) {
    s->enabled_ = false;
    s->time_ = 0.0;
  }
}

void Animation::Rewind() {
  for (auto& s : states_) s->setTime(0.0f);
}

void Animation::Rewind(const std::string& name) {
  if (AnimationState* s = GetState(name)) s->setTime(0.0f);
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const auto& s) { return s->enabled_; });
}

bool Animation::IsPlaying(const std::string& name) const {
  AnimationState* s = GetState(name);
  return s && s->enabled_;
}

WrapMode Animation::effectiveWrap(const AnimationState& s) const {
  if (s.wrapMode_ != WrapMode::Default) return s.wrapMode_;
  if (wrapMode_ != WrapMode::Default) return wrapMode_;
  return s.clip_ && s.clip_->isLooping() ? WrapMode::Loop : WrapMode::Once;
}

void Animation::Sample() {
  for (auto& s : states_) {
    if (!s->enabled_ || !s->clip_) continue;
    const bool loop = effectiveWrap(*s) == WrapMode::Loop || effectiveWrap(*s) == WrapMode::PingPong;
    s->clip_->SampleOn(transform(), s->clip_->clipTime(s->time_, loop));
  }
}

void Animation::step(float deltaTime) {
  if (!std::isfinite(deltaTime) || !sceneObject()) return;
  std::vector<AnimationEvent> passed;
  for (auto& s : states_) {
    if (!s->enabled_ || !s->clip_) continue;
    std::shared_ptr<AnimationClip> clip = s->clip_;
    const WrapMode wrap = effectiveWrap(*s);
    const bool loop = wrap == WrapMode::Loop || wrap == WrapMode::PingPong;
    const double from = s->time_;
    const double d = static_cast<double>(deltaTime) * s->speed_;
    if (std::isfinite(s->time_ + d)) s->time_ = std::max(0.0, s->time_ + d);
    if (d >= 0) clip->eventsPassed(from, s->time_, s->fresh_, loop, [&](const AnimationEvent& e) { passed.push_back(e); });
    s->fresh_ = false;
    clip->SampleOn(transform(), clip->clipTime(s->time_, loop));
    // A one-shot state ends at its clip's end: it stops and rewinds, its last pose stays.
    if (wrap == WrapMode::Once && s->time_ >= clip->length()) {
      s->enabled_ = false;
      s->time_ = 0.0;
    }
  }
  Ref<SceneObject> target(sceneObject());
  for (const AnimationEvent& e : passed) {
    if (!target) break;
    deliverAnimationEvent(target.get(), e);
  }
}

void Animation::awake() { ensureDefaultState(); }

void Animation::onEnable() {
  if (playAutomatically_ && clip_ && !isPlaying()) Play();
}

void Animation::update() { step(Time::deltaTime()); }

}  // namespace engine
