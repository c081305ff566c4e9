// The background task pool with real threads: group limits and the wait list, progress and
// results that reach the callbacks only in the main thread's update, a failing work item, ids.
// Workers block on gates that the test opens, and the test waits for a worker's end before it
// steps, so each update sees exactly the threads that the test let finish.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "sched/async_task.h"
#include "tests/sched/sched_fixture.h"

namespace orvel::sched_test {
namespace {

using engine::LogLevel;
using engine::meta::Value;
using TaskPtr = std::shared_ptr<AsyncTask>;
using namespace std::chrono_literals;

// Blocks workers until opened.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    cv_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Counts arrivals; the test waits (bounded) for a number of them.
class Arrivals {
 public:
  void arrive() {
    std::lock_guard lock(mutex_);
    ++count_;
    cv_.notify_all();
  }
  bool waitFor(int n) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, 10s, [&] { return count_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
};

int intAt(const ObjectArray& a, size_t i) {
  int64_t n = 0;
  a[i].toInt64(n);
  return static_cast<int>(n);
}

class Tasks : public SchedTest {
 protected:
  void TearDown() override {
    // No worker may outlive the gates it waits on.
    for (auto& gate : gates_) gate->open();
    awaitAll();
    SchedTest::TearDown();
  }

  // A gate that teardown opens too: a failing check never leaves a worker waiting on a gate
  // that is gone.
  std::shared_ptr<Gate> newGate() {
    gates_.push_back(std::make_shared<Gate>());
    return gates_.back();
  }

  // Before locals that workers use go out of scope.
  void awaitAll() {
    for (auto& task : tasks_) awaitEnd(task);
  }

  AsyncTaskManager& manager() { return *AsyncTaskManager::Instance(); }

  // A task whose work waits for its gate and returns {id}; its main-thread callbacks are
  // recorded as "<kind><id>" and checked to run on the main thread.
  TaskPtr gatedTask(int group) {
    auto task = std::make_shared<AsyncTask>(group);
    auto gate = newGate();
    gateOf_[task->Id()] = gate;
    task->Do = [gate](const ObjectArray&, Progress& progress) {
      gate->wait();
      return ObjectArray::of({Value(progress.asyncTask->Id())});
    };
    watch(task);
    return task;
  }

  void watch(const TaskPtr& task) {
    const int id = task->Id();
    task->Pre = [this, id] {
      note("pre", id);
      return true;
    };
    task->Post = [this, id](ObjectArray result) {
      note("post", id);
      results_[id] = result;
    };
    keep(task);
  }

  // Teardown waits for the task's worker.
  void keep(const TaskPtr& task) { tasks_.push_back(task); }

  void note(const std::string& kind, int id) {
    if (std::this_thread::get_id() != mainThread_) offMain_ = true;
    events.push_back(kind + std::to_string(id));
  }

  void open(const TaskPtr& task) { gateOf_.at(task->Id())->open(); }

  // Waits until the task's worker has ended (bounded, so a broken pool fails instead of hanging).
  void awaitEnd(const TaskPtr& task) {
    if (!AsyncTaskManager::HasInstance()) return;
    auto& dic = manager().ThreadingDic;
    auto it = dic.find(task->Id());
    if (it == dic.end()) return;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!it->second->finished.load() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(100us);
    }
    ASSERT_TRUE(it->second->finished.load()) << "the worker of task " << task->Id() << " did not end";
  }

  std::vector<int> ids(const std::vector<std::shared_ptr<ThreadWork>>& works) {
    std::vector<int> out;
    for (const auto& w : works) out.push_back(w->Task->Id());
    return out;
  }

  std::vector<std::string> events;
  std::map<int, ObjectArray> results_;
  bool offMain_ = false;

