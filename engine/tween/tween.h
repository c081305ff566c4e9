#pragma once
// Tweens: values animated over time by the world's tween step.
//
//   Tweens::To([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.3f)
//       ->SetEase(Ease::OutCubic).SetDelay(0.1f).OnComplete([] { ... });
//
// Timing: every world gets one tween step per frame (after routines, before the after-frame
// updates). A tween made before that step in a frame (in an update, a routine, or between frames)
// first advances in that step, by that frame's delta; one made during the step (in a tween
// handler) or after it first advances in the next frame. Tweens advance on the world's scaled
// delta, or on the unscaled one with SetUpdate(true).
//
// Tweens belong to the world that was current when they were made and die with it (silently:
// no handlers run once the world is gone). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType : int32_t {
  Restart = 0,      // each loop plays from the start again
  Yoyo = 1,         // every other loop plays backwards
  Incremental = 2,  // each loop continues from where the last one ended
};

enum class PathType : int32_t { Linear = 0, CatmullRom = 1 };

// How a path tween would orient its target; tweens here move positions only, so all behave as Ignore.
enum class PathMode : int32_t { Ignore = 0, Full3D = 1, TopDown2D = 2, Sidescroller2D = 3 };

// Characters shown in place of text that is not typed yet.
enum class ScrambleMode : int32_t { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4 };

class Sequence;

