#include "platform/main_thread.h"

#include "engine/core/log.h"

namespace orvel {

std::mutex& PlatformMainThread::queueLock() {
  static std::mutex lock;
  return lock;
}

void PlatformMainThread::OnAwake() {
  std::lock_guard lock(queueLock());
  mainThread_ = std::this_thread::get_id();
}

bool PlatformMainThread::OnMainThread() {
  std::lock_guard lock(queueLock());
  return std::this_thread::get_id() == mainThread_;
}

void PlatformMainThread::Run(std::function<void()> fn) {
  if (!fn) return;
  if (OnMainThread()) {
    fn();
    return;
  }
  std::lock_guard lock(queueLock());
  queue_.push_back(std::move(fn));
}

size_t PlatformMainThread::Pending() {
  std::lock_guard lock(queueLock());
  return queue_.size();
}

void PlatformMainThread::update() {
  std::deque<std::function<void()>> ready;
  {
    std::lock_guard lock(queueLock());
    ready.swap(queue_);
  }
  for (auto& fn : ready) {
    try {
      fn();
    } catch (const std::exception& e) {
      engine::Log::error(std::string("platform handler failed: ") + e.what());
    }
  }
}

}  // namespace orvel