 private:
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::vector<std::shared_ptr<Gate>> gates_;
  std::map<int, std::shared_ptr<Gate>> gateOf_;
  std::vector<TaskPtr> tasks_;
};

TEST_F(Tasks, AGroupLimitKeepsTheRestWaitingAndEachEndingTaskLetsTheFirstWaiterIn) {
  manager().GroupSetting[1] = 2;
  std::vector<TaskPtr> t;
  for (int i = 0; i < 5; ++i) t.push_back(gatedTask(1));
  for (auto& task : t) task->Execute(ObjectArray());
  const int a = t[0]->Id(), b = t[1]->Id(), c = t[2]->Id(), d = t[3]->Id(), e = t[4]->Id();

  EXPECT_EQ(ids(manager().RunningList), (std::vector<int>{a, b}));
  EXPECT_EQ(ids(manager().WaitList), (std::vector<int>{c, d, e}));
  EXPECT_EQ(manager().ThreadGroup[1], 2);
  EXPECT_EQ(manager().TaskQueue[1], 3);
  EXPECT_EQ(events, (std::vector<std::string>{"pre" + std::to_string(a), "pre" + std::to_string(b)}));

  // The second running task ends: in one update its result arrives and the first waiter starts.
  events.clear();
  open(t[1]);
  awaitEnd(t[1]);
  step(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"post" + std::to_string(b), "pre" + std::to_string(c)}));
  EXPECT_EQ(ids(manager().RunningList), (std::vector<int>{a, c}));
  EXPECT_EQ(ids(manager().WaitList), (std::vector<int>{d, e}));
  EXPECT_EQ(intAt(results_[b], 0), b);

  // Two end together: both waiters start in the same update, the limit still holds.
  events.clear();
  open(t[0]);
  open(t[2]);
  awaitEnd(t[0]);
  awaitEnd(t[2]);
  step(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"post" + std::to_string(a), "post" + std::to_string(c),
                                              "pre" + std::to_string(d), "pre" + std::to_string(e)}));
  EXPECT_EQ(manager().ThreadGroup[1], 2);
  EXPECT_TRUE(manager().WaitList.empty());

  open(t[3]);
  open(t[4]);
  awaitEnd(t[3]);
  awaitEnd(t[4]);
  step(0.02f);
  EXPECT_EQ(manager().ThreadGroup[1], 0);
  EXPECT_TRUE(manager().RunningList.empty());
  EXPECT_TRUE(manager().ThreadingDic.empty());
  EXPECT_EQ(manager().TaskQueue[1], 3) << "never decreased";
  EXPECT_FALSE(offMain_);
}

TEST_F(Tasks, TasksOfAGroupWithoutALimitAllRunAtOnceOnThreadsOfTheirOwn) {
  constexpr int kTasks = 5;
  Arrivals inside;
  std::shared_ptr<Gate> gate = newGate();
  std::mutex threadsMutex;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < kTasks; ++i) {
    auto task = std::make_shared<AsyncTask>();
    task->Do = [&, gate](const ObjectArray&, Progress&) {
      {
        std::lock_guard lock(threadsMutex);
        threads.push_back(std::this_thread::get_id());
      }
      inside.arrive();
      gate->wait();
      return ObjectArray();
    };
    watch(task);
    task->Execute(ObjectArray());
  }
  EXPECT_EQ(manager().RunningList.size(), static_cast<size_t>(kTasks));
  EXPECT_TRUE(manager().WaitList.empty());
  // Every work is inside Do at the same time: one thread each, none of them the main thread.
  ASSERT_TRUE(inside.waitFor(kTasks));
  {
    std::lock_guard lock(threadsMutex);
    std::vector<std::thread::id> distinct = threads;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
    EXPECT_EQ(std::count(threads.begin(), threads.end(), std::this_thread::get_id()), 0);
  }
  gate->open();
  awaitAll();
}

