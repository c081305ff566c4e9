/*
 * Makes tweens callable from scripts by describing the enums, the tween classes and a set of
 * static functions to the meta registry. Chainable setters go through lambdas that call the C++
 * setter, drop the reference it returns and hand back a shared pointer to the same object. One
 * template adds those setters to both classes, so a chain begun on a sequence stays typed as a
 * sequence. Enum numbers, argument names and defaults are literals here, so a change to the C++
 * declarations has to be repeated by hand.
 */
#include "engine/tween/tween_types.h"

#include <memory>

#include "engine/meta/builder.h"
#include "engine/tween/tween.h"

namespace engine {

namespace {

// Empty tag type: Tweens is a namespace and cannot be a template argument, so the builder needs a
// type to hang the static functions on.
struct TweensApi {};

// The tween itself, typed as the class the script called on, so chains keep their methods.
template <class T>
std::shared_ptr<T> self(T& t) {
  // shared_from_this() yields a pointer to Tween, hence the cast; a static one is enough because t
  // is already a T. The result shares ownership with the existing pointers, so the tween must
  // already be held by a shared_ptr, as makeTween arranges; otherwise the standard library throws
  // bad_weak_ptr.
  return std::static_pointer_cast<T>(t.shared_from_this());
}

// The fluent setters, on engine.Tween and again on engine.Sequence.
template <class T, class B>
void addFluent(meta::ClassBuilder<T, B>& b) {
  using meta::arg;
  // Only the one-argument form of SetEase is bound, so scripts choose a curve but pass no
  // overshoot or period.
  b.method("SetEase", [](T& t, Ease ease) { t.SetEase(ease); return self(t); }, {arg("ease")})
      .method("SetDelay", [](T& t, float seconds) { t.SetDelay(seconds); return self(t); }, {arg("delay")})
      .method("SetLoops",
              [](T& t, int loops, LoopType type) {
                // The count goes through unchanged, so -1 still means endless. The default for
                // loopType is stated in the argument list because a lambda parameter carries no
                // default from the C++ declaration.
                t.SetLoops(loops, type);
                return self(t);
              },
              {arg("loops"), arg("loopType", LoopType::Restart)})
      .method("SetUpdate", [](T& t, bool independent) { t.SetUpdate(independent); return self(t); },
              {arg("isIndependentUpdate")})
      .method("SetSnapping", [](T& t, bool snapping) { t.SetSnapping(snapping); return self(t); },
              {arg("snapping")})
      .method("SetTarget", [](T& t, Object* target) { t.SetTarget(target); return self(t); }, {arg("target")})
      .method("SetAutoKill", [](T& t, bool autoKill) { t.SetAutoKill(autoKill); return self(t); },
              {arg("autoKill", true)})
      .method("SetRelative", [](T& t, bool relative) { t.SetRelative(relative); return self(t); },
              {arg("isRelative", true)})
      .method("OnStart", [](T& t, std::function<void()> fn) { t.OnStart(std::move(fn)); return self(t); },
              {arg("handler")})
      .method("OnUpdate", [](T& t, std::function<void()> fn) { t.OnUpdate(std::move(fn)); return self(t); },
              {arg("handler")})
      .method("OnStepComplete",
              [](T& t, std::function<void()> fn) {
                // The handler arrives by value and is moved on, which avoids a second copy of
                // whatever it captured.
                t.OnStepComplete(std::move(fn));
                return self(t);
              },
              {arg("handler")})
      .method("OnComplete", [](T& t, std::function<void()> fn) { t.OnComplete(std::move(fn)); return self(t); },
              {arg("handler")})
      .method("OnKill", [](T& t, std::function<void()> fn) { t.OnKill(std::move(fn)); return self(t); },
              {arg("handler")});
}

}  // namespace

void registerTweenTypes(meta::Registry& r) {
  using meta::arg;
  // The values run from 0 to 31 without gaps and must equal those of the C++ enum; inserting a
  // curve in the middle there shifts every later number here.
  meta::enumeration<Ease>(r, "engine.Ease",
                          {{"Unset", 0},         {"Linear", 1},        {"InSine", 2},       {"OutSine", 3},
                           {"InOutSine", 4},     {"InQuad", 5},        {"OutQuad", 6},      {"InOutQuad", 7},
                           {"InCubic", 8},       {"OutCubic", 9},      {"InOutCubic", 10},  {"InQuart", 11},
                           {"OutQuart", 12},     {"InOutQuart", 13},   {"InQuint", 14},     {"OutQuint", 15},
                           {"InOutQuint", 16},   {"InExpo", 17},       {"OutExpo", 18},     {"InOutExpo", 19},
                           {"InCirc", 20},       {"OutCirc", 21},      {"InOutCirc", 22},   {"InBack", 23},
                           {"OutBack", 24},      {"InOutBack", 25},    {"InElastic", 26},   {"OutElastic", 27},
                           {"InOutElastic", 28}, {"InBounce", 29},     {"OutBounce", 30},   {"InOutBounce", 31}});
  // These pairs repeat the enumerators in the tween header, so a new loop type needs an entry here
  // as well.
  meta::enumeration<LoopType>(r, "engine.LoopType", {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});
  meta::enumeration<PathType>(r, "engine.PathType", {{"Linear", 0}, {"CatmullRom", 1}});
  meta::enumeration<PathMode>(r, "engine.PathMode",
                              {{"Ignore", 0}, {"Full3D", 1}, {"TopDown2D", 2}, {"Sidescroller2D", 3}});
  meta::enumeration<ScrambleMode>(
      r, "engine.ScrambleMode",
      {{"None", 0}, {"All", 1}, {"Uppercase", 2}, {"Lowercase", 3}, {"Numerals", 4}});

  {
    meta::ClassBuilder<Tween> b(r, "engine.Tween");
    addFluent(b);
    // These end a chain or return plain values, so member pointers will do. A pointer to a member
    // carries no default arguments, which is why false and true are given again.
    b.method("Kill", &Tween::Kill, {arg("complete", false)})
        .method("Complete", &Tween::Complete)
        .method("Pause", &Tween::Pause)
        .method("Play", &Tween::Play)
        .method("Restart", &Tween::Restart)
        .method("Goto", &Tween::Goto, {arg("seconds"), arg("andPlay", false)})
        .method("IsActive", &Tween::IsActive)
        .method("IsPlaying", &Tween::IsPlaying)
        .method("IsComplete", &Tween::IsComplete)
        .method("Duration", &Tween::Duration, {arg("includeLoops", true)})
        .method("Elapsed", &Tween::Elapsed, {arg("includeLoops", true)})
        .method("CompletedLoops", &Tween::CompletedLoops)
        .property("target", &Tween::target);
  }
  {
    // Tween is named as the base, so the control and query methods are not listed again. The
    // fluent setters are, because the versions bound for Tween return a Tween, and a chain such as
    // SetDelay(1).Append(t) would lose Append after its first step.
    meta::ClassBuilder<Sequence, Tween> b(r, "engine.Sequence");
    addFluent(b);
    b.method("Append", [](Sequence& s, std::shared_ptr<Tween> t) { s.Append(std::move(t)); return self(s); },
             {arg("tween")})
        .method("Join", [](Sequence& s, std::shared_ptr<Tween> t) { s.Join(std::move(t)); return self(s); },
                {arg("tween")})
        .method("Insert",
                [](Sequence& s, float at, std::shared_ptr<Tween> t) {
                  s.Insert(at, std::move(t));
                  return self(s);
                },
                {arg("atPosition"), arg("tween")})
        .method("AppendInterval", [](Sequence& s, float seconds) { s.AppendInterval(seconds); return self(s); },
                {arg("interval")})
        .method("PrependInterval", [](Sequence& s, float seconds) { s.PrependInterval(seconds); return self(s); },
                {arg("interval")})
        .method("AppendCallback",
                [](Sequence& s, std::function<void()> fn) {
                  s.AppendCallback(std::move(fn));
                  return self(s);
                },
                {arg("callback")})
        .method("InsertCallback",
                [](Sequence& s, float at, std::function<void()> fn) {
                  s.InsertCallback(at, std::move(fn));
                  return self(s);
                },
                {arg("atPosition"), arg("callback")});
  }

  // The counts returned by the group calls pass straight back to the script. activeCount is a
  // property, yet its lambda asks the world again at each read.
  meta::ClassBuilder<TweensApi>(r, "engine.Tweens")
      .staticMethod("Sequence", [] { return Tweens::Sequence(); })
      .staticMethod("Kill", [](Object* target, bool complete) { return Tweens::Kill(target, complete); },
                    {arg("target"), arg("complete", false)})
      .staticMethod("KillAll", [](bool complete) { return Tweens::KillAll(complete); }, {arg("complete", false)})
      .staticMethod("PauseAll", [] { return Tweens::PauseAll(); })
      .staticMethod("PlayAll", [] { return Tweens::PlayAll(); })
      .staticProperty("activeCount", [] { return Tweens::activeCount(); });
}

}  // namespace engine