namespace tween_detail {
struct WorldTweens;
}

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // ---- settings (before the tween starts, unless noted) ----

  // Any time. Unset means the default, OutQuad.
  Tween& SetEase(Ease ease);
  // overshootOrAmplitude: how far Back curves swing, or the Elastic amplitude; period: Elastic only.
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0);
  // Seconds to wait before starting; start values are read when it ends.
  Tween& SetDelay(float seconds);
  // loops: the number of plays, -1 for endless (a zero-length tween plays once).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: advances on unscaled time, ignoring the time scale.
  Tween& SetUpdate(bool isIndependentUpdate);
  // Values are rounded to whole units (numbers, vectors and positions; colours and rotations are not).
  Tween& SetSnapping(bool snapping);
  // A tween whose target was destroyed is killed at its next update; Tweens::Kill(target) finds it.
  Tween& SetTarget(Object* target);
  // true by default: a completed tween is killed.
  Tween& SetAutoKill(bool autoKill);
  // The given end value is added to the start value.
  Tween& SetRelative(bool relative = true);
  // Plays from the given value to the current one. The value jumps to the given one right away
  // (before any delay) and the current one is read now.
  Tween& From();
  Tween& From(bool isRelative);

  // Handlers. OnStart runs once, when the delay is over and the start values were read; OnUpdate
  // after every advance; OnStepComplete at the end of every loop; OnComplete once, after the final
  // value was applied; OnKill when the tween is killed. A throwing handler is logged.
  Tween& OnStart(Callback fn);
  Tween& OnUpdate(Callback fn);
  Tween& OnStepComplete(Callback fn);
  Tween& OnComplete(Callback fn);
  Tween& OnKill(Callback fn);

  // ---- control (ignored for tweens inside a sequence: the sequence drives them) ----

  // complete: jump to the end first (OnComplete runs).
  void Kill(bool complete = false);
  // Jumps to the end; a tween with endless loops ends on the end of its current loop.
  void Complete();
  void Pause();
  void Play();
  // Back to the start values (the delay runs again) and playing; keeps the start values read before.
  void Restart();
  // Moves to `seconds` into the loops (the delay is skipped) and pauses unless andPlay. The
  // per-frame handlers and a sequence's callbacks do not run; reaching the end completes.
  void Goto(float seconds, bool andPlay = false);

  // ---- queries ----

  // False once killed.
  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && playing_ && !complete_; }
  bool IsComplete() const { return complete_; }
  // Seconds, without the delay; endless loops give infinity with includeLoops.
  float Duration(bool includeLoops = true) const;
  // Seconds played, without the delay.
  float Elapsed(bool includeLoops = true) const;
  int CompletedLoops() const { return completedLoops_; }
  // Null when there is none or it was destroyed.
  Object* target() const { return target_.get(); }
  bool isNested() const { return nested_; }
  bool hasStarted() const { return started_; }

 protected:
  explicit Tween(float duration);

  // Reads the start values; runs once, when the delay is over.
  virtual void startup() = 0;
  // Applies the value at `loopPosition` seconds into loop number `loop` (from 0). `fire`: time is
  // passing (per-frame handlers run), as opposed to a jump.
  virtual void render(double loopPosition, int loop, bool fire) = 0;
  // Back at the start: applies the start value.
  virtual void rewound() { render(0, 0, false); }
  // For From(): takes the current value as the end and applies the given one. Returns false when
  // this kind of tween cannot play backwards from a value.
  virtual bool applyFrom(bool relative) { return false; }
  virtual void killed() {}

  // The eased progress of the current loop in [0, 1] (beyond for overshooting curves); mirrored
  // on the backward loops of a yoyo.
  float easedProgress(double loopPosition, int loop) const;
  // The same as a time into the loop, in seconds; exact for the Linear ease.
  double easedTime(double loopPosition, int loop) const;
  // The eased progress of a plain t in [0, 1].
  float ease(float t) const;
  bool incremental() const { return loopType_ == LoopType::Incremental; }
  bool snapping() const { return snapping_; }
  bool relative() const { return relative_; }
  bool fromApplied() const { return fromApplied_; }
  bool wasInterrupted(uint32_t serial) const { return killed_ || serial_ != serial; }
  uint32_t serial() const { return serial_; }
  // Runs a handler: exceptions are logged, and replacing handlers from inside one is safe.
  void call(const Callback& fn);

  float duration_;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = kDefaultEase;

 private:
  friend class Sequence;
  friend struct tween_detail::WorldTweens;
  friend void adoptTween(const std::shared_ptr<Tween>& tween);

  void setHandler(Callback Tween::*slot, Callback fn);
  void update(float dt);
  void begin();
  // Moves to `position` seconds into the loops and applies the value there.
  void goTo(double position, bool fire);
  void rewind();
  // Inside a sequence: moves to `local` seconds of its span (delay included).
  void seekNested(double local, bool fire);
  // The seconds this tween fills inside a sequence.
  double span() const;
  int playCount() const;
  void silentKill();
  // Leaves the world's list (for a sequence, which drives it from now on).
  void leaveWorld();

  tween_detail::WorldTweens* owner_ = nullptr;
  Ref<Object> target_;
  bool hasTarget_ = false;
  float delay_ = 0;
  double delayElapsed_ = 0;
  int loops_ = 1;
  float overshoot_ = kDefaultOvershoot;
  float period_ = 0;
  bool customEase_ = false;
  double position_ = 0;
  int completedLoops_ = 0;
  uint32_t serial_ = 0;
  bool independent_ = false;
  bool snapping_ = false;
  bool autoKill_ = true;
  bool relative_ = false;
  bool fromApplied_ = false;
  bool started_ = false;
  bool playing_ = true;
  bool complete_ = false;
  bool killed_ = false;
  bool nested_ = false;
  int callDepth_ = 0;
  std::vector<std::pair<Callback Tween::*, Callback>> deferredHandlers_;
  Callback onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;
};