TEST_F(Tasks, ProgressAndTheResultReachTheCallbacksOnlyInTheUpdateInOrder) {
  auto task = std::make_shared<AsyncTask>();
  std::shared_ptr<Gate> gate = newGate();
  task->Do = [&, gate](const ObjectArray& input, Progress& progress) {
    progress.PublishProgress(ObjectArray::of({Value(1)}));
    gate->wait();
    progress.PublishProgress(ObjectArray::of({Value(2)}));
    progress.PublishProgress(ObjectArray::of({Value(3)}));
    return ObjectArray::of({Value(intAt(input, 0) * 10)});
  };
  task->Go = [&](ObjectArray report) {
    note("go", intAt(report, 0));
  };
  int updates = 0;
  task->Update = [&] { ++updates; };
  watch(task);
  task->Execute(ObjectArray::of({Value(4)}));
  const std::string post = "post" + std::to_string(task->Id());

  // A report made while the task runs is delivered in the next update; Update runs each frame.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (events.size() < 2 && std::chrono::steady_clock::now() < deadline) {
    step(0.02f);
    std::this_thread::sleep_for(100us);
  }
  ASSERT_EQ(events, (std::vector<std::string>{"pre" + std::to_string(task->Id()), "go1"}));
  EXPECT_GE(updates, 1);

  // The rest is reported and the work ends between two frames: nothing is delivered off the
  // main thread, then one update delivers the reports in order, before the result.
  events.clear();
  gate->open();
  awaitEnd(task);
  std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(events.empty());
  const int updatesBefore = updates;
  step(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"go2", "go3", post}));
  EXPECT_EQ(updates, updatesBefore + 1) << "Update runs in the frame the end is seen too";
  EXPECT_EQ(intAt(results_[task->Id()], 0), 40);
  EXPECT_FALSE(offMain_);
  step(0.02f);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(Tasks, AReportMadeJustBeforeTheWorkerEndsInsideTheUpdateStillPrecedesPost) {
  // The worker reports and ends while the update runs, after that frame's progress delivery:
  // Update is the window, it lets the worker go and waits for its end.
  auto task = std::make_shared<AsyncTask>();
  std::shared_ptr<Gate> gate = newGate();
  task->Do = [gate](const ObjectArray&, Progress& progress) {
    gate->wait();
    progress.PublishProgress(ObjectArray::of({Value(9)}));
    return ObjectArray();
  };
  task->Go = [&](ObjectArray report) { note("go", intAt(report, 0)); };
  task->Update = [&] {
    gate->open();
    awaitEnd(task);
  };
  watch(task);
  task->Execute(ObjectArray());
  events.clear();
  step(0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"go9", "post" + std::to_string(task->Id())}));
}

