#include "sched/dtimer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "host/engine_global.h"

namespace orvel {

namespace {

// Repeat counts wrap like the scripts' 32-bit integers instead of overflowing.
int32_t wrapAdd(int32_t a, int64_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(static_cast<int64_t>(b)));
}

// How many firings an overdue amount holds. An interval of zero (a "next frame" timer) or a
// ratio out of range would make the count meaningless: such a timer fires once per update.
constexpr int64_t kMaxCallbacksPerUpdate = 100000;
constexpr size_t kPrefetchAhead = 8;

int64_t dueCount(double overdue, double interval) {
  if (!(interval > 0)) return 1;
  const double ratio = overdue / interval;
  if (!(ratio < static_cast<double>(std::numeric_limits<int32_t>::max() - 1))) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int64_t>(ratio) + 1;
}

// Earliest due first; equal instants by start order, then by repeat count, so the order is total.
bool firstDue(const DTimer::CompleteSortInfo& a, const DTimer::CompleteSortInfo& b) {
  if (a.time != b.time) return a.time > b.time;
  if (a.timer->index != b.timer->index) return a.timer->index < b.timer->index;
  return a.repeatNum < b.repeatNum;
}

void logFailure(const char* what, const std::exception* e) {
  engine::Log::error(std::string("DTimer: ") + what + " failed: " + (e ? e->what() : "unknown exception"));
}

}  // namespace

// ---- TimerInfo ----

using TimerInfo = DTimer::TimerInfo;

TimerInfo::TimerInfo(double left, ObjectArray param) : Left(left), Interval(left), Param(std::move(param)) {}

TimerInfo::TimerInfo(double left, int32_t repeatNum, ObjectArray param)
    : Left(left), MaxRepeatNum(repeatNum), Interval(left), Param(std::move(param)) {}

TimerInfo::TimerInfo(double left, CompleteFn onComplete, ObjectArray param)
    : Left(left), Interval(left), OnComp(std::move(onComplete)), Param(std::move(param)) {}

TimerInfo::TimerInfo(double left, double interval, CompleteFn onComplete, ObjectArray param)
    : Left(left), Interval(interval), OnComp(std::move(onComplete)), Param(std::move(param)) {}

TimerInfo::TimerInfo(double left, bool /*repeat*/, CompleteFn onComplete, ObjectArray param)
    : Left(left), MaxRepeatNum(-1), Interval(left), OnComp(std::move(onComplete)), Param(std::move(param)) {}

TimerInfo& TimerInfo::WhenFinish(Predicate f) {
  _whenFinish = std::move(f);
  return *this;
}

TimerInfo& TimerInfo::OnComplete(CompleteFn onComplete) {
  OnComp = std::move(onComplete);
  return *this;
}

TimerInfo& TimerInfo::SetParams(ObjectArray param) {
  Param = std::move(param);
  return *this;
}

float TimerInfo::clockNow() const { return RealTime ? DTimer::realClock() : DTimer::gameClock(); }

void TimerInfo::SetPause(bool val) {
  if (val == Pause) return;
  Pause = val;
  const float reading = clockNow();
  if (val) {
    PauseTime = reading;
  } else {
    // The paused span does not count as elapsed.
    LastTime += reading - PauseTime;
  }
}

std::shared_ptr<TimerInfo> TimerInfo::self(const char* operation) {
  std::shared_ptr<TimerInfo> held = weak_from_this().lock();
  if (!held) {
    throw std::logic_error(std::string("DTimer.TimerInfo.") + operation +
                           ": the timer is not shared (make it with std::make_shared)");
  }
  return held;
}

void TimerInfo::Start() { DTimer::Instance()->StartTimer(self("Start")); }

void TimerInfo::Stop() {
  std::shared_ptr<TimerInfo> held = self("Stop");
  Left = 0;
  IsStoped = true;
  DTimer::Instance()->RemoveTimer(held);
}

void TimerInfo::ReStart() {
  std::shared_ptr<TimerInfo> held = self("ReStart");
  RepeatNum = 0;
  IsStoped = false;
  Left = Interval;
  DTimer::Instance()->StartTimer(held);
}

void TimerInfo::clear() {
  _whenFinish = nullptr;
  OnComp = nullptr;
  IsStoped = true;
  Speed = 1;
  Pause = false;
}

// ---- DTimer ----

DTimer::DTimer() {
  // Grown once; a frame reuses them.
  sortList.reserve(64);
  deleteList.reserve(16);
}

DTimer::~DTimer() {
  for (auto& timer : _timerList) release(*timer);
}

void DTimer::OnDestroyEx() {
  // A destroyed service runs nothing any more; its timers may be started on the next one.
  for (auto& timer : _timerList) release(*timer);
  _timerList.clear();
  deleteList.clear();
}

float DTimer::realClock() { return static_cast<float>(engine::Time::realtimeSinceStartup()); }

float DTimer::gameClock() { return engine::Time::time(); }

void DTimer::StartTimer(const std::shared_ptr<TimerInfo>& timer) {
  if (!timer) throw std::invalid_argument("the timer is nil");
  if (IsRunning(*timer)) return;
  if (timer->membership_.owner) {
    engine::Log::warning("DTimer: the timer is running on another DTimer; not started");
    return;
  }
  timer->LastTime = timer->clockNow();
  timer->index = timerIndex;
  // Scripts can set the counter; past the largest int it wraps instead of overflowing.
  timerIndex = static_cast<int32_t>(static_cast<uint32_t>(timerIndex) + 1u);
  timer->membership_.owner = this;
  _timerList.push_back(timer);
}

