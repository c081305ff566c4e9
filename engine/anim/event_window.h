#pragma once
// Which timed events a play head passes. Shared by clips, legacy states and skeleton tracks so
// that every player has the same rules at steps and loop boundaries.
#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::anim_detail {

// `events` sorted by `.time`. An event at time t fires when t lies in (from, to], or at `from`
// itself when `includeFrom`. When looping with a positive `length`, the events repeat every
// length (an event placed past the end fires at the end); otherwise each fires once.
template <class E, class Fire>
void eventsInWindow(const std::vector<E>& events, double length, bool loop, double from, double to,
                    bool includeFrom, Fire&& fire) {
  // Non-finite times (a speed or step of infinity) pass no events.
  if (events.empty() || !(to >= from) || !std::isfinite(from) || !std::isfinite(to)) return;
  auto inWindow = [&](double t) { return (t > from || (includeFrom && t == from)) && t <= to; };
  if (!loop || length <= 0) {
    for (const E& e : events) {
      if (inWindow(e.time)) fire(e);
    }
    return;
  }
  // A runaway step is capped so that a tiny loop cannot stall the frame.
  constexpr double kMaxCycles = 1000;
  double first = std::floor(from / length);
  const double last = std::floor(to / length);
  if (last - first > kMaxCycles) first = last - kMaxCycles;
  // Counted, so that cycles too large for a double to step by one still end.
  const int cycles = static_cast<int>(last - first);
  for (int n = 0; n <= cycles; ++n) {
    const double cycle = first + n;
    for (const E& e : events) {
      const double t = cycle * length + std::min(static_cast<double>(e.time), length);
      if (inWindow(t)) fire(e);
    }
  }
}

}  // namespace engine::anim_detail