TEST_F(Tasks, AWorkThatFailsEndsItsThreadAndPostGetsNull) {
  struct Case {
    const char* name;
    AsyncTask::DoFn work;
    const char* logged;
  };
  const Case cases[] = {
      {"throws", [](const ObjectArray&, Progress&) -> ObjectArray { throw std::runtime_error("disk on fire"); },
       "the work failed: disk on fire"},
      {"no work", nullptr, "no work to do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    log_.clear();
    auto task = std::make_shared<AsyncTask>(3);
    task->Do = c.work;
    watch(task);
    results_[task->Id()] = ObjectArray::of({Value("stale")});
    task->Execute(ObjectArray());
    awaitEnd(task);
    step(0.02f);
    EXPECT_EQ(events.back(), "post" + std::to_string(task->Id()));
    EXPECT_TRUE(results_[task->Id()].isNull());
    EXPECT_EQ(linesContaining(LogLevel::Warning, c.logged), 1);
    EXPECT_EQ(manager().ThreadGroup[3], 0);
    EXPECT_TRUE(manager().RunningList.empty());
  }
}

TEST_F(Tasks, PreReturningFalseDoesNotStopTheTaskAndATaskWithoutPostIsDroppedQuietly) {
  auto task = std::make_shared<AsyncTask>();
  bool ran = false;
  task->Pre = [] { return false; };
  task->Do = [&](const ObjectArray&, Progress&) {
    ran = true;
    return ObjectArray();
  };
  task->Execute(ObjectArray());
  keep(task);
  awaitEnd(task);
  step(0.02f);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(manager().RunningList.empty());
  EXPECT_TRUE(manager().ThreadingDic.empty());
  EXPECT_FALSE(task->queued());
}

TEST_F(Tasks, IdsGrowByOnePerConstructedTaskExecutedOrNot) {
  auto first = std::make_shared<AsyncTask>();
  auto second = std::make_shared<AsyncTask>(7);
  first->Do = [](const ObjectArray&, Progress&) { return ObjectArray(); };
  first->Execute(ObjectArray());
  keep(first);
  auto third = std::make_shared<AsyncTask>();
  EXPECT_EQ(second->Id(), first->Id() + 1);
  EXPECT_EQ(third->Id(), first->Id() + 2);
  EXPECT_EQ(second->Group(), 7);
  EXPECT_GT(first->Id(), 0);
}

TEST_F(Tasks, APostThatQueuesAnotherTaskOfTheFullGroupStartsItInTheSameUpdate) {
  manager().GroupSetting[2] = 1;
  TaskPtr first = gatedTask(2);
  TaskPtr next = gatedTask(2);
  first->Post = [&](ObjectArray) {
    note("post", first->Id());
    next->Execute(ObjectArray());
    EXPECT_EQ(manager().WaitList.size(), 1u) << "the group is still full while Post runs";
  };
  first->Execute(ObjectArray());
  open(first);
  awaitEnd(first);
  events.clear();
  step(0.02f);
  EXPECT_EQ(events,
            (std::vector<std::string>{"post" + std::to_string(first->Id()), "pre" + std::to_string(next->Id())}));
  EXPECT_EQ(ids(manager().RunningList), std::vector<int>{next->Id()});
}

TEST_F(Tasks, AFailingHandlerIsLoggedAndTheOtherTasksOfTheFrameGoOn) {
  auto bad = std::make_shared<AsyncTask>();
  bad->Do = [](const ObjectArray&, Progress&) { return ObjectArray(); };
  bad->Post = [](ObjectArray) { throw std::runtime_error("bad post"); };
  keep(bad);
  auto good = std::make_shared<AsyncTask>();
  good->Do = [](const ObjectArray&, Progress&) { return ObjectArray(); };
  watch(good);
  bad->Execute(ObjectArray());
  good->Execute(ObjectArray());
  awaitEnd(bad);
  awaitEnd(good);
  step(0.02f);
  EXPECT_EQ(linesContaining(LogLevel::Error, "Post failed: bad post"), 1);
  EXPECT_EQ(events.back(), "post" + std::to_string(good->Id()));
  EXPECT_TRUE(manager().RunningList.empty());
  step(0.02f);
  EXPECT_EQ(linesContaining(LogLevel::Error, "bad post"), 1) << "delivered once";
  log_.clear();
}

TEST_F(Tasks, ATaskIsNotQueuedTwiceWhileItIsWaitingOrRunning) {
  TaskPtr task = gatedTask(0);
  task->Execute(ObjectArray());
  task->Execute(ObjectArray());
  EXPECT_EQ(manager().RunningList.size(), 1u);
  EXPECT_EQ(linesContaining(LogLevel::Warning, "already queued"), 1);
  open(task);
  awaitEnd(task);
  step(0.02f);
  // Once its result is delivered it may run again.
  task->Execute(ObjectArray());
  EXPECT_EQ(manager().RunningList.size(), 1u);
}

TEST_F(Tasks, DestroyingTheManagerLetsRunningWorkersFinishOnTheirOwn) {
  TaskPtr task = gatedTask(0);
  task->Execute(ObjectArray());
  AsyncTaskManager* old = &manager();
  engine::Object::DestroyImmediate(old->sceneObject());
  EXPECT_FALSE(AsyncTaskManager::HasInstance());
  EXPECT_EQ(linesContaining(LogLevel::Warning, "destroyed with 1 running"), 1);
  open(task);
  step(0.02f);
  EXPECT_EQ(events, std::vector<std::string>{"pre" + std::to_string(task->Id())}) << "no result after the manager went";
  EXPECT_FALSE(task->queued());

  // A Pre that destroys the manager: its task is dropped before its thread starts.
  auto dropped = std::make_shared<AsyncTask>();
  auto ran = std::make_shared<std::atomic<bool>>(false);
  dropped->Pre = [] {
    engine::Object::DestroyImmediate(AsyncTaskManager::Instance()->sceneObject());
    return true;
  };
  dropped->Do = [ran](const ObjectArray&, Progress&) {
    *ran = true;
    return ObjectArray();
  };
  dropped->Execute(ObjectArray());
  EXPECT_FALSE(AsyncTaskManager::HasInstance());
  step(0.02f, 2);
  std::this_thread::sleep_for(50ms);  // long enough for a thread that was started by mistake
  EXPECT_FALSE(*ran);
}

}  // namespace
}  // namespace orvel::sched_test
