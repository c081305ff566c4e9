// DTimer's per-frame update with 10,000 running timers, against the simplest baseline: a plain
// loop over 10,000 records doing the same clock subtraction and due test. No timer falls due in
// either loop, so both measure the steady frame; a variant lets 1% of the timers fire each frame.
// Ratio to report: BM_DTimerUpdate / BM_BareTimerLoop.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "sched/dtimer.h"

namespace {

constexpr int kTimers = 10000;
constexpr float kFrame = 1.0f / 60;

struct Record {
  double left;
  double interval;
  float lastTime;
  float speed;
};

void BM_BareTimerLoop(benchmark::State& state) {
  std::vector<Record> records(kTimers, Record{1e9, 1e9, 0.0f, 1.0f});
  float now = 0;
  int fired = 0;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    now += kFrame;
    for (Record& r : records) {
      const float elapsed = now - r.lastTime;
      r.lastTime = now;
      r.left -= static_cast<double>(elapsed) * static_cast<double>(r.speed);
      if (r.left > 0) continue;
      ++fired;
      r.left += r.interval;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_BareTimerLoop);

// The same loop over records as large as a timer and each allocated on its own, as timers are:
// tells the cost of the layout from the cost of the update's own work.
struct FatRecord {
  Record r;
  char pad[200];
};
void BM_BareTimerLoopSeparateRecords(benchmark::State& state) {
  std::vector<std::unique_ptr<FatRecord>> records;
  for (int i = 0; i < kTimers; ++i) {
    records.push_back(std::make_unique<FatRecord>(FatRecord{{1e9, 1e9, 0.0f, 1.0f}, {}}));
  }
  float now = 0;
  int fired = 0;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    now += kFrame;
    for (auto& fat : records) {
      Record& r = fat->r;
      const float elapsed = now - r.lastTime;
      r.lastTime = now;
      r.left -= static_cast<double>(elapsed) * static_cast<double>(r.speed);
      if (r.left > 0) continue;
      ++fired;
      r.left += r.interval;
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_BareTimerLoopSeparateRecords);

// `firingEvery`: every n-th timer falls due each frame (0: none).
void runDTimer(benchmark::State& state, int firingEvery) {
  orvel::bench::baseline(state, "BM_BareTimerLoop");
  engine::World world;
  world.clock().fixedDeltaTime = 0;
  auto* timers = world.createObject("DTimer")->addComponent<orvel::DTimer>();
  int fired = 0;
  std::vector<std::shared_ptr<orvel::DTimer::TimerInfo>> held;
  for (int i = 0; i < kTimers; ++i) {
    const bool fires = firingEvery > 0 && i % firingEvery == 0;
    auto t = std::make_shared<orvel::DTimer::TimerInfo>(fires ? kFrame / 2 : 1e9, fires ? kFrame : 1e9,
                                                       [&fired](int, orvel::ObjectArray) { ++fired; },
                                                       orvel::ObjectArray());
    t->RepeatForever();
    timers->StartTimer(t);
    held.push_back(t);
  }
  world.step(kFrame);  // starts the component and sizes the frame's lists
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    world.clock().realtimeSinceStartup += kFrame;
    timers->update();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTimers);
}

void BM_DTimerUpdate(benchmark::State& state) { runDTimer(state, 0); }
BENCHMARK(BM_DTimerUpdate);

void BM_DTimerUpdateOnePercentFiring(benchmark::State& state) { runDTimer(state, 100); }
BENCHMARK(BM_DTimerUpdateOnePercentFiring);

}  // namespace
