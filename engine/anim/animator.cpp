#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_json.h"
#include "engine/content/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace engine {

// ---- controller ----

AnimatorController::AnimatorController() : Object("New Animator Controller") {}
AnimatorController::~AnimatorController() = default;

int AnimatorController::findState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::shared_ptr<AnimationClip> AnimatorController::findClip(std::string_view name) const {
  for (const auto& c : clips_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

using anim_detail::child;
using anim_detail::fail;
using anim_detail::json;

struct ControllerReader {
  static void read(AnimatorController& out, const json& j) {
    anim_detail::expectObject(j, "");
    anim_detail::onlyKeys(j, {"name", "clips", "states", "defaultState", "transitions"}, "");
    out.setName(anim_detail::stringOr(j, "name", out.name(), ""));
    if (auto it = j.find("clips"); it != j.end()) {
      anim_detail::expectArray(*it, "clips");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& c = (*it)[i];
        const std::string w = child("clips", i);
        std::shared_ptr<AnimationClip> clip;
        if (c.is_string()) {
          std::string problem;
          auto loaded = content::Resources::tryLoad(c.get<std::string>(), &problem);
          if (!loaded) fail(w, problem);
          clip = std::dynamic_pointer_cast<AnimationClip>(loaded);
          if (!clip) fail(w, "'" + c.get<std::string>() + "' is not an animation clip");
        } else {
          clip = anim_detail::parseClip(c, w);
        }
        if (out.findClip(clip->name())) fail(w, "a second clip named '" + clip->name() + "'");
        out.clips_.push_back(std::move(clip));
      }
    }
    auto stateIndex = [&](const std::string& name, const std::string& where) {
      const int s = out.findState(name);
      if (s < 0) fail(where, "no state named '" + name + "'");
      return s;
    };
    std::vector<std::pair<std::string, int>> stateTriggers;
    if (auto it = j.find("states"); it != j.end()) {
      anim_detail::expectArray(*it, "states");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& s = (*it)[i];
        const std::string w = child("states", i);
        anim_detail::expectObject(s, w);
        anim_detail::onlyKeys(s, {"name", "clip", "speed", "trigger"}, w);
        AnimatorControllerState state;
        state.name = anim_detail::needString(s, "name", w);
        if (state.name.empty()) fail(child(w, "name"), "must not be empty");
        if (out.findState(state.name) >= 0) fail(child(w, "name"), "a second state named '" + state.name + "'");
        if (s.contains("clip")) {
          const std::string clipName = anim_detail::needString(s, "clip", w);
          state.clip = out.findClip(clipName);
          if (!state.clip) fail(child(w, "clip"), "no clip named '" + clipName + "'");
        }
        state.speed = anim_detail::numberOr(s, "speed", 1.0f, w);
        if (s.contains("trigger")) {
          stateTriggers.emplace_back(anim_detail::needString(s, "trigger", w), static_cast<int>(out.states_.size()));
        }
        out.states_.push_back(std::move(state));
      }
    }
    if (auto it = j.find("defaultState"); it != j.end()) {
      out.defaultState_ = stateIndex(anim_detail::needString(j, "defaultState", ""), "defaultState");
    }
    for (auto& [trigger, to] : stateTriggers) {
      if (trigger.empty()) fail("states", "a state trigger must not be empty");
      out.transitions_.push_back(AnimatorTransition{-1, to, trigger, true});
    }
    if (auto it = j.find("transitions"); it != j.end()) {
      anim_detail::expectArray(*it, "transitions");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& t = (*it)[i];
        const std::string w = child("transitions", i);
        anim_detail::expectObject(t, w);
        anim_detail::onlyKeys(t, {"from", "to", "trigger", "canTransitionToSelf"}, w);
        AnimatorTransition tr;
        const std::string from = anim_detail::stringOr(t, "from", "any", w);
        tr.from = from == "any" ? -1 : stateIndex(from, child(w, "from"));
        tr.to = stateIndex(anim_detail::needString(t, "to", w), child(w, "to"));
        tr.trigger = anim_detail::needString(t, "trigger", w);
        if (tr.trigger.empty()) fail(child(w, "trigger"), "must not be empty");
        tr.canTransitionToSelf = anim_detail::boolOr(t, "canTransitionToSelf", true, w);
        out.transitions_.push_back(std::move(tr));
      }
    }
  }
};

