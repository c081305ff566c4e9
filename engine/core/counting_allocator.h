#pragma once
// Replaces the global allocator of the program that includes it (in exactly one file) with one
// that counts allocations and otherwise hands them to malloc. Benchmarks, the player's frame
// statistics and allocation tests compare the count before and after what they measure.
#include <cstdlib>
#include <new>

#include "engine/core/allocation_count.h"

namespace engine::counting {
inline void* counted(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const bool script = t_scriptDepth > 0;
  if (script) g_scriptAllocations.fetch_add(1, std::memory_order_relaxed);
  if (AllocationObserver observer = g_observer.load(std::memory_order_relaxed)) observer(script);
  return std::malloc(size ? size : 1);
}
}  // namespace engine::counting

void* operator new(std::size_t size) {
  if (void* p = engine::counting::counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return engine::counting::counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return engine::counting::counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
