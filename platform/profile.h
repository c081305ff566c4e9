#pragma once
// A debug overlay: frame rate, memory and time scale refreshed every second, and the error and
// exception messages of the log, emptied after 20 s without a new one.
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"

namespace orvel {

class Profile : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> _systemInfo;
  engine::Ref<engine::Text> _debugOutput;

  // Seconds since the last error, for the 20 s clearing.
  float clearTimer() const { return clearTimer_; }

  std::string typeName() const override { return "Profile"; }
  void awake() override;
  void update() override;
  void onDestroy() override;

  // Memory of the process's allocator, in bytes: allocated, reserved, reserved but unused.
  struct Memory {
    double allocated = 0, reserved = 0, unused = 0;
  };
  static Memory memory();

 private:
  void onLog(engine::LogLevel level, std::string_view text);
  void append(const std::string& text);

  int listener_ = -1;
  double nextRefresh_ = 0;
  int frames_ = 0;
  float clearTimer_ = 0;
  std::thread::id mainThread_;
  std::mutex pendingMutex_;
  std::string pending_;  // messages logged on other threads, shown at the next frame
  bool pendingReset_ = false;
};

}  // namespace orvel
