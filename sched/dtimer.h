#pragma once
// DTimer: the scripts' scheduler of delayed and repeating callbacks. Once per frame it advances
// every running timer, counts how often each fell due since the last frame, and delivers the
// frame's callbacks in the order in which they fell due across all timers. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/singletons.h"
#include "sched/object_array.h"

namespace orvel {

class DTimer : public MonoSingleton<DTimer> {
 public:
  // Cache-line aligned: the hot fields below then always sit in one line.
  class alignas(64) TimerInfo : public std::enable_shared_from_this<TimerInfo> {
   public:
    using Predicate = std::function<bool()>;
    using CompleteFn = std::function<void(int, ObjectArray)>;

    // The fields every update reads come first, so that a timer's hot state (the predicate's
    // test included) shares one cache line.
    double Left = 0;        // seconds to the next firing; negative by the overdue amount inside an update
    float LastTime = 0;     // clock reading at this timer's last update
    float Speed = 1;
    bool Pause = false;
    bool RealTime = true;   // real time since start-up; false: the game clock
    bool CombMode = false;  // firings due in one update fold into one callback
    bool IsStoped = false;
    Predicate _whenFinish;  // true ends the timer without a callback
    int32_t RepeatNum = 0;     // firings so far
    int32_t MaxRepeatNum = 1;  // -1: endless
    double Interval = 0;       // seconds between firings
    CompleteFn OnComp;         // (repeat count, Param)
    ObjectArray Param;         // handed to every completion callback
    std::optional<std::string> EventName;  // a label for the scripts; the timer never reads it
    float PauseTime = 0;  // clock reading when paused
    int32_t index = 0;    // start order; breaks ties between callbacks

    TimerInfo() = default;
    TimerInfo(double left, ObjectArray param);
    TimerInfo(double left, int32_t repeatNum, ObjectArray param);
    TimerInfo(double left, CompleteFn onComplete, ObjectArray param);
    TimerInfo(double left, double interval, CompleteFn onComplete, ObjectArray param);
    // Endless, whatever `repeat` says.
    TimerInfo(double left, bool repeat, CompleteFn onComplete, ObjectArray param);

    TimerInfo& WhenFinish(Predicate f);
    TimerInfo& OnComplete(CompleteFn onComplete);
    TimerInfo& SetParams(ObjectArray param);
    void RepeatForever() { MaxRepeatNum = -1; }
    void SetSpeed(float speed) { Speed = speed; }
    void SetPause(bool val);
    // These reach DTimer::Instance() and need the timer to be held by a shared_ptr.
    void Start();
    void Stop();
    void ReStart();
    void clear();

    // The reading of this timer's own clock, as a float like LastTime.
    float clockNow() const;

   private:
    friend class DTimer;
    // Which DTimer's running list holds this timer, and whether the current update removes it.
    // Not copied: a copy of a timer is idle.
    struct Membership {
      const DTimer* owner = nullptr;
      bool removing = false;
      Membership() = default;
      Membership(const Membership&) {}
      Membership& operator=(const Membership&) { return *this; }
    };
    Membership membership_;
    std::shared_ptr<TimerInfo> self(const char* operation);
  };

  // One firing collected in an update: `time` is how long ago it fell due.
  struct CompleteSortInfo {
    std::shared_ptr<TimerInfo> timer;
    double time = 0;
    int32_t repeatNum = 0;
  };

  std::vector<std::shared_ptr<TimerInfo>> _timerList;  // running timers, in start order
  std::vector<std::shared_ptr<TimerInfo>> deleteList;  // removed at the end of the current update
  int32_t timerIndex = 0;                              // next start-order number
  std::vector<CompleteSortInfo> sortList;              // callbacks of the current update

  DTimer();
  ~DTimer() override;

  void StartTimer(const std::shared_ptr<TimerInfo>& timer);
  void RemoveTimer(const std::shared_ptr<TimerInfo>& timer);
  void Clear();
  void DoOnComp(const std::shared_ptr<TimerInfo>& timer);
  bool IsRunning(const TimerInfo& timer) const { return timer.membership_.owner == this; }

  std::string typeName() const override { return "DTimer"; }
  void update() override;
  void OnDestroyEx() override;

  // Both clocks as the timers read them.
  static float realClock();
  static float gameClock();

 private:
  // Advances one timer; most frames end here, so it stays inline.
  void collect(TimerInfo& timer, const std::shared_ptr<TimerInfo>& holder, float now) {
    if (timer.Pause) return;
    const float elapsed = now - timer.LastTime;
    timer.LastTime = now;
    timer.Left -= static_cast<double>(elapsed) * static_cast<double>(timer.Speed);
    if (timer.Left > 0) return;
    fire(timer, holder);
  }
  // Counts the firings of a timer that fell due and records its callbacks.
  void fire(TimerInfo& timer, const std::shared_ptr<TimerInfo>& holder);
  void deliver();
  void removeFinished();
  void release(TimerInfo& timer) {
    timer.membership_.owner = nullptr;
    timer.membership_.removing = false;
  }
  bool updating_ = false;
};

}  // namespace orvel
