/*
 * Plays tweens and callbacks from one timeline, an item list sorted by start time. The Append,
 * Join and Insert calls fill it until the sequence starts, and an added tween leaves its world's
 * list, so from then on the sequence moves it. While playing, render turns a loop number and a
 * position into playhead moves, and movePlayhead seeks the tweens and calls the callbacks it
 * crosses. Rewinding and killing are passed down to the items.
 */
#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

std::shared_ptr<Sequence> makeSequence() {
  struct Made : Sequence {};
  std::shared_ptr<Sequence> sequence = std::make_shared<Made>();
  adoptTween(sequence);
  return sequence;
}

// Linear keeps the playhead at an even pace; the duration starts at 0 and grows with the items.
Sequence::Sequence() : Tween(0) { ease_ = Ease::Linear; }

bool Sequence::accepts(const std::shared_ptr<Tween>& tween, const char* what) {
  auto reject = [what](const char* why) {
    Log::warning(std::string("Sequence.") + what + ": " + why);
    return false;
  };
  if (killed_) return reject("the sequence was killed");
  if (started_) return reject("the sequence has started");
  // Its place in the outer sequence was measured when it was added. This also rules out cycles.
  if (nested_) return reject("the sequence is inside another sequence");
  if (!tween) return reject("no tween");
  if (tween.get() == this) return reject("a sequence cannot hold itself");
  if (tween->nested_) return reject("the tween is in a sequence already");
  if (tween->killed_) return reject("the tween was killed");
  if (tween->started_) return reject("the tween has started");
  return true;
}

void Sequence::add(double at, std::shared_ptr<Tween> tween, Callback callback) {
  double span = 0;
  if (tween) {
    if (tween->loops_ < 0) {
      Log::warning("Sequence: a tween with endless loops plays once inside a sequence");
      tween->loops_ = 1;
    }
    tween->nested_ = true;
    // Play and Pause ignore nested tweens, so an earlier pause could not be undone later.
    tween->playing_ = true;
    tween->leaveWorld();
    span = tween->span();
  }
  // Equal starts keep the order of adding: a new item at 1 among starts 0, 1, 1, 2 goes just
  // before the 2.
  auto place = std::upper_bound(items_.begin(), items_.end(), at,
                                [](double value, const Item& item) { return value < item.start; });
  items_.insert(place, Item{at, span, std::move(tween), std::move(callback)});
  // Callbacks set this too, so a Join after AppendCallback starts at the callback's time.
  lastStart_ = at;
  duration_ = std::max(duration_, static_cast<float>(at + span));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
  if (accepts(tween, "Append")) add(duration_, std::move(tween), {});
  return *this;
}

Sequence& Sequence::Join(std::shared_ptr<Tween> tween) {
  if (accepts(tween, "Join")) add(lastStart_, std::move(tween), {});
  return *this;
}

Sequence& Sequence::Insert(float atPosition, std::shared_ptr<Tween> tween) {
  if (accepts(tween, "Insert")) add(atPosition > 0 ? atPosition : 0, std::move(tween), {});
  return *this;
}

// lastStart_ stays, so a following Join still lines up with the item added before the gap.
Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0 && !started_ && !nested_ && !killed_) duration_ += seconds;
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (!(seconds > 0) || started_ || nested_ || killed_) return *this;
  for (Item& item : items_) item.start += seconds;
  lastStart_ += seconds;
  duration_ += seconds;
  return *this;
}

Sequence& Sequence::AppendCallback(Callback fn) { return InsertCallback(duration_, std::move(fn)); }

Sequence& Sequence::InsertCallback(float atPosition, Callback fn) {
  if (!fn) return *this;
  if (started_ || nested_ || killed_) {
    Log::warning("Sequence: callbacks are added before the sequence starts, outside other sequences");
    return *this;
  }
  add(atPosition > 0 ? atPosition : 0, nullptr, std::move(fn));
  return *this;
}

double Sequence::passEnd(int loop) const {
  return loopType_ == LoopType::Yoyo && (loop & 1) ? 0.0 : static_cast<double>(duration_);
}

void Sequence::render(double loopPosition, int loop, bool fire) {
  const uint32_t s = serial();
  const bool restarts = loopType_ != LoopType::Yoyo;
  if (loop < pass_) {
    // An earlier pass (a jump back): replay from the start.
    rewindItems();
    // -1 lies before every start, so callbacks at time 0 count as crossed when the pass begins.
    playhead_ = -1;
    pass_ = 0;
  }
  // Passes ended since the last render: finish each, then start the next one.
  while (pass_ < loop) {
    // With duration 2 and looping by restart, going from 1.5 in pass 0 to 0.5 in pass 1 first
    // moves to 2, rewinds, then moves from -1 to 0.5. A Yoyo pass turns round where the last one
    // ended, without a rewind.
    movePlayhead(passEnd(pass_), fire);
    if (wasInterrupted(s)) return;
    ++pass_;
    if (restarts) {
      rewindItems();
      playhead_ = -1;
    }
  }
  // An ease such as OutBack can overshoot the timeline, hence the clamp.
  movePlayhead(std::clamp(easedTime(loopPosition, loop), 0.0, static_cast<double>(duration_)), fire);
}

void Sequence::movePlayhead(double to, bool fire) {
  const double from = playhead_;
  if (to == from) return;
  const uint32_t s = serial();
  if (to > from) {
    for (size_t i = 0; i < items_.size(); ++i) {
      Item& item = items_[i];
      if (item.start > to) break;
      if (item.tween) {
        if (from >= item.start + item.span) continue;  // finished earlier in this pass
        item.tween->seekNested(std::min(to - item.start, item.span), fire);
      } else if (from < item.start && fire) {
        call(item.callback);
      }
      // Whatever interrupted the sequence may have moved playhead_, so it must not be overwritten
      // with the old target.
      if (wasInterrupted(s)) return;
    }
  } else {
    for (size_t i = items_.size(); i-- > 0;) {
      Item& item = items_[i];
      if (item.start >= from) continue;  // not reached in this pass
      if (item.tween) {
        if (to >= item.start + item.span) continue;  // still finished
        item.tween->seekNested(to - item.start, fire);  // before its start: rewound
      } else if (item.start >= to && fire) {
        call(item.callback);
      }
      if (wasInterrupted(s)) return;
    }
  }
  playhead_ = to;
}

void Sequence::rewindItems() {
  // Latest first, so what started earliest has the last word on shared values.
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i].tween && items_[i].tween->started_) items_[i].tween->rewind();
  }
}

void Sequence::rewound() {
  rewindItems();
  playhead_ = -1;
  pass_ = 0;
}

void Sequence::killed() {
  for (Item& item : items_) {
    Tween* t = item.tween.get();
    if (!t || t->killed_) continue;
    // Kill does nothing on a nested tween, so its steps are repeated here. The flag comes first,
    // so a handler cannot start the same kill again, and killed() takes nested sequences down in
    // turn.
    t->killed_ = true;
    t->playing_ = false;
    t->killed();
    t->call(t->onKill_);
  }
}

}  // namespace engine
