#pragma once
// The count kept by the counting allocator (counting_allocator.h, installed once per program);
// other files of that program read it through this header.
#include <atomic>

namespace engine::counting {
inline std::atomic<long> g_allocations{0};
inline long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace engine::counting
