#pragma once
// Animation clips: transform curves on named child transforms and events at times, shared by
// the state-machine animator and the legacy animation component.
//
// A clip file (`.anim`, JSON), also the form of each inline clip of a controller file:
//
//   {"name": "attack", "length": 1.0, "loop": false,
//    "curves": [{"path": "Planebody", "property": "localPosition.y",
//                "keys": [[0, 0], [0.5, 1, 0, 0], {"time": 1, "value": 0}]}],
//    "events": [{"time": 0.3, "function": "attack_point", "string": "50"}]}
//
// `path` is a child path below the animated object ("" or absent: the object itself).
// A clip file without "name" is named after the file. `property` is localPosition, localScale or localEulerAngles with .x, .y or .z. A key is
// [time, value], [time, value, inTangent, outTangent] or an object with those names; keys
// without tangents join their neighbours in straight lines. `length` defaults to the last key
// or event time; `loop` to false. Events also take "float" and "int" parameters.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/curve.h"
#include "engine/core/object.h"

namespace engine {

class SceneObject;
class Transform;

struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

// How a legacy animation state ends; numbered as content files and scripts give them.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

// The transform channel a curve drives.
enum class CurveTarget { PositionX, PositionY, PositionZ, ScaleX, ScaleY, ScaleZ, EulerX, EulerY, EulerZ };

struct CurveBinding {
  std::string path;
  std::string property;  // as in the file, e.g. "localPosition.x"
  CurveTarget target = CurveTarget::PositionX;
  AnimationCurve curve;
};

class AnimationClip : public Object {
 public:
  AnimationClip();
  explicit AnimationClip(std::string name);
  ~AnimationClip() override;

  float length() const { return length_; }
  void setLength(float seconds);
  bool isLooping() const { return loop_; }
  void setLooping(bool loop) { loop_ = loop; }
  WrapMode wrapMode() const { return loop_ ? WrapMode::Loop : WrapMode::Once; }
  void setWrapMode(WrapMode mode) { loop_ = mode == WrapMode::Loop || mode == WrapMode::PingPong; }
  float frameRate() const { return frameRate_; }
  void setFrameRate(float fps) { frameRate_ = fps > 0 ? fps : frameRate_; }

  // Ordered by time (events of equal time keep their order).
  const std::vector<AnimationEvent>& events() const { return events_; }
  void setEvents(std::vector<AnimationEvent> events);
  void AddEvent(const AnimationEvent& event);

  const std::vector<CurveBinding>& curves() const { return curves_; }
  // False (clip unchanged) for an unknown property name.
  bool SetCurve(std::string path, std::string property, AnimationCurve curve);
  void ClearCurves() { curves_.clear(); }

  // Writes the curves' values at `time` (seconds into the clip; clamped to it) onto the
  // transforms below `root`; curves whose path names no transform are skipped.
  void SampleAnimation(SceneObject* root, float time) const;
  void SampleOn(Transform* root, float time) const;

  // The clip time a play head at `stateTime` shows: wrapped when looping, held at the end otherwise.
  float clipTime(double stateTime) const { return clipTime(stateTime, loop_); }
  float clipTime(double stateTime, bool loop) const;

  // Calls `fire` for each event a play head moving from `from` to `to` (state time, from <= to)
  // passes: an event at time t fires when t lies in (from, to], or at `from` itself when
  // `includeFrom` (the first step of a state just entered). Looping clips repeat their events
  // every length, so an event at 0 fires again at each wrap; a one-shot clip's fire once.
  void eventsPassed(double from, double to, bool includeFrom, const std::function<void(const AnimationEvent&)>& fire) const {
    eventsPassed(from, to, includeFrom, loop_, fire);
  }
  // The same with the wrap given by the player (a legacy state's wrap mode).
  void eventsPassed(double from, double to, bool includeFrom, bool loop,
                    const std::function<void(const AnimationEvent&)>& fire) const;

  // The parsed clip, or null with `error` set ("where: what").
  static std::shared_ptr<AnimationClip> fromJsonText(std::string_view text, std::string_view fileName,
                                                      std::string* error);
  static std::shared_ptr<AnimationClip> loadFile(const std::filesystem::path& file, std::string* error);

  static bool parseProperty(std::string_view property, CurveTarget& out);

 private:
  float length_ = 0.0f;
  bool loop_ = false;
  float frameRate_ = 60.0f;
  std::vector<AnimationEvent> events_;
  std::vector<CurveBinding> curves_;
};

// Sends an event to every component of `target` that has a method of its function name, with
// the string parameter as the argument. Returns false when the object is gone.
bool deliverAnimationEvent(SceneObject* target, const AnimationEvent& event);

}  // namespace engine
