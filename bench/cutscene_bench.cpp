// UpdateCutscene of an optimized cutscene with 50 tracks of 40 global events each (2,000 items,
// none due, so every frame is the steady compare-and-skip pass), against the simplest baseline:
// a bare loop comparing the same 2,000 firetimes with the event rule.
// Ratio to report: BM_UpdateCutscene / BM_BareFiretimeLoop.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <memory>
#include <vector>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace {

constexpr int kTracks = 50;
constexpr int kItemsPerTrack = 40;
constexpr float kFrame = 1.0f / 60;
// Far enough that no frame of the run reaches an item: the pass compares and skips.
constexpr float kFirstFiretime = 1e6f;

int g_fired = 0;

class CountingEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  void Trigger() override { ++g_fired; }
};

class BenchDirector : public VOvuvevuz::IDirectorClass {
 public:
  BenchDirector() {
    auto& r = engine::meta::Registry::get();
    r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
    r.addModule("bench.cutscene", [](engine::meta::Registry& reg) {
      engine::meta::ClassBuilder<CountingEvent, VOvuvevuz::VOvuvevuzGlobalEvent>(reg, "bench.CountingEvent")
          .component();
    });
    tracks_ = {r.find("VOvuvevuz.GlobalItemTrack")};
    items_ = {r.find("bench.CountingEvent")};
  }
  const VOvuvevuz::ClassList& GetAllowedTrackTypes(const engine::meta::Class* c) override {
    return c && c->name() == "VOvuvevuz.DirectorGroup" ? tracks_ : none_;
  }
  const VOvuvevuz::ClassList& GetAllowedItemTypes(const engine::meta::Class* c) override {
    return c && c->name() == "VOvuvevuz.GlobalItemTrack" ? items_ : none_;
  }

 private:
  VOvuvevuz::ClassList tracks_, items_, none_;
};

void BM_BareFiretimeLoop(benchmark::State& state) {
  std::vector<float> firetimes;
  for (int i = 0; i < kTracks * kItemsPerTrack; ++i) firetimes.push_back(kFirstFiretime + static_cast<float>(i));
  float previous = 0, now = 0;
  int fired = 0;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    now += kFrame;
    for (float f : firetimes) {
      if (previous < f && f <= now) ++fired;
    }
    previous = now;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTracks * kItemsPerTrack);
}
BENCHMARK(BM_BareFiretimeLoop);

// The cutscene of the benchmark: 50 global tracks of 40 events, optimized and playing.
struct BenchCutscene {
  BenchDirector director;
  engine::World world;
  VOvuvevuz::Cutscene* cutscene = nullptr;
  std::vector<CountingEvent*> items;

  BenchCutscene() {
    VOvuvevuz::DirectorRuntimeHelper::DirectorClass = &director;
    world.clock().fixedDeltaTime = 0;
    engine::SceneObject* root = world.createObject("cutscene");
    cutscene = root->addComponent<VOvuvevuz::Cutscene>();
    cutscene->setDuration(1e9f);
    engine::SceneObject* group = world.createObject("director", root->transform());
    group->addComponent<VOvuvevuz::DirectorGroup>();
    for (int t = 0; t < kTracks; ++t) {
      engine::SceneObject* track = world.createObject("track", group->transform());
      track->addComponent<VOvuvevuz::GlobalItemTrack>();
      for (int i = 0; i < kItemsPerTrack; ++i) {
        auto* item = world.createObject("item", track->transform())->addComponent<CountingEvent>();
        item->firetime = kFirstFiretime + static_cast<float>(items.size());
        items.push_back(item);
      }
    }
    cutscene->Optimize();
    cutscene->Play();
    world.step(kFrame);
    world.step(kFrame);  // two frames of preparation, then Playing
  }
  ~BenchCutscene() {
    world.unloadScene();
    VOvuvevuz::DirectorRuntimeHelper::DirectorClass = nullptr;
  }
};

// The bare loop reading each firetime from its item object: what a pass reading the items afresh
// every frame would cost at least (the optimized cutscene scans a packed copy instead).
void BM_BareFiretimeLoopThroughItems(benchmark::State& state) {
  BenchCutscene bench;
  float previous = 0, now = 0;
  int fired = 0;
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    now += kFrame;
    for (const CountingEvent* item : bench.items) {
      if (previous < item->firetime && item->firetime <= now) ++fired;
    }
    previous = now;
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations() * kTracks * kItemsPerTrack);
}
BENCHMARK(BM_BareFiretimeLoopThroughItems);

void BM_UpdateCutscene(benchmark::State& state) {
  orvel::bench::baseline(state, "BM_BareFiretimeLoop");
  BenchCutscene bench;
  if (bench.cutscene->State() != VOvuvevuz::CutsceneState::Playing) state.SkipWithError("cutscene did not start");
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    bench.cutscene->UpdateCutscene(kFrame);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kTracks * kItemsPerTrack);
  benchmark::DoNotOptimize(g_fired);
}
BENCHMARK(BM_UpdateCutscene);

}  // namespace
