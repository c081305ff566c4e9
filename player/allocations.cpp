// The player counts heap allocations (for --frame-stats): the global allocator is malloc, counted.
// Sanitizer builds keep their own allocator checks and count nothing.
#include "player/allocations.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace orvel::player {
bool countsAllocations() { return false; }
long allocationCount() { return 0; }
}  // namespace orvel::player
#else
#include "engine/core/counting_allocator.h"

namespace orvel::player {
bool countsAllocations() { return true; }
long allocationCount() { return engine::counting::allocationCount(); }
}  // namespace orvel::player
#endif