void DTimer::RemoveTimer(const std::shared_ptr<TimerInfo>& timer) {
  if (!timer) throw std::invalid_argument("the timer is nil");
  timer->clear();
  if (!IsRunning(*timer)) return;
  auto it = std::find(_timerList.begin(), _timerList.end(), timer);
  release(*timer);
  if (it != _timerList.end()) _timerList.erase(it);
}

void DTimer::Clear() {
  for (auto& timer : _timerList) {
    timer->clear();
    release(*timer);
  }
  _timerList.clear();
  deleteList.clear();
  timerIndex = 0;
}

void DTimer::DoOnComp(const std::shared_ptr<TimerInfo>& timer) {
  if (!timer || !IsRunning(*timer) || !timer->OnComp) return;
  TimerInfo::CompleteFn fn = timer->OnComp;  // the callback may clear its own timer
  try {
    fn(0, timer->Param);
  } catch (const std::exception& e) {
    logFailure("a timer callback", &e);
  } catch (...) {
    logFailure("a timer callback", nullptr);
  }
}

void DTimer::update() {
  if (EngineGlobal::LuaError || _timerList.empty() || updating_) return;
  updating_ = true;
  const float real = realClock();
  const float game = gameClock();
  sortList.clear();

  // The list is walked by index and re-measured: a predicate is not meant to start or stop
  // timers, but one that does must not break the walk.
  for (size_t i = 0; i < _timerList.size(); ++i) {
    // Timers are allocated one by one: fetching a few ahead hides the memory latency.
    if (i + kPrefetchAhead < _timerList.size()) __builtin_prefetch(_timerList[i + kPrefetchAhead].get());
    TimerInfo& timer = *_timerList[i];
    if (timer._whenFinish) {
      std::shared_ptr<TimerInfo> held = _timerList[i];
      TimerInfo::Predicate finished = timer._whenFinish;  // it may clear its own timer
      bool done = false;
      try {
        done = finished();
      } catch (const std::exception& e) {
        logFailure("a timer's finish predicate", &e);
      } catch (...) {
        logFailure("a timer's finish predicate", nullptr);
      }
      if (done) {
        deleteList.push_back(held);
        continue;
      }
      collect(*held, held, held->RealTime ? real : game);
      continue;
    }
    collect(timer, _timerList[i], timer.RealTime ? real : game);
  }

  deliver();
  removeFinished();
  updating_ = false;
}

void DTimer::fire(TimerInfo& timer, const std::shared_ptr<TimerInfo>& holder) {
  double overdue = -timer.Left;
  if (!(overdue >= 0)) overdue = 0;  // a NaN Left must not reach the sort
  int64_t due = dueCount(overdue, timer.Interval);
  const bool endless = timer.MaxRepeatNum == -1;
  if (!endless && timer.RepeatNum + due > timer.MaxRepeatNum) due = int64_t{timer.MaxRepeatNum} - timer.RepeatNum;
  // One callback per firing, but a bounded number per update: a tiny interval or a huge speed
  // would otherwise ask for billions in one frame. The rest stay due and come in later frames.
  if (!timer.CombMode && due > kMaxCallbacksPerUpdate) due = kMaxCallbacksPerUpdate;

  if (timer.CombMode) {
    timer.RepeatNum = wrapAdd(timer.RepeatNum, due);
    if (timer.OnComp) sortList.push_back({holder, overdue, timer.RepeatNum});
  } else if (due >= 1 && (endless || timer.RepeatNum < timer.MaxRepeatNum)) {
    for (int64_t i = 1;; ++i) {
      timer.RepeatNum = wrapAdd(timer.RepeatNum, 1);
      if (timer.OnComp) {
        sortList.push_back({holder, overdue - timer.Interval * static_cast<double>(i - 1), timer.RepeatNum});
      }
      if (i >= due || (!endless && timer.RepeatNum >= timer.MaxRepeatNum)) break;
    }
  }

  if (endless || timer.RepeatNum < timer.MaxRepeatNum) {
    timer.Left += timer.Interval * static_cast<double>(due);
  } else {
    deleteList.push_back(holder);
  }
}

void DTimer::deliver() {
  if (sortList.empty()) return;
  std::sort(sortList.begin(), sortList.end(), &firstDue);
  const bool tracing = engine::Trace::enabled();
  // Callbacks may start, stop and clear timers, but nothing adds records while this runs.
  for (size_t i = 0; i < sortList.size(); ++i) {
    std::shared_ptr<TimerInfo> held = sortList[i].timer;  // a callback may drop every other holder
    TimerInfo& timer = *held;
    if (!timer.OnComp) continue;  // stopped or cleared by an earlier callback
    TimerInfo::CompleteFn fn = timer.OnComp;  // the callback may clear its own timer
    try {
      fn(sortList[i].repeatNum, timer.Param);
    } catch (const std::exception& e) {
      logFailure("a timer callback", &e);
    } catch (...) {
      logFailure("a timer callback", nullptr);
    }
    if (tracing) {
      engine::Trace::instant(timer.EventName ? *timer.EventName : std::string("timer"), "timer",
                             engine::Time::realtimeSinceStartup());
    }
  }
  sortList.clear();
}

void DTimer::removeFinished() {
  if (deleteList.empty()) return;
  for (auto& timer : deleteList) {
    timer->clear();
    // Removed even when one of its callbacks started it again.
    if (IsRunning(*timer)) timer->membership_.removing = true;
  }
  std::erase_if(_timerList, [this](const std::shared_ptr<TimerInfo>& timer) {
    if (!timer->membership_.removing) return false;
    release(*timer);
    return true;
  });
  deleteList.clear();
}

}  // namespace orvel
