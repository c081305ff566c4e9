/*
 * Implements the out-of-line parts of frame routines: containing exceptions, owning the coroutine
 * frame, and turning relative waits into absolute deadlines.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception in flight so its type can be caught; after logging, the routine ends
    // at its final suspend point.
    throw;
  } catch (const std::exception& e) {
    Log::exception(std::string("Exception in frame routine: ") + e.what());
  } catch (...) {
    Log::exception("Exception in frame routine");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    // Emptying the source leaves one owner, so the frame is destroyed once.
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace detail {
double waitDeadline(WaitKind kind, double seconds) {
  const Clock& clock = World::current().clock();
  return kind == WaitKind::RealSeconds ? clock.realtimeSinceStartup + seconds : clock.time + seconds;
}
}  // namespace detail

bool WaitForRoutine::await_ready() const noexcept { return !World::current().routineRunning(routine); }

}  // namespace engine
