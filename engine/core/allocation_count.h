#pragma once
// The counts kept by the counting allocator (counting_allocator.h, installed once per program);
// other files of that program read them through this header.
//
// Allocations made while the scripts run are counted a second time on their own: the code that
// calls into the script VM (frame hooks, handlers, routines) opens a ScriptScope around the call,
// so that what the scripts ask for (objects, strings, tweens) can be told from the engine's own
// per-frame work. The scope is a thread-local depth: cheap, and nothing else depends on it.
#include <atomic>

namespace engine::counting {
inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_scriptAllocations{0};
inline thread_local int t_scriptDepth = 0;

// Called for every counted allocation when set (a debugging aid, e.g. recording call stacks).
using AllocationObserver = void (*)(bool inScript);
inline std::atomic<AllocationObserver> g_observer{nullptr};

inline long allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
// The part of allocationCount() made on a thread inside a ScriptScope.
inline long scriptAllocationCount() { return g_scriptAllocations.load(std::memory_order_relaxed); }
inline bool inScript() { return t_scriptDepth > 0; }
inline void setObserver(AllocationObserver observer) { g_observer.store(observer, std::memory_order_relaxed); }

// Marks the calling thread as running scripts while it lives; scopes nest.
class ScriptScope {
 public:
  ScriptScope() { ++t_scriptDepth; }
  ~ScriptScope() { --t_scriptDepth; }
  ScriptScope(const ScriptScope&) = delete;
  ScriptScope& operator=(const ScriptScope&) = delete;
};
}  // namespace engine::counting
