/*
 * Keeps and advances the tweens of each world. adoptTween puts a tween on its world's list, and a
 * frame hook steps that list in the tween phase. In Tween, update turns frame time into a
 * position, and goTo splits the position into a loop and a time within it, calls the kind's render
 * and then the handlers. Since handlers may kill, restart or move the tween they run in, serial_
 * changes with each move and is checked after such calls. Killed tweens stay listed until compact
 * removes them.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween_internal.h"

namespace engine {

namespace {
// Absorbs the rounding of summed frame deltas, so a tween ends on the frame its time is up.
constexpr double kEpsilon = 1e-6;

// A phase the world never runs: a hook there is never called nor copied, and dies with the world.
constexpr auto kNeverRun = static_cast<FramePhase>(std::numeric_limits<int>::max());
}  // namespace

namespace tween_detail {

// The tweens of one world.
struct WorldTweens {
  World* world = nullptr;
  std::vector<std::shared_ptr<Tween>> tweens;
  std::vector<std::shared_ptr<Tween>> dead;  // kept to reuse its storage
  bool updating = false;
  bool dirty = false;  // killed or nested tweens to drop

  // Raw pointers and indexes hold through the loop because the list can only grow meanwhile;
  // entries go in compact, afterwards. The updating flag turns away a call made from inside a
  // handler.
  void update() {
    if (updating) return;
    updating = true;
    const Clock& clock = world->clock();
    // Tweens made by handlers go to the end and wait for the next frame.
    const size_t n = tweens.size();
    for (size_t i = 0; i < n; ++i) {
      Tween* t = tweens[i].get();
      if (t->killed_ || t->nested_) continue;
      try {
        t->update(t->independent_ ? clock.unscaledDeltaTime : clock.deltaTime);
      } catch (const std::exception& e) {
        // A failing getter or setter would fail every frame.
        Log::exception(std::string("tween killed: ") + e.what());
        t->Kill();
      } catch (...) {
        Log::exception("tween killed: unknown exception");
        t->Kill();
      }
    }
    updating = false;
    if (dirty) compact();
  }

  // The world is gone: nothing of it may run any more.
  void drop() {
    for (auto& t : tweens) t->silentKill();
  }

  // Drops killed and nested tweens, keeping the order. Freeing waits until the list is consistent,
  // as a tween's captures may run code when they go.
  void compact() {
    // Cleared first, so a kill set off by freeing the dead ones marks the list again for the next
    // step.
    dirty = false;
    size_t kept = 0;
    for (size_t i = 0; i < tweens.size(); ++i) {
      if (tweens[i]->killed_ || tweens[i]->nested_) {
        dead.push_back(std::move(tweens[i]));
      } else {
        if (kept != i) tweens[kept] = std::move(tweens[i]);
        ++kept;
      }
    }
    tweens.resize(kept);
    dead.clear();
  }
};

namespace {

// Never freed: worlds destroyed during static destruction still find it.
std::vector<WorldTweens*>& allWorlds() {
  static auto* all = new std::vector<WorldTweens*>();
  return *all;
}

// Destroyed with its world's hooks, and so with the world.
struct WorldToken {
  explicit WorldToken(WorldTweens* s) : state(s) {}
  WorldToken(const WorldToken&) = delete;
  WorldToken& operator=(const WorldToken&) = delete;
  ~WorldToken() {
    // Unlisted first, so find no longer returns the state while it goes; drop then clears the
    // owner_ pointers that the delete would leave dangling.
    std::erase(allWorlds(), state);
    state->drop();
    delete state;
  }
  WorldTweens* state;
};

WorldTweens* find(const World* world) {
  for (WorldTweens* s : allWorlds()) {
    if (s->world == world) return s;
  }
  return nullptr;
}

WorldTweens& forWorld(World& world) {
  if (WorldTweens* s = find(&world)) return *s;
  auto* s = new WorldTweens;
  s->world = &world;
  allWorlds().push_back(s);
  // Captures one pointer, so the world's per-frame copy of the hook does not allocate.
  world.addPhaseHook(FramePhase::Tweens, [s] { s->update(); });
  // WorldToken cannot be copied, so a shared pointer holds it and the lambda stays copyable.
  world.addPhaseHook(kNeverRun, [token = std::make_shared<WorldToken>(s)] {});
  return *s;
}

WorldTweens* currentTweens() {
  World* world = World::currentOrNull();
  return world ? find(world) : nullptr;
}

// Runs fn on every top-level active tween of the current world; returns how many it accepted.
template <class Fn>
int forEachActive(Fn&& fn) {
  WorldTweens* s = currentTweens();
  if (!s) return 0;
  int count = 0;
  // Nothing is erased outside the tween step, and tweens made meanwhile are left alone.
  const size_t n = s->tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = s->tweens[i].get();
    if (t->IsActive() && !t->isNested() && fn(*t)) ++count;
  }
  return count;
}

}  // namespace
}  // namespace tween_detail

// The list shares ownership, so a tween plays on when the caller drops its pointer. owner_ is the
// way back to the list's dirty flag.
void adoptTween(const std::shared_ptr<Tween>& tween) {
  auto& s = tween_detail::forWorld(World::current());
  tween->owner_ = &s;
  s.tweens.push_back(tween);
}

// ---- Tween ----

Tween::Tween(float duration) : duration_(duration > 0 && std::isfinite(duration) ? duration : 0) {}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease) {
  ease_ = ease == Ease::Unset ? kDefaultEase : ease;
  customEase_ = false;
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  SetEase(ease);
  overshoot_ = overshootOrAmplitude;
  period_ = period;
  customEase_ = true;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (nested_) {
    Log::warning("Tween.SetDelay: the tween is inside a sequence, which has placed it already");
    return *this;
  }
  delay_ = seconds > 0 && std::isfinite(seconds) ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (nested_) {
    Log::warning("Tween.SetLoops: the tween is inside a sequence, which has placed it already");
    return *this;
  }
  // 0 counts as one play, and negative numbers become -1, the mark for endless.
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetUpdate(bool isIndependentUpdate) {
  independent_ = isIndependentUpdate;
  return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
  snapping_ = snapping;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = target;
  // Kept apart from target_, so a tween that never had a target is not taken for one whose target
  // was destroyed.
  hasTarget_ = target != nullptr;
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  autoKill_ = autoKill;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (started_ || fromApplied_) {
    Log::warning("Tween.SetRelative: the end value was already worked out");
    return *this;
  }
  relative_ = relative;
  return *this;
}

Tween& Tween::From() { return From(relative_); }

Tween& Tween::From(bool isRelative) {
  if (killed_ || started_ || fromApplied_) {
    Log::warning("Tween.From: only before the tween starts, and once");
    return *this;
  }
  relative_ = isRelative;
  if (applyFrom(isRelative)) {
    fromApplied_ = true;
  } else {
    Log::warning("Tween.From: this kind of tween cannot play from a value");
  }
  return *this;
}

Tween& Tween::OnStart(Callback fn) {
  setHandler(&Tween::onStart_, std::move(fn));
  return *this;
}
Tween& Tween::OnUpdate(Callback fn) {
  setHandler(&Tween::onUpdate_, std::move(fn));
  return *this;
}
Tween& Tween::OnStepComplete(Callback fn) {
  setHandler(&Tween::onStepComplete_, std::move(fn));
  return *this;
}
Tween& Tween::OnComplete(Callback fn) {
  setHandler(&Tween::onComplete_, std::move(fn));
  return *this;
}
Tween& Tween::OnKill(Callback fn) {
  setHandler(&Tween::onKill_, std::move(fn));
  return *this;
}

void Tween::setHandler(Callback Tween::*slot, Callback fn) {
  // A running handler must not be destroyed under itself: the change waits until it returns.
  if (callDepth_ > 0) {
    deferredHandlers_.emplace_back(slot, std::move(fn));
    return;
  }
  this->*slot = std::move(fn);
}

// Depth is counted because handlers nest: OnComplete may call Kill, which runs OnKill. Exceptions
// end here, so a throwing handler does not stop the tween.
void Tween::call(const Callback& fn) {
  if (!fn) return;
  ++callDepth_;
  try {
    fn();
  } catch (const std::exception& e) {
    Log::exception(std::string("tween handler threw: ") + e.what());
  } catch (...) {
    Log::exception("tween handler threw an unknown exception");
  }
  if (--callDepth_ == 0 && !deferredHandlers_.empty()) {
    auto pending = std::move(deferredHandlers_);
    deferredHandlers_.clear();
    for (auto& [slot, handler] : pending) this->*slot = std::move(handler);
  }
}

// ---- control ----

void Tween::Kill(bool complete) {
  if (killed_ || nested_) return;
  if (complete) {
    Complete();
    if (killed_) return;  // auto-killed on completion
  }
  // Set before anything is called, so Kill from inside a handler returns at once. For a sequence,
  // killed() runs the OnKill of its items before its own.
  killed_ = true;
  playing_ = false;
  if (owner_) owner_->dirty = true;
  killed();
  call(onKill_);
}

void Tween::silentKill() {
  killed_ = true;
  playing_ = false;
  owner_ = nullptr;
  if (auto* sequence = dynamic_cast<Sequence*>(this)) {
    for (auto& item : sequence->items_) {
      if (item.tween) item.tween->silentKill();
    }
  }
}

void Tween::leaveWorld() {
  if (owner_) owner_->dirty = true;
  owner_ = nullptr;
}

// Skips the delay and jumps to the end. OnStart, if still due, and OnComplete run, but fire is
// false, so OnUpdate, OnStepComplete and a sequence's callbacks do not.
void Tween::Complete() {
  if (killed_ || nested_ || complete_) return;
  delayElapsed_ = delay_;
  const uint32_t before = serial_;
  if (!started_) {
    begin();
    if (wasInterrupted(before) || complete_) return;
  }
  if (loops_ < 0 && duration_ > 0) {
    // Endless: the current loop is the last.
    const uint32_t s = ++serial_;
    // goTo never ends an endless tween, so the end is made here. With duration 2 in the third
    // loop, completedLoops_ goes from 2 to 3 and position_ to 6.
    const int loop = completedLoops_;
    render(duration_, loop, false);
    if (wasInterrupted(s)) return;
    completedLoops_ = loop + 1;
    position_ = static_cast<double>(completedLoops_) * duration_;
    complete_ = true;
    call(onComplete_);
    if (wasInterrupted(s)) return;
    if (autoKill_) Kill();
    return;
  }
  goTo(static_cast<double>(duration_) * playCount(), false);
}

void Tween::Pause() {
  if (!killed_ && !nested_) playing_ = false;
}

void Tween::Play() {
  if (!killed_ && !nested_) playing_ = true;
}

void Tween::Restart() {
  if (killed_ || nested_) return;
  // Makes a goTo that is still running further up the stack stop, even when there is nothing to
  // rewind.
  ++serial_;
  delayElapsed_ = 0;
  playing_ = true;
  complete_ = false;
  if (started_) rewind();
}

void Tween::Goto(float seconds, bool andPlay) {
  if (killed_ || nested_) return;
  delayElapsed_ = delay_;
  playing_ = andPlay;
  const uint32_t before = serial_;
  if (!started_) {
    begin();
    if (wasInterrupted(before)) return;
  }
  goTo(std::isfinite(seconds) ? seconds : 0, false);
}

// ---- queries ----

float Tween::Duration(bool includeLoops) const {
  if (!includeLoops) return duration_;
  if (loops_ < 0 && duration_ > 0) return std::numeric_limits<float>::infinity();
  return duration_ * static_cast<float>(playCount());
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return static_cast<float>(position_);
  // position_ minus the finished loops would be 0 here: 3 loops of 2 seconds end at 6 - 3 * 2.
  if (complete_) return duration_;
  return static_cast<float>(position_ - static_cast<double>(completedLoops_) * duration_);
}

// ---- time ----

int Tween::playCount() const { return loops_ < 0 ? 1 : loops_; }

double Tween::span() const { return static_cast<double>(delay_) + static_cast<double>(duration_) * playCount(); }

float Tween::ease(float t) const {
  return customEase_ ? evaluateEase(ease_, t, overshoot_, period_) : evaluateEase(ease_, t);
}

float Tween::easedProgress(double loopPosition, int loop) const {
  // A zero duration counts as finished, which avoids dividing by it. Odd Yoyo loops run the same
  // curve backwards.
  double u = duration_ > 0 ? loopPosition / duration_ : 1.0;
  if (loopType_ == LoopType::Yoyo && (loop & 1)) u = 1 - u;
  return ease(static_cast<float>(u));
}

double Tween::easedTime(double loopPosition, int loop) const {
  const double d = duration_;
  // Linear skips the trip through float and so keeps the precision of long timelines; in an odd
  // Yoyo loop of duration 2, 0.5 becomes 1.5.
  if (ease_ == Ease::Linear) return loopType_ == LoopType::Yoyo && (loop & 1) ? d - loopPosition : loopPosition;
  return d * static_cast<double>(easedProgress(loopPosition, loop));
}

void Tween::update(float dt) {
  if (killed_ || !playing_ || complete_) return;
  if (hasTarget_ && target_.destroyed()) {
    Kill();
    return;
  }
  double step = dt > 0 ? dt : 0;
  if (delayElapsed_ < delay_) {
    delayElapsed_ += step;
    if (delayElapsed_ < delay_ - kEpsilon) return;
    // Time beyond the delay is not lost: delay 0.5, elapsed 0.4 and a step of 0.25 leave 0.15 for
    // the first move.
    step = std::max(0.0, delayElapsed_ - delay_);
    delayElapsed_ = delay_;
  }
  const uint32_t before = serial_;
  if (!started_) {
    begin();
    if (wasInterrupted(before) || !playing_ || complete_) return;
  }
  goTo(position_ + step, true);
}

void Tween::begin() {
  // Set first, so a handler that calls back into the tween does not begin it twice.
  started_ = true;
  startup();
  call(onStart_);
}

void Tween::goTo(double position, bool fire) {
  const uint32_t s = ++serial_;
  const double d = duration_;
  const bool endless = loops_ < 0 && d > 0;
  const int loops = playCount();
  double p = position > 0 ? position : 0;
  int loop = 0;
  double inLoop = 0;
  bool ends = false;
  // A zero duration always lands here, so the division below has a nonzero d. The end is shown as
  // the last loop at its full time, not as the start of one more loop.
  if (!endless && p >= d * loops - kEpsilon) {
    ends = true;
    p = d * loops;
    loop = loops - 1;
    inLoop = d;
  } else {
    // Duration 2 and position 4.5 give k = 2 and inLoop = 0.5. The epsilon counts 1.9999995 as 2,
    // which would leave inLoop just below 0 without the max.
    double k = std::floor((p + kEpsilon) / d);
    // Limited before the cast, as an int cannot hold a larger value; the spare 1 leaves room for
    // Complete to add one.
    k = std::min(k, static_cast<double>(std::numeric_limits<int>::max() - 1));
    loop = static_cast<int>(k);
    inLoop = std::max(0.0, p - k * d);
  }
  const int completed = ends ? loops : loop;
  // Negative after a jump back, and then no OnStepComplete runs; a long frame can finish several
  // loops and calls it for each.
  const int steps = completed - completedLoops_;
  position_ = p;
  completedLoops_ = completed;
  if (!ends) complete_ = false;
  render(inLoop, loop, fire);
  if (wasInterrupted(s)) return;
  if (fire) {
    call(onUpdate_);
    if (wasInterrupted(s)) return;
    for (int i = 0; i < steps; ++i) {
      call(onStepComplete_);
      if (wasInterrupted(s)) return;
    }
  }
  if (ends && !complete_) {
    complete_ = true;
    call(onComplete_);
    if (wasInterrupted(s)) return;
    // A nested tween is kept, as its sequence may play it again.
    if (autoKill_ && !nested_) Kill();
  }
}

// started_ stays set, so playing again does not repeat startup or OnStart. The delay is left alone
// too; Restart resets it.
void Tween::rewind() {
  ++serial_;
  position_ = 0;
  completedLoops_ = 0;
  complete_ = false;
  rewound();
}

void Tween::seekNested(double local, bool fire) {
  if (killed_ || (hasTarget_ && target_.destroyed())) return;
  // local counts from the item's place in the sequence: with a delay of 0.5, local 2 is position
  // 1.5.
  const double p = local - delay_;
  if (p < 0) {
    // Back before its start: it shows its start value again.
    if (started_ && (position_ > 0 || complete_)) rewind();
    return;
  }
  const uint32_t before = serial_;
  if (!started_) {
    begin();
    if (wasInterrupted(before)) return;
  }
  goTo(p, fire);
}

// ---- Tweens ----

namespace Tweens {

int Kill(Object* target, bool complete) {
  if (!target) return 0;
  return tween_detail::forEachActive([&](Tween& t) {
    if (t.target() != target) return false;
    t.Kill(complete);
    return true;
  });
}

int KillAll(bool complete) {
  return tween_detail::forEachActive([&](Tween& t) {
    t.Kill(complete);
    return true;
  });
}

int PauseAll() {
  return tween_detail::forEachActive([](Tween& t) {
    if (!t.IsPlaying()) return false;
    t.Pause();
    return true;
  });
}

int PlayAll() {
  return tween_detail::forEachActive([](Tween& t) {
    if (t.IsPlaying() || t.IsComplete()) return false;
    t.Play();
    return true;
  });
}

int activeCount() {
  return tween_detail::forEachActive([](Tween&) { return true; });
}

// Qualified because the function's own name hides the type here.
std::shared_ptr<engine::Sequence> Sequence() { return makeSequence(); }

}  // namespace Tweens

}  // namespace engine
