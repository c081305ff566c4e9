#include "engine/anim/clip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_json.h"
#include "engine/anim/event_window.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/meta/value.h"

namespace engine {

AnimationClip::AnimationClip() : Object("New Animation") {}
AnimationClip::AnimationClip(std::string name) : Object(std::move(name)) {}
AnimationClip::~AnimationClip() = default;

void AnimationClip::setLength(float seconds) {
  length_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

void AnimationClip::setEvents(std::vector<AnimationEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  events_ = std::move(events);
}

void AnimationClip::AddEvent(const AnimationEvent& event) {
  auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events_.insert(at, event);
}

bool AnimationClip::parseProperty(std::string_view property, CurveTarget& out) {
  static const std::pair<std::string_view, CurveTarget> kNames[] = {
      {"localPosition.x", CurveTarget::PositionX}, {"localPosition.y", CurveTarget::PositionY},
      {"localPosition.z", CurveTarget::PositionZ}, {"localScale.x", CurveTarget::ScaleX},
      {"localScale.y", CurveTarget::ScaleY},       {"localScale.z", CurveTarget::ScaleZ},
      {"localEulerAngles.x", CurveTarget::EulerX}, {"localEulerAngles.y", CurveTarget::EulerY},
      {"localEulerAngles.z", CurveTarget::EulerZ},
  };
  for (const auto& [name, target] : kNames) {
    if (name == property) {
      out = target;
      return true;
    }
  }
  return false;
}

bool AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
  CurveTarget target;
  if (!parseProperty(property, target)) return false;
  for (CurveBinding& b : curves_) {
    if (b.path == path && b.target == target) {
      b.curve = std::move(curve);
      return true;
    }
  }
  curves_.push_back(CurveBinding{std::move(path), std::move(property), target, std::move(curve)});
  return true;
}

float AnimationClip::clipTime(double stateTime, bool loop) const {
  if (length_ <= 0.0f) return 0.0f;
  if (stateTime <= 0) return 0.0f;
  if (loop) return static_cast<float>(std::fmod(stateTime, static_cast<double>(length_)));
  return static_cast<float>(std::min(stateTime, static_cast<double>(length_)));
}

void AnimationClip::SampleAnimation(SceneObject* root, float time) const {
  if (root) SampleOn(root->transform(), time);
}

void AnimationClip::SampleOn(Transform* root, float time) const {
  if (!root) return;
  const float t = std::clamp(time, 0.0f, length_);
  for (const CurveBinding& b : curves_) {
    Transform* target = b.path.empty() ? root : root->Find(b.path);
    if (!target) continue;
    const float v = b.curve.Evaluate(t);
    switch (b.target) {
      case CurveTarget::PositionX:
      case CurveTarget::PositionY:
      case CurveTarget::PositionZ: {
        Vector3 p = target->localPosition();
        p[static_cast<int>(b.target) - static_cast<int>(CurveTarget::PositionX)] = v;
        target->setLocalPosition(p);
        break;
      }
      case CurveTarget::ScaleX:
      case CurveTarget::ScaleY:
      case CurveTarget::ScaleZ: {
        Vector3 s = target->localScale();
        s[static_cast<int>(b.target) - static_cast<int>(CurveTarget::ScaleX)] = v;
        target->setLocalScale(s);
        break;
      }
      case CurveTarget::EulerX:
      case CurveTarget::EulerY:
      case CurveTarget::EulerZ: {
        Vector3 e = target->localEulerAngles();
        e[static_cast<int>(b.target) - static_cast<int>(CurveTarget::EulerX)] = v;
        target->setLocalEulerAngles(e);
        break;
      }
    }
  }
}

void AnimationClip::eventsPassed(double from, double to, bool includeFrom, bool loop,
                                 const std::function<void(const AnimationEvent&)>& fire) const {
  anim_detail::eventsInWindow(events_, length_, loop, from, to, includeFrom, fire);
}

bool deliverAnimationEvent(SceneObject* target, const AnimationEvent& event) {
  if (!target || !target->alive()) return false;
  meta::Value argument(event.stringParameter);
  target->SendMessage(event.functionName, &argument, SendMessageOptions::DontRequireReceiver);
  return true;
}

namespace anim_detail {

namespace {

struct RawKey {
  Keyframe key;
  bool tangents = false;
};

RawKey parseKey(const json& j, const std::string& where) {
  RawKey k;
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4) fail(where, "expected [time, value] or [time, value, inTangent, outTangent]");
    k.key.time = asNumber(j[0], child(where, 0));
    k.key.value = asNumber(j[1], child(where, 1));
    if (j.size() == 4) {
      k.key.inTangent = asNumber(j[2], child(where, 2));
      k.key.outTangent = asNumber(j[3], child(where, 3));
      k.tangents = true;
    }
    return k;
  }
  expectObject(j, where);
  onlyKeys(j, {"time", "value", "inTangent", "outTangent"}, where);
  k.key.time = needNumber(j, "time", where);
  k.key.value = needNumber(j, "value", where);
  k.tangents = j.contains("inTangent") || j.contains("outTangent");
  k.key.inTangent = numberOr(j, "inTangent", 0.0f, where);
  k.key.outTangent = numberOr(j, "outTangent", 0.0f, where);
  return k;
}

AnimationCurve parseKeys(const json& j, const std::string& where) {
  expectArray(j, where);
  std::vector<RawKey> raw;
  for (size_t i = 0; i < j.size(); ++i) raw.push_back(parseKey(j[i], child(where, i)));
  std::stable_sort(raw.begin(), raw.end(), [](const RawKey& a, const RawKey& b) { return a.key.time < b.key.time; });
  // Keys without tangents take the slopes of their segments: straight lines between them.
  auto slope = [&](size_t a, size_t b) {
    const float dt = raw[b].key.time - raw[a].key.time;
    return dt > 0 ? (raw[b].key.value - raw[a].key.value) / dt : 0.0f;
  };
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < raw.size(); ++i) {
    Keyframe k = raw[i].key;
    if (!raw[i].tangents) {
      const float in = i > 0 ? slope(i - 1, i) : (i + 1 < raw.size() ? slope(i, i + 1) : 0.0f);
      const float out = i + 1 < raw.size() ? slope(i, i + 1) : in;
      k.inTangent = in;
      k.outTangent = out;
    }
    keys.push_back(k);
  }
  return AnimationCurve(std::move(keys));
}

}  // namespace

