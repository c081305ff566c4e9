/*
 * Publishes the timer and task classes to the script side by filling an engine::meta registry with
 * constructors, fields, properties and methods. registerSchedTypes is the way in and runs the
 * timer half, then the task half. Plain data is bound directly, while lambdas stand in where a
 * member needs a null check, a copy or a different return type. Errors meant for scripts are
 * thrown as std::invalid_argument.
 */
#include "sched/register_types.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "host/register_types.h"
#include "sched/async_task.h"
#include "sched/dtimer.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Convert;
using engine::meta::Kind;
using engine::meta::Value;

namespace {

void registerTimer(engine::meta::Registry& r) {
  using TimerInfo = DTimer::TimerInfo;
  using Shared = std::shared_ptr<TimerInfo>;
  // Chaining hands back the same record the script holds.
  auto self = [](TimerInfo& t) { return t.weak_from_this().lock(); };

  // The builder is a named variable, not one long chain, because the type of EventName has to be
  // patched halfway through.
  ClassBuilder<TimerInfo> timer(r, "DTimer.TimerInfo");
  // With (2.0, 0.5, f, p) MaxRepeatNum stays 1, so the timer fires once at 2 s and the interval
  // goes unused. After RepeatForever the same timer fires at 2, 2.5 and 3 s. The bool form is
  // endless even when false is passed.
  timer.constructor<>()
      .constructor<double, ObjectArray>({arg("left"), arg("param")})
      .constructor<double, int32_t, ObjectArray>({arg("left"), arg("repeatNum"), arg("param")})
      .constructor<double, TimerInfo::CompleteFn, ObjectArray>({arg("left"), arg("onComplete"), arg("param")})
      .constructor<double, double, TimerInfo::CompleteFn, ObjectArray>(
          {arg("left"), arg("interval"), arg("onComplete"), arg("param")})
      .constructor<double, bool, TimerInfo::CompleteFn, ObjectArray>(
          {arg("left"), arg("repeat"), arg("onComplete"), arg("param")})
      .field("Left", &TimerInfo::Left)
      .field("Interval", &TimerInfo::Interval)
      .field("Param", &TimerInfo::Param)
      // A text that may be nil.
      .property(
          "EventName", [](TimerInfo& t) { return t.EventName ? Value(*t.EventName) : Value(); },
          [](TimerInfo& t, const Value& v) {
            // Nil removes the label, which is different from an empty one: deliver() traces an
            // unlabelled timer as "timer", but an empty label as it is.
            if (v.kind() == Kind::Null) {
              t.EventName.reset();
            } else if (const auto* s = v.as<std::string>()) {
              t.EventName = *s;
            } else {
              throw std::invalid_argument("expected string, got " + engine::meta::describeType(v));
            }
          });
  // The accessors above work on a raw Value so that nil can pass, so the declared type is set to
  // string by hand. This must come before another property is added, because lastProperty() would
  // then mean that one.
  timer.lastProperty().type = Convert<std::string>::type();
  // Writing these fields runs none of the logic of the methods. Setting Pause directly for 5 s
  // leaves LastTime behind, so the next update takes those 5 s, times Speed, off Left; SetPause
  // moves LastTime forward instead.
  timer.field("RepeatNum", &TimerInfo::RepeatNum)
      .field("MaxRepeatNum", &TimerInfo::MaxRepeatNum)
      .field("RealTime", &TimerInfo::RealTime)
      .field("CombMode", &TimerInfo::CombMode)
      .field("IsStoped", &TimerInfo::IsStoped)
      .field("Speed", &TimerInfo::Speed)
      .field("Pause", &TimerInfo::Pause)
      .field("PauseTime", &TimerInfo::PauseTime)
      .field("_whenFinish", &TimerInfo::_whenFinish)
      .field("OnComp", &TimerInfo::OnComp)
      .field("LastTime", &TimerInfo::LastTime)
      .field("index", &TimerInfo::index)
      .method("WhenFinish",
              [self](TimerInfo& t, TimerInfo::Predicate f) {
                t.WhenFinish(std::move(f));
                // The C++ setter returns a reference; scripts get a shared_ptr with the existing
                // ownership instead. It is null if no shared_ptr holds the timer.
                return self(t);
              },
              {arg("f")})
      .method("OnComplete",
              [self](TimerInfo& t, TimerInfo::CompleteFn f) {
                t.OnComplete(std::move(f));
                return self(t);
              },
              {arg("onComplete")})
      .method("SetParams",
              [self](TimerInfo& t, ObjectArray param) {
                t.SetParams(std::move(param));
                return self(t);
              },
              {arg("param")})
      .method("RepeatForever", &TimerInfo::RepeatForever)
      .method("SetSpeed", &TimerInfo::SetSpeed, {arg("speed")})
      .method("SetPause", &TimerInfo::SetPause, {arg("val")})
      .method("Start", &TimerInfo::Start)
      .method("Stop", &TimerInfo::Stop)
      .method("ReStart", &TimerInfo::ReStart)
      .method("clear", &TimerInfo::clear);
  ClassBuilder<DTimer::CompleteSortInfo>(r, "DTimer.CompleteSortInfo")
      .field("timer", &DTimer::CompleteSortInfo::timer)
      .field("time", &DTimer::CompleteSortInfo::time)
      .field("repeatNum", &DTimer::CompleteSortInfo::repeatNum);

  // The list copies are shallow: their elements are the same shared timers, so changing a timer
  // found in one changes the running timer. StartTimer and RemoveTimer throw on nil, whereas
  // DoOnComp ignores it.
  registerMonoSingleton<DTimer>(r, "DTimer");
  // The running lists are the service's own: scripts read copies and change them through the
  // operations.
  ClassBuilder<DTimer, MonoSingleton<DTimer>>(r, "DTimer")
      .staticProperty("Instance", singletonInstance<DTimer>())
      .property("_timerList", [](DTimer& d) { return d._timerList; })
      .property("deleteList", [](DTimer& d) { return d.deleteList; })
      .property("sortList", [](DTimer& d) { return d.sortList; })
      .field("timerIndex", &DTimer::timerIndex)
      .method("StartTimer", [](DTimer& d, const Shared& timer) { d.StartTimer(timer); }, {arg("timer")})
      .method("RemoveTimer", [](DTimer& d, const Shared& timer) { d.RemoveTimer(timer); }, {arg("timer")})
      .method("Clear", &DTimer::Clear)
      .method("DoOnComp", [](DTimer& d, const Shared& timer) { d.DoOnComp(timer); }, {arg("timer")})
      .component();
}

void registerTasks(engine::meta::Registry& r) {
  ClassBuilder<AsyncTask>(r, "AsyncTask")
      .constructor<>()
      .constructor<int32_t>({arg("group")})
      .property("Id", &AsyncTask::Id)
      .property("Group", &AsyncTask::Group)
      .field("Pre", &AsyncTask::Pre)
      .field("Go", &AsyncTask::Go)
      .field("Update", &AsyncTask::Update)
      .field("Post", &AsyncTask::Post)
      // The work runs on the task's own thread, where no script may run: only native work is
      // accepted.
      .property(
          "Do", [](AsyncTask& t) { return t.Do; },
          [](AsyncTask& t, const Value& v) {
            if (v.kind() == Kind::Null) {
              t.Do = nullptr;
              return;
            }
            // The cast demands this exact signature, so a native function of another shape is
            // refused just like a script function. A value that is no handler at all gives a null
            // pointer and ends in the same error.
            const auto* handler = v.as<std::shared_ptr<engine::meta::HandlerAccess>>();
            using Native = engine::meta::NativeHandler<ObjectArray, const ObjectArray&, Progress&>;
            auto* native = handler ? dynamic_cast<Native*>(handler->get()) : nullptr;
            // Thrown before Do is touched, so a refused assignment keeps the earlier work.
            if (!native) {
              throw std::invalid_argument(
                  "the work runs on the task's own thread, where scripts cannot run; only native work can be set");
            }
            // Stores the bare function, so the worker thread calls it without passing through the
            // handler object.
            t.Do = native->function();
          })
      .method("Execute", &AsyncTask::Execute, {arg("input")})
      .method("OnProgress", &AsyncTask::OnProgress, {arg("args")})
      .method("OnUpdate", &AsyncTask::OnUpdate);

  ClassBuilder<Progress>(r, "Progress")
      .field("asyncTask", &Progress::asyncTask)
      .method("PublishProgress", &Progress::PublishProgress, {arg("args")});

  // Only Task is readable. The worker writes Result and failure while it runs, and ProgressList
  // needs the task's lock, so reading them from a script could race.
  ClassBuilder<ThreadWork>(r, "AsyncTaskManager.ThreadWork")
      .property("Task", [](ThreadWork& w) { return w.Task; });

  registerMonoSingleton<AsyncTaskManager>(r, "AsyncTaskManager");
  ClassBuilder<AsyncTaskManager, MonoSingleton<AsyncTaskManager>>(r, "AsyncTaskManager")
      .staticProperty("Instance", singletonInstance<AsyncTaskManager>())
      .field("GroupSetting", &AsyncTaskManager::GroupSetting)
      .field("ThreadGroup", &AsyncTaskManager::ThreadGroup)
      .field("TaskQueue", &AsyncTaskManager::TaskQueue)
      .property("RunningList", [](AsyncTaskManager& m) { return m.RunningList; })
      .property("WaitList", [](AsyncTaskManager& m) { return m.WaitList; })
      .property("ThreadingDic", [](AsyncTaskManager& m) { return m.ThreadingDic; })
      .method("QueueTask",
              [](AsyncTaskManager& m, const std::shared_ptr<AsyncTask>& task, ObjectArray preArg) {
                m.QueueTask(task, std::move(preArg));
              },
              {arg("task"), arg("preArg")})
      .method("CanExecute",
              [](AsyncTaskManager& m, const std::shared_ptr<AsyncTask>& task) {
                // CanExecute takes a reference, so nil has to be caught before the dereference.
                if (!task) throw std::invalid_argument("the task is nil");
                return m.CanExecute(*task);
              },
              {arg("task")})
      .component();
}

}  // namespace

void registerSchedTypes(engine::meta::Registry& r) {
  registerTimer(r);
  registerTasks(r);
}

}  // namespace orvel
