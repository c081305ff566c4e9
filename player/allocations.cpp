// The player counts heap allocations (for --frame-stats): the global allocator is malloc, counted.
// Sanitizer builds keep their own allocator checks and count nothing.
#include "player/allocations.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
namespace orvel::player {
bool countsAllocations() { return false; }
long allocationCount() { return 0; }
long scriptAllocationCount() { return 0; }
void recordStacks(bool) {}
void printStacks(std::FILE* out, int, long) { std::fprintf(out, "alloc stacks: not recorded in sanitizer builds\n"); }
}  // namespace orvel::player
#else
#include <dlfcn.h>
#include <unistd.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/counting_allocator.h"

namespace orvel::player {
bool countsAllocations() { return true; }
long allocationCount() { return engine::counting::allocationCount(); }
long scriptAllocationCount() { return engine::counting::scriptAllocationCount(); }

namespace {

// A fixed table, so that recording a stack never allocates itself.
constexpr int kDepth = 24;
constexpr int kSkip = 2;  // the observer and the allocator
constexpr size_t kSlots = 1 << 13;

struct Stack {
  std::uint64_t hash = 0;
  int depth = 0;
  long count = 0;
  void* frames[kDepth] = {};
};

Stack g_stacks[kSlots];
std::mutex g_stacksMutex;
long g_dropped = 0;
std::atomic<bool> g_recording{false};
thread_local bool t_inObserver = false;

void observe(bool inScript) {
  if (inScript || t_inObserver || !g_recording.load(std::memory_order_relaxed)) return;
  t_inObserver = true;
  void* buffer[kDepth + kSkip];
  const int n = backtrace(buffer, kDepth + kSkip) - kSkip;
  if (n > 0) {
    std::uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < n; ++i) hash = (hash ^ reinterpret_cast<std::uintptr_t>(buffer[kSkip + i])) * 1099511628211ull;
    std::lock_guard lock(g_stacksMutex);
    size_t slot = hash & (kSlots - 1);
    size_t probes = 0;
    while (g_stacks[slot].count && (g_stacks[slot].hash != hash || g_stacks[slot].depth != n) && probes < kSlots) {
      slot = (slot + 1) & (kSlots - 1);
      ++probes;
    }
    if (probes == kSlots) {
      ++g_dropped;
    } else {
      Stack& s = g_stacks[slot];
      if (!s.count) {
        s.hash = hash;
        s.depth = n;
        std::copy(buffer + kSkip, buffer + kSkip + n, s.frames);
      }
      ++s.count;
    }
  }
  t_inObserver = false;
}

// "function at file:line" for a return address, through addr2line (binutils) when it is there.
std::string symbolize(void* address, std::map<void*, std::string>& cache) {
  if (auto it = cache.find(address); it != cache.end()) return it->second;
  std::string text;
  Dl_info info{};
  // A return address points after its call: look up the call itself.
  void* call = static_cast<char*>(address) - 1;
  if (dladdr(call, &info) && info.dli_fname) {
    char offset[32];
    std::snprintf(offset, sizeof offset, "%#lx",
                  static_cast<unsigned long>(static_cast<char*>(call) - static_cast<char*>(info.dli_fbase)));
    // The program itself may be named by a path relative to where it started, not to the content folder.
    std::string file = info.dli_fname;
    if (file.empty() || file[0] != '/') {
      char self[4096];
      const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
      if (n > 0) file.assign(self, static_cast<size_t>(n));
    }
    std::string command = "addr2line -C -f -i -p -e '" + file + "' " + offset + " 2>/dev/null";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      char line[1024];
      while (std::fgets(line, sizeof line, pipe)) text += line;
      pclose(pipe);
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.empty() || text.rfind("??", 0) == 0) {
      text = std::string(info.dli_sname ? info.dli_sname : "?") + " in " + info.dli_fname + "+" + offset;
    }
  } else {
    char raw[32];
    std::snprintf(raw, sizeof raw, "%p", address);
    text = raw;
  }
  cache.emplace(address, text);
  return text;
}

}  // namespace

void recordStacks(bool on) {
  if (on) {
    void* warm[4];
    backtrace(warm, 4);  // the first call loads the unwinder
    engine::counting::setObserver(&observe);
  }
  g_recording.store(on, std::memory_order_relaxed);
}

void printStacks(std::FILE* out, int top, long frames) {
  std::vector<const Stack*> stacks;
  long total = 0;
  {
    std::lock_guard lock(g_stacksMutex);
    for (const Stack& s : g_stacks) {
      if (s.count) {
        stacks.push_back(&s);
        total += s.count;
      }
    }
  }
  std::sort(stacks.begin(), stacks.end(), [](const Stack* a, const Stack* b) { return a->count > b->count; });
  const double perFrame = frames > 0 ? static_cast<double>(frames) : 1.0;
  std::fprintf(out, "alloc stacks: %ld allocations outside the scripts in %ld frames, %zu call stacks%s\n", total,
               frames, stacks.size(), g_dropped ? " (table full: some dropped)" : "");
  std::map<void*, std::string> cache;
  for (int i = 0; i < top && i < static_cast<int>(stacks.size()); ++i) {
    const Stack& s = *stacks[static_cast<size_t>(i)];
    std::fprintf(out, "#%d: %ld allocations, %.2f a frame\n", i + 1, s.count, static_cast<double>(s.count) / perFrame);
    for (int f = 0; f < s.depth; ++f) std::fprintf(out, "    %s\n", symbolize(s.frames[f], cache).c_str());
  }
  std::fflush(out);
}

}  // namespace orvel::player
#endif