std::shared_ptr<AnimationClip> parseClip(const json& j, const std::string& where, const std::string& defaultName) {
  expectObject(j, where);
  onlyKeys(j, {"name", "length", "loop", "frameRate", "curves", "events"}, where);
  auto clip = std::make_shared<AnimationClip>(stringOr(j, "name", defaultName, where));
  clip->setLooping(boolOr(j, "loop", false, where));
  clip->setFrameRate(numberOr(j, "frameRate", 60.0f, where));
  float end = 0.0f;
  if (auto it = j.find("curves"); it != j.end()) {
    const std::string at = child(where, "curves");
    expectArray(*it, at);
    for (size_t i = 0; i < it->size(); ++i) {
      const json& c = (*it)[i];
      const std::string w = child(at, i);
      expectObject(c, w);
      onlyKeys(c, {"path", "property", "keys"}, w);
      std::string property = needString(c, "property", w);
      CurveTarget target;
      if (!AnimationClip::parseProperty(property, target)) {
        fail(child(w, "property"), "unknown property '" + property +
                                       "' (expected localPosition, localScale or localEulerAngles with .x, .y or .z)");
      }
      if (!c.contains("keys")) fail(child(w, "keys"), "missing");
      AnimationCurve curve = parseKeys(c.at("keys"), child(w, "keys"));
      if (curve.length() > 0) end = std::max(end, curve.keys().back().time);
      clip->SetCurve(stringOr(c, "path", "", w), std::move(property), std::move(curve));
    }
  }
  std::vector<AnimationEvent> events;
  if (auto it = j.find("events"); it != j.end()) {
    const std::string at = child(where, "events");
    expectArray(*it, at);
    for (size_t i = 0; i < it->size(); ++i) {
      const json& e = (*it)[i];
      const std::string w = child(at, i);
      expectObject(e, w);
      onlyKeys(e, {"time", "function", "string", "float", "int"}, w);
      AnimationEvent ev;
      ev.time = needNumber(e, "time", w);
      if (ev.time < 0) fail(child(w, "time"), "must not be negative");
      ev.functionName = needString(e, "function", w);
      if (ev.functionName.empty()) fail(child(w, "function"), "must not be empty");
      ev.stringParameter = stringOr(e, "string", "", w);
      ev.floatParameter = numberOr(e, "float", 0.0f, w);
      ev.intParameter = intOr(e, "int", 0, w);
      end = std::max(end, ev.time);
      events.push_back(std::move(ev));
    }
  }
  clip->setEvents(std::move(events));
  if (j.contains("length")) {
    const float length = needNumber(j, "length", where);
    if (length < 0) fail(child(where, "length"), "must not be negative");
    clip->setLength(length);
  } else {
    clip->setLength(end);
  }
  return clip;
}

}  // namespace anim_detail

namespace {

std::shared_ptr<AnimationClip> parseNamed(const anim_detail::json& j, const std::string& name, std::string* error,
                                          const std::string& defaultName = "New Animation") {
  try {
    return anim_detail::parseClip(j, "", defaultName);
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = name + ": " + e.what();
    return nullptr;
  }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::fromJsonText(std::string_view text, std::string_view fileName,
                                                           std::string* error) {
  anim_detail::json j;
  try {
    j = anim_detail::json::parse(text);
  } catch (const anim_detail::json::exception& e) {
    if (error) *error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
  return parseNamed(j, std::string(fileName), error);
}

std::shared_ptr<AnimationClip> AnimationClip::loadFile(const std::filesystem::path& file, std::string* error) {
  const std::string name = anim_detail::contentName(file);
  anim_detail::json j;
  try {
    j = anim_detail::readJsonFile(file, name);
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  // A clip file without a name is named after the file.
  return parseNamed(j, name, error, file.stem().string());
}

}  // namespace engine
