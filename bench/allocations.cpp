// The benchmark program's global allocator: malloc, counted.
#include "bench/allocations.h"

#include "engine/core/counting_allocator.h"

namespace orvel::bench {
long allocationCount() { return engine::counting::allocationCount(); }
}  // namespace orvel::bench
