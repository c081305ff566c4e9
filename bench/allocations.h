#pragma once
// Heap allocations per benchmark iteration. The benchmark program replaces the global allocator
// with one that counts (allocations.cpp); a benchmark puts a counter beside its loop:
//
//   orvel::bench::CountAllocations count(state);
//   for (auto _ : state) { ... }
//
// and the table shows "allocs/iter" for it.
#include <benchmark/benchmark.h>

#include <string>

namespace orvel::bench {

long allocationCount();

class CountAllocations {
 public:
  explicit CountAllocations(benchmark::State& state) : state_(state), start_(allocationCount()) {}
  ~CountAllocations() {
    const auto iterations = static_cast<double>(state_.iterations());
    if (iterations > 0) {
      state_.counters["allocs/iter"] = static_cast<double>(allocationCount() - start_) / iterations;
    }
  }
  CountAllocations(const CountAllocations&) = delete;
  CountAllocations& operator=(const CountAllocations&) = delete;

 private:
  benchmark::State& state_;
  long start_;
};

// The benchmark a measured one is compared with, shown in the table's baseline column.
inline void baseline(benchmark::State& state, const char* name) { state.SetLabel(std::string("vs ") + name); }

}  // namespace orvel::bench
