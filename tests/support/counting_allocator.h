#pragma once
// Allocation tests replace the global allocator of their test program (include this once, in one
// file) with the engine's counting one.
#include "engine/core/counting_allocator.h"

namespace orvel::testing {
using engine::counting::allocationCount;
}  // namespace orvel::testing
