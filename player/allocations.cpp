// The player counts heap allocations (for --frame-stats): the global allocator is malloc, counted.
// Sanitizer builds keep their own allocator checks and count nothing.
#include "player/allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ORVEL_PLAYER_COUNTS_ALLOCATIONS 0
#else
#define ORVEL_PLAYER_COUNTS_ALLOCATIONS 1
#endif

namespace orvel::player {

namespace detail {
std::atomic<long> g_allocations{0};
}

bool countsAllocations() { return ORVEL_PLAYER_COUNTS_ALLOCATIONS != 0; }
long allocationCount() { return detail::g_allocations.load(std::memory_order_relaxed); }

}  // namespace orvel::player

#if ORVEL_PLAYER_COUNTS_ALLOCATIONS
namespace {
void* counted(std::size_t size) {
  orvel::player::detail::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = counted(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif
