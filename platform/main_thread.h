#pragma once
// Script handlers run on the main thread only (the script VM is single-threaded). Handlers that an
// SDK may raise on any thread go through here: run at once on the main thread, else queued and
// run by this component's next per-frame update.
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/singletons.h"

namespace orvel {

class PlatformMainThread : public MonoSingleton<PlatformMainThread> {
 public:
  // Runs `fn` now on the main thread; from another thread it is queued for the next frame.
  static void Run(std::function<void()> fn);
  static bool OnMainThread();
  static size_t Pending();

  std::string typeName() const override { return "PlatformMainThread"; }
  void OnAwake() override;
  void update() override;

 private:
  static std::mutex& queueLock();
  static inline std::deque<std::function<void()>> queue_;
  static inline std::thread::id mainThread_;
};

}  // namespace orvel