namespace {

std::shared_ptr<AnimatorController> readNamed(const json& j, const std::string& name, std::string* error) {
  auto controller = std::make_shared<AnimatorController>();
  try {
    ControllerReader::read(*controller, j);
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = name + ": " + e.what();
    return nullptr;
  }
  return controller;
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJsonText(std::string_view text, std::string_view fileName,
                                                                     std::string* error) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    if (error) *error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
  return readNamed(j, std::string(fileName), error);
}

std::shared_ptr<AnimatorController> AnimatorController::loadFile(const std::filesystem::path& file,
                                                                 std::string* error) {
  const std::string name = anim_detail::contentName(file);
  json j;
  try {
    j = anim_detail::readJsonFile(file, name);
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return readNamed(j, name, error);
}

// ---- animator ----

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::setRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  controller_ = std::move(controller);
  triggers_.clear();
  state_ = -1;
  time_ = 0.0;
  fresh_ = false;
}

void Animator::SetTrigger(const std::string& name) {
  if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

bool Animator::IsTriggerSet(const std::string& name) const {
  return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

bool Animator::HasState(int layer, const std::string& stateName) const {
  return controller_ && layer <= 0 && controller_->findState(stateName) >= 0;
}

void Animator::enter(int state, double time) {
  state_ = state;
  time_ = time;
  fresh_ = true;
}

bool Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  if (!controller_ || layer > 0) return false;
  const int s = controller_->findState(stateName);
  if (s < 0) return false;
  const AnimationClip* clip = controller_->states()[static_cast<size_t>(s)].clip.get();
  const float length = clip ? clip->length() : 0.0f;
  const double t = std::max(0.0f, normalizedTime) * static_cast<double>(length);
  enter(s, std::isfinite(t) ? t : 0.0);
  return true;
}

bool Animator::takeTransition() {
  if (triggers_.empty()) return false;
  const auto& transitions = controller_->transitions();
  // Any-state transitions are looked at before the current state's own ones.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : transitions) {
      if ((pass == 0) != (t.from < 0)) continue;
      if (pass == 1 && t.from != state_) continue;
      if (t.from < 0 && !t.canTransitionToSelf && t.to == state_) continue;
      if (!IsTriggerSet(t.trigger)) continue;
      ResetTrigger(t.trigger);
      enter(t.to, 0.0);
      return true;
    }
  }
  return false;
}

bool Animator::isVisible() const {
  for (Renderer* r : sceneObject()->getComponentsInChildren<Renderer>(false)) {
    if (r->enabled()) return true;
  }
  return false;
}

void Animator::Update(float deltaTime) {
  if (!controller_ || controller_->states().empty() || !sceneObject() || !std::isfinite(deltaTime)) return;
  const bool culled = cullingMode_ != AnimatorCullingMode::AlwaysAnimate && !isVisible();
  if (culled && cullingMode_ == AnimatorCullingMode::CullCompletely) return;
  if (state_ < 0) enter(controller_->defaultState(), 0.0);
  takeTransition();

  const AnimatorControllerState& state = controller_->states()[static_cast<size_t>(state_)];
  const double step = static_cast<double>(deltaTime) * speed_ * state.speed;
  const double from = time_;
  const bool includeFrom = fresh_;
  fresh_ = false;
  // A step that would leave finite time (an infinite speed) is not taken.
  if (std::isfinite(time_ + step)) time_ = std::max(0.0, time_ + step);
  const AnimationClip* clip = state.clip.get();
  if (!clip) return;
  // Keep the clip alive and collect the events first: receivers may change this animator.
  std::shared_ptr<AnimationClip> hold = state.clip;
  std::vector<AnimationEvent> passed;
  if (step >= 0) clip->eventsPassed(from, time_, includeFrom, [&](const AnimationEvent& e) { passed.push_back(e); });
  if (!culled) clip->SampleOn(transform(), clip->clipTime(time_));
  if (passed.empty()) return;
  Ref<Animator> self(this);
  Ref<SceneObject> target(sceneObject());
  for (const AnimationEvent& e : passed) {
    if (!self || !target) break;
    deliverAnimationEvent(target.get(), e);
  }
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (!controller_ || layer != 0 || controller_->states().empty()) return info;
  const int s = state_ >= 0 ? state_ : controller_->defaultState();
  const AnimatorControllerState& state = controller_->states()[static_cast<size_t>(s)];
  info.name = state.name;
  info.speed = state.speed;
  if (state.clip) {
    info.length = state.clip->length();
    info.loop = state.clip->isLooping();
    if (info.length > 0) info.normalizedTime = static_cast<float>(time_ / info.length);
  }
  return info;
}

std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
  std::vector<AnimatorClipInfo> out;
  if (layer != 0) return out;
  if (const auto& clip = currentClip()) out.push_back(AnimatorClipInfo{clip, 1.0f});
  return out;
}

const std::shared_ptr<AnimationClip>& Animator::currentClip() const {
  static const std::shared_ptr<AnimationClip> none;
  if (!controller_ || controller_->states().empty()) return none;
  const int s = state_ >= 0 ? state_ : controller_->defaultState();
  return controller_->states()[static_cast<size_t>(s)].clip;
}

std::string Animator::currentStateName() const { return GetCurrentAnimatorStateInfo(0).name; }

void Animator::update() { Update(Time::deltaTime()); }

}  // namespace engine
