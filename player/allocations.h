#pragma once
// Heap allocations made by the player process so far (not the scripts' own: the script VM has
// an allocator of its own).
namespace orvel::player {
bool countsAllocations();
long allocationCount();
}  // namespace orvel::player