// Tweens and callbacks on one timeline, played as one tween. The tweens added are owned by the
// sequence and no longer advance on their own; add only new tweens, and build the sequence before
// it starts. A nested tween reads its start values when the sequence reaches it. Loops of a
// sequence replay its timeline (Incremental loops as Restart); its ease (Linear by default)
// shapes the timeline.
class Sequence : public Tween {
 public:
  // At the end of the timeline.
  Sequence& Append(std::shared_ptr<Tween> tween);
  // At the start of the tween or callback added last.
  Sequence& Join(std::shared_ptr<Tween> tween);
  Sequence& Insert(float atPosition, std::shared_ptr<Tween> tween);
  // Empty time at the end, or at the start (moving everything later).
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  // Runs when the timeline reaches its place, in either direction; not on jumps.
  Sequence& AppendCallback(Callback fn);
  Sequence& InsertCallback(float atPosition, Callback fn);

  size_t size() const { return items_.size(); }

 protected:
  Sequence();
  void startup() override {}
  void render(double loopPosition, int loop, bool fire) override;
  void rewound() override;
  void killed() override;

 private:
  friend class Tween;
  struct Item {
    double start;
    double span;
    std::shared_ptr<Tween> tween;  // or
    Callback callback;
  };
  bool accepts(const std::shared_ptr<Tween>& tween, const char* what);
  void add(double at, std::shared_ptr<Tween> tween, Callback callback);
  // Moves the playhead within the current pass, updating what lies between.
  void movePlayhead(double to, bool fire);
  void rewindItems();
  double passEnd(int loop) const;

  std::vector<Item> items_;  // by start, then in the order added
  double lastStart_ = 0;
  double playhead_ = -1;     // -1: before the start of the pass
  int pass_ = 0;
};

namespace Tweens {

std::shared_ptr<Tween> To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                          float duration);
std::shared_ptr<Tween> To(std::function<Vector2()> getter, std::function<void(const Vector2&)> setter,
                          const Vector2& endValue, float duration);
std::shared_ptr<Tween> To(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                          const Vector3& endValue, float duration);
std::shared_ptr<Tween> To(std::function<Vector4()> getter, std::function<void(const Vector4&)> setter,
                          const Vector4& endValue, float duration);
std::shared_ptr<Tween> To(std::function<Color()> getter, std::function<void(const Color&)> setter,
                          const Color& endValue, float duration);
// Spherical interpolation from the start rotation; relative: the end is the given rotation applied
// after the start one.
std::shared_ptr<Tween> To(std::function<Quaternion()> getter, std::function<void(const Quaternion&)> setter,
                          const Quaternion& endValue, float duration);
// Only the alpha changes; the other channels are read from the getter at every update.
std::shared_ptr<Tween> ToAlpha(std::function<Color()> getter, std::function<void(const Color&)> setter,
                               float endAlpha, float duration);
// Through the waypoints, starting from the current value, at constant speed along the path.
// CatmullRom passes through every waypoint on a smooth curve; its length is measured with
// `resolution` samples per segment. Relative: waypoints are offsets from the start. Incremental
// loops repeat the path from where the last one ended. From() does not apply to paths.
std::shared_ptr<Tween> Path(std::function<Vector3()> getter, std::function<void(const Vector3&)> setter,
                            std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear,
                            PathMode mode = PathMode::Ignore, int resolution = 10);
// Types endValue in over the duration, one code point at a time. The start text's characters past
// the typed ones stay until they are overwritten (with scrambling, random characters stand in for
// the untyped ones instead). With rich text, tags (<b>, <color=#ff0000>, ...) are not characters:
// they appear whole, and tags still open at the cut are closed. scrambleChars, when given,
// replaces the mode's character set. Incremental loops play as Restart.
std::shared_ptr<Tween> Text(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                            std::string endValue, float duration, bool richTextEnabled = true,
                            ScrambleMode scrambleMode = ScrambleMode::None, std::string scrambleChars = {});
std::shared_ptr<engine::Sequence> Sequence();

// These act on the current world's tweens (not those inside sequences) and return how many they touched.
int Kill(Object* target, bool complete = false);
int KillAll(bool complete = false);
int PauseAll();
int PlayAll();
// Active tweens of the current world, sequences counting once.
int activeCount();

}  // namespace Tweens

}  // namespace engine
