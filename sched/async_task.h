#pragma once
// Background tasks: one thread per running task, per-group limits with a wait list, and progress
// and results handed back to the main thread in the manager's per-frame update.
//
// Threads: only the work (`Do`) runs on the task's own thread, with whatever it calls (the
// progress reporter included). The worker touches nothing but its own ThreadWork record and the
// task's lock; every callback and every change to the manager runs on the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/singletons.h"
#include "sched/object_array.h"

namespace orvel {

class AsyncTask;
struct ThreadWork;

// Handed to the work; reports progress from the worker thread.
class Progress {
 public:
  std::shared_ptr<AsyncTask> asyncTask;

  Progress() = default;
  explicit Progress(std::shared_ptr<AsyncTask> task) : asyncTask(std::move(task)) {}
  void PublishProgress(ObjectArray args) const;
};

class AsyncTask : public std::enable_shared_from_this<AsyncTask> {
 public:
  using PreFn = std::function<bool()>;
  using DoFn = std::function<ObjectArray(const ObjectArray&, Progress&)>;
  using ArrayFn = std::function<void(ObjectArray)>;
  using UpdateFn = std::function<void()>;

  PreFn Pre;        // main thread, just before the thread starts; its result is not used
  DoFn Do;          // the work, on the task's own thread
  ArrayFn Go;       // each progress report, on the main thread
  UpdateFn Update;  // once per frame while the task runs, on the main thread
  ArrayFn Post;     // the work's result (null when it failed), on the main thread

  AsyncTask();
  explicit AsyncTask(int32_t group);
  AsyncTask(const AsyncTask&) = delete;
  AsyncTask& operator=(const AsyncTask&) = delete;

  int32_t Id() const { return id_; }
  int32_t Group() const { return group_; }

  // Queues the task on AsyncTaskManager::Instance(); the task must be held by a shared_ptr.
  void Execute(ObjectArray input);
  void OnProgress(const ObjectArray& args);
  void OnUpdate();

  // The task's lock: the worker takes it to add progress, the main thread while it delivers
  // progress and the result. Recursive, so a callback may report progress on its own task.
  std::recursive_mutex& lock() const { return lock_; }

  // True from QueueTask until the result is delivered (main thread).
  bool queued() const { return queued_; }

 private:
  friend class AsyncTaskManager;
  static inline std::atomic<int32_t> _idGen{0};
  int32_t id_;
  int32_t group_ = 0;
  mutable std::recursive_mutex lock_;
  std::shared_ptr<ThreadWork> running_;  // guarded by lock_: where progress goes
  bool queued_ = false;                  // main thread only
};

// One queued task.
struct ThreadWork {
  std::thread Thread;
  std::shared_ptr<AsyncTask> Task;
  ObjectArray Result;                     // written by the worker before it ends
  ObjectArray RunningArgs;                // the input given to Execute
  std::vector<ObjectArray> ProgressList;  // reported and not yet delivered; guarded by the task's lock

  // Set by the worker as its last step: the thread is no longer doing anything.
  std::atomic<bool> finished{false};
  std::string failure;  // why the work gave no result; written before `finished`
  double startedAt = 0;

  ThreadWork() = default;
  ThreadWork(const ThreadWork&) = delete;
  ThreadWork& operator=(const ThreadWork&) = delete;
  // The manager joins or lets go of every thread it started; should a record still hold one
  // (its manager went away in the middle of starting it), it lets go rather than abort.
  ~ThreadWork() {
    if (Thread.joinable()) Thread.detach();
  }
};

class AsyncTaskManager : public MonoSingleton<AsyncTaskManager> {
 public:
  std::map<int32_t, int32_t> GroupSetting;  // limit of running tasks per group; absent: unlimited
  std::map<int32_t, int32_t> ThreadGroup;   // running tasks per group
  std::map<int32_t, int32_t> TaskQueue;     // tasks of the group that ever had to wait
  std::vector<std::shared_ptr<ThreadWork>> RunningList;
  std::vector<std::shared_ptr<ThreadWork>> WaitList;
  std::map<int32_t, std::shared_ptr<ThreadWork>> ThreadingDic;

  ~AsyncTaskManager() override;

  void QueueTask(const std::shared_ptr<AsyncTask>& task, ObjectArray preArg);
  bool CanExecute(const AsyncTask& task);
  void ExecuteTask(const std::shared_ptr<ThreadWork>& work);
  // Worker thread: adds a report to the task's running work. It reaches the work through the
  // task, under the task's lock, and never through the manager's maps, which the main thread
  // changes. Reports of a task that is not running are dropped.
  static void AddProgress(const std::shared_ptr<AsyncTask>& task, ObjectArray progress);

  std::string typeName() const override { return "AsyncTaskManager"; }
  void update() override;
  void OnDestroyEx() override;

 private:
  void deliverProgress(ThreadWork& work);
  void finish(const std::shared_ptr<ThreadWork>& work);
  void abandon();
  bool updating_ = false;
};

}  // namespace orvel
