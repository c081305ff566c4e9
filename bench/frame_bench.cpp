// One frame step of a scene of 10,000 components with empty per-frame updates, against the
// simplest baseline: a plain loop of 10,000 virtual calls.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <memory>
#include <vector>

#include "engine/core/world.h"

namespace {

constexpr int kComponents = 10000;

// Both bodies are an empty compiler barrier, so that neither loop can be optimised away.
class Empty : public engine::Behaviour {
 public:
  void update() override { benchmark::ClobberMemory(); }
};

struct Base {
  virtual ~Base() = default;
  virtual void update() = 0;
};
struct Impl : Base {
  void update() override { benchmark::ClobberMemory(); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> items;
  for (int i = 0; i < kComponents; ++i) items.push_back(std::make_unique<Impl>());
  std::vector<Base*> raw;
  for (auto& i : items) raw.push_back(i.get());
  benchmark::DoNotOptimize(raw.data());
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    for (Base* b : raw) b->update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_WorldStep(benchmark::State& state) {
  orvel::bench::baseline(state, "BM_PlainVirtualLoop");
  engine::World world;
  world.clock().fixedDeltaTime = 0;  // per-frame updates only, as in the baseline
  // 100 objects of 100 components each.
  for (int o = 0; o < kComponents / 100; ++o) {
    engine::SceneObject* object = world.createObject("o");
    for (int c = 0; c < 100; ++c) object->addComponent<Empty>();
  }
  world.step(1.0f / 60);  // starts everything
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    world.step(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_WorldStep);

}  // namespace


namespace {
// The baseline with objects as large as a component, to tell call cost from memory layout.
struct Fat : Base {
  char pad[80];
  void update() override { benchmark::ClobberMemory(); }
};
void BM_FatVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> items;
  for (int i = 0; i < kComponents; ++i) items.push_back(std::make_unique<Fat>());
  std::vector<Base*> raw;
  for (auto& i : items) raw.push_back(i.get());
  benchmark::DoNotOptimize(raw.data());
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    for (Base* b : raw) b->update();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FatVirtualLoop);
}
BENCHMARK_MAIN();
