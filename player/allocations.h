#pragma once
// Heap allocations made by the player process so far (not the scripts' VM's own: it has an
// allocator of its own), and the part of them made while the scripts ran (their native calls,
// the handlers and routines the engine ran for them).
#include <cstdio>

namespace orvel::player {
bool countsAllocations();
long allocationCount();
long scriptAllocationCount();

// --alloc-stacks: while recording, the call stack of every allocation made outside the scripts
// is kept with a count; printStacks writes the `top` most frequent ones, symbolized.
void recordStacks(bool on);
void printStacks(std::FILE* out, int top, long frames);
}  // namespace orvel::player
