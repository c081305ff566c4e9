#pragma once
// Frame routines: C++20 coroutines that wait on frames, time, conditions or other routines.
//
//   engine::Routine blink(Light* light) {
//     while (true) { light->toggle(); co_await engine::WaitForSeconds{0.5f}; }
//   }
//   auto handle = component->StartRoutine(blink(light));
#include <coroutine>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Component;

enum class WaitKind : uint8_t { None, NextFrame, GameSeconds, RealSeconds, Until, EndOfFrame, Routine };

struct WaitState {
  WaitKind kind = WaitKind::None;
  double until = 0;               // game or real time to resume at
  std::function<bool()> condition;
  uint64_t routine = 0;           // routine waited for
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // Gives up ownership of the coroutine frame (the scheduler takes it).
  Handle release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

 private:
  Handle handle_;
};

// A started routine, by which it is stopped or waited for. Zero is no routine.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
template <WaitKind K>
struct SimpleWait {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = WaitState{K, 0, {}, 0}; }
  void await_resume() const noexcept {}
};
// Resolves a relative wait against the world's clock at the moment of suspension.
double waitDeadline(WaitKind kind, double seconds);
}  // namespace detail

// Resumes in the next frame's routine pass.
struct NextFrame : detail::SimpleWait<WaitKind::NextFrame> {};
// Resumes after the frame has rendered.
struct WaitForEndOfFrame : detail::SimpleWait<WaitKind::EndOfFrame> {};

// Game time (scaled).
struct WaitForSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitState{WaitKind::GameSeconds, detail::waitDeadline(WaitKind::GameSeconds, seconds), {}, 0};
  }
  void await_resume() const noexcept {}
};

// Real time since start-up (not scaled).
struct WaitForSecondsRealtime {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    h.promise().wait = WaitState{WaitKind::RealSeconds, detail::waitDeadline(WaitKind::RealSeconds, seconds), {}, 0};
  }
  void await_resume() const noexcept {}
};

// Checked in every routine pass; resumes in the first pass where the condition holds.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition && condition(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = WaitState{WaitKind::Until, 0, std::move(condition), 0}; }
  void await_resume() const noexcept {}
};

// Waits for another routine to finish (or be stopped).
struct WaitForRoutine {
  RoutineHandle routine;
  bool await_ready() const noexcept;
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitState{WaitKind::Routine, 0, {}, routine.id};
  }
  void await_resume() const noexcept {}
};

inline WaitForRoutine operator co_await(RoutineHandle handle) { return WaitForRoutine{handle}; }

}  // namespace engine
