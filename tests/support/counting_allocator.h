#pragma once
// Replaces the global allocator of the test program that includes it (once, in one file) with
// one that counts allocations and otherwise hands them to malloc. Allocation tests compare the
// count before and after the frames they measure.
#include <atomic>
#include <cstdlib>
#include <new>

namespace orvel::testing {
inline std::atomic<long> g_allocations{0};
inline long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace orvel::testing

void* operator new(std::size_t size) {
  orvel::testing::g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  orvel::testing::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
