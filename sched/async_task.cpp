#include "sched/async_task.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"

namespace orvel {

namespace {

std::string taskName(const AsyncTask& task) { return "AsyncTask " + std::to_string(task.Id()); }

// Calls a copy of a task's handler (it may replace or clear itself) and logs what it throws:
// one failing handler must not take the frame's other tasks with it.
template <class Fn, class... A>
void callGuarded(const AsyncTask& task, const char* what, const Fn& handler, A&&... args) {
  if (!handler) return;
  Fn fn = handler;
  try {
    fn(std::forward<A>(args)...);
  } catch (const std::exception& e) {
    engine::Log::error(taskName(task) + ": " + what + " failed: " + e.what());
  } catch (...) {
    engine::Log::error(taskName(task) + ": " + what + " failed: unknown exception");
  }
}

// The worker thread's whole life.
void runWork(ThreadWork& work, AsyncTask::DoFn& doFn) {
  try {
    if (!doFn) throw std::runtime_error("no work to do (Do is not set)");
    Progress progress(work.Task);
    work.Result = doFn(work.RunningArgs, progress);
  } catch (const std::exception& e) {
    work.failure = e.what();
  } catch (...) {
    work.failure = "unknown exception";
  }
  work.finished.store(true, std::memory_order_release);
}

}  // namespace

// ---- Progress ----

void Progress::PublishProgress(ObjectArray args) const { AsyncTaskManager::AddProgress(asyncTask, std::move(args)); }

// ---- AsyncTask ----

AsyncTask::AsyncTask() : id_(_idGen.fetch_add(1) + 1) {}

AsyncTask::AsyncTask(int32_t group) : id_(_idGen.fetch_add(1) + 1), group_(group) {}

void AsyncTask::Execute(ObjectArray input) {
  std::shared_ptr<AsyncTask> self = weak_from_this().lock();
  if (!self) throw std::logic_error("AsyncTask.Execute: the task is not shared (make it with std::make_shared)");
  AsyncTaskManager::Instance()->QueueTask(self, std::move(input));
}

void AsyncTask::OnProgress(const ObjectArray& args) {
  if (!Go) return;
  ArrayFn fn = Go;
  fn(args);
}

void AsyncTask::OnUpdate() {
  if (!Update) return;
  UpdateFn fn = Update;
  fn();
}

// ---- AsyncTaskManager ----

AsyncTaskManager::~AsyncTaskManager() { abandon(); }

void AsyncTaskManager::OnDestroyEx() { abandon(); }

void AsyncTaskManager::abandon() {
  if (!RunningList.empty() || !WaitList.empty()) {
    engine::Log::warning("AsyncTaskManager: destroyed with " + std::to_string(RunningList.size()) + " running and " +
                         std::to_string(WaitList.size()) + " waiting tasks; their results are dropped");
  }
  for (auto& work : RunningList) {
    {
      std::lock_guard lock(work->Task->lock());
      work->Task->running_.reset();
    }
    work->Task->queued_ = false;
    if (!work->Thread.joinable()) continue;
    // A worker only touches its own record and task, which it holds: it may finish on its own.
    if (work->finished.load(std::memory_order_acquire)) {
      work->Thread.join();
    } else {
      work->Thread.detach();
    }
  }
  for (auto& work : WaitList) work->Task->queued_ = false;
  RunningList.clear();
  WaitList.clear();
  ThreadingDic.clear();
  ThreadGroup.clear();
}

bool AsyncTaskManager::CanExecute(const AsyncTask& task) {
  const int32_t running = ThreadGroup[task.Group()];
  auto it = GroupSetting.find(task.Group());
  const int32_t limit = it == GroupSetting.end() ? std::numeric_limits<int32_t>::max() : it->second;
  return running < limit;
}

void AsyncTaskManager::QueueTask(const std::shared_ptr<AsyncTask>& task, ObjectArray preArg) {
  if (!task) throw std::invalid_argument("the task is nil");
  if (task->queued_) {
    // Two records of one task would share its id, its lock and its progress.
    engine::Log::warning(taskName(*task) + " is already queued or running; not queued again");
    return;
  }
  task->queued_ = true;
  auto work = std::make_shared<ThreadWork>();
  work->Task = task;
  work->RunningArgs = std::move(preArg);
  if (CanExecute(*task)) {
    ExecuteTask(work);
    return;
  }
  TaskQueue[task->Group()] += 1;
  WaitList.push_back(std::move(work));
}

void AsyncTaskManager::ExecuteTask(const std::shared_ptr<ThreadWork>& work) {
  AsyncTask& task = *work->Task;
  ThreadGroup[task.Group()] += 1;
  RunningList.push_back(work);
  ThreadingDic[task.Id()] = work;
  {
    std::lock_guard lock(task.lock());
    task.running_ = work;
  }
  work->startedAt = engine::Time::realtimeSinceStartup();
  callGuarded(task, "Pre", task.Pre);
  {
    // Pre may have destroyed the manager, which dropped this task: then it does not start.
    std::lock_guard lock(task.lock());
    if (task.running_ != work) return;
  }

  // The worker runs its own copy of the work: the scripts may replace Do while it runs.
  AsyncTask::DoFn doFn = task.Do;
  try {
    work->Thread = std::thread([work, doFn = std::move(doFn)]() mutable { runWork(*work, doFn); });
  } catch (const std::system_error& e) {
    work->failure = std::string("the thread could not start: ") + e.what();
    work->finished.store(true, std::memory_order_release);
  }
}

void AsyncTaskManager::AddProgress(const std::shared_ptr<AsyncTask>& task, ObjectArray progress) {
  if (!task) return;
  std::lock_guard lock(task->lock());
  if (task->running_) task->running_->ProgressList.push_back(std::move(progress));
}

void AsyncTaskManager::deliverProgress(ThreadWork& work) {
  AsyncTask& task = *work.Task;
  // Held while the handlers run: a worker reporting now waits until they return.
  std::lock_guard lock(task.lock());
  if (work.ProgressList.empty()) return;
  // Reports a handler adds on this thread go to the fresh list, for the next delivery.
  std::vector<ObjectArray> reports;
  reports.swap(work.ProgressList);
  for (const ObjectArray& report : reports) callGuarded(task, "Go", task.Go, report);
}

void AsyncTaskManager::finish(const std::shared_ptr<ThreadWork>& work) {
  // `finished` is the worker's last write; joining only waits for the thread to wind down.
  if (work->Thread.joinable()) work->Thread.join();
  std::shared_ptr<AsyncTask> task = work->Task;
  if (!work->failure.empty()) engine::Log::warning(taskName(*task) + ": the work failed: " + work->failure);
  {
    std::lock_guard lock(task->lock());
    // Reports made after this frame's delivery and before the thread ended still come first.
    deliverProgress(*work);
    task->running_.reset();
    task->queued_ = false;  // Post may execute the task again
    callGuarded(*task, "Post", task->Post, work->Result);
    ThreadGroup[task->Group()] -= 1;
    auto it = std::find(RunningList.begin(), RunningList.end(), work);
    if (it != RunningList.end()) RunningList.erase(it);
    auto entry = ThreadingDic.find(task->Id());
    if (entry != ThreadingDic.end() && entry->second == work) ThreadingDic.erase(entry);
  }
  if (engine::Trace::enabled()) {
    const double now = engine::Time::realtimeSinceStartup();
    engine::Trace::complete(taskName(*task), "task", work->startedAt, now - work->startedAt);
  }
}

void AsyncTaskManager::update() {
  if (updating_) return;
  updating_ = true;
  // By index: handlers may queue tasks, which appends to both lists; the new ones are visited too.
  for (size_t i = 0; i < RunningList.size();) {
    std::shared_ptr<ThreadWork> work = RunningList[i];
    deliverProgress(*work);
    callGuarded(*work->Task, "Update", work->Task->Update);
    if (work->finished.load(std::memory_order_acquire)) {
      finish(work);  // removes it: the next work is now at i
      if (i < RunningList.size() && RunningList[i] == work) ++i;
      continue;
    }
    ++i;
  }
  // A task started here counts at once, so a group's limit holds within this pass.
  for (size_t i = 0; i < WaitList.size();) {
    if (!CanExecute(*WaitList[i]->Task)) {
      ++i;
      continue;
    }
    std::shared_ptr<ThreadWork> work = WaitList[i];
    WaitList.erase(WaitList.begin() + static_cast<std::ptrdiff_t>(i));
    ExecuteTask(work);
  }
  updating_ = false;
}

}  // namespace orvel
