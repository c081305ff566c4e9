#include "platform/profile.h"

#include <malloc.h>

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace orvel {

Profile::Memory Profile::memory() {
  const struct mallinfo2 info = mallinfo2();
  Memory m;
  m.allocated = static_cast<double>(info.uordblks + info.hblkhd);
  m.reserved = static_cast<double>(info.arena + info.hblkhd);
  m.unused = static_cast<double>(info.fordblks);
  return m;
}

void Profile::awake() {
  engine::World::current().DontDestroyOnLoad(sceneObject());
  nextRefresh_ = engine::Time::realtimeSinceStartup();
  mainThread_ = std::this_thread::get_id();
  listener_ = engine::Log::addListener([this](engine::LogLevel level, std::string_view text) { onLog(level, text); });
}

void Profile::onDestroy() {
  if (listener_ >= 0) engine::Log::removeListener(listener_);
  listener_ = -1;
}

void Profile::append(const std::string& text) {
  if (engine::Text* out = _debugOutput.get()) out->setText(out->text() + text);
}

void Profile::onLog(engine::LogLevel level, std::string_view text) {
  if (level != engine::LogLevel::Error && level != engine::LogLevel::Exception) return;
  const std::string line = std::string(text) + "\n";
  if (std::this_thread::get_id() == mainThread_) {
    append(line);
    clearTimer_ = 0;
    return;
  }
  // Text belongs to the main thread: keep the message for the next frame.
  std::lock_guard lock(pendingMutex_);
  pending_ += line;
  pendingReset_ = true;
}

void Profile::update() {
  {
    std::lock_guard lock(pendingMutex_);
    if (pendingReset_) {
      append(pending_);
      pending_.clear();
      pendingReset_ = false;
      clearTimer_ = 0;
    }
  }
  ++frames_;
  const double now = engine::Time::realtimeSinceStartup();
  if (now > nextRefresh_) {
    nextRefresh_ = now + 1.0;
    const Memory m = memory();
    constexpr double kMiB = 1048576.0;
    char text[256];
    std::snprintf(text, sizeof text, "FPS %.2f\nAllocated %.2f MB\nReserved %.2f MB\nUnused %.2f MB\nSpeed %.2f X",
                  static_cast<double>(frames_), m.allocated / kMiB, m.reserved / kMiB, m.unused / kMiB,
                  std::floor(static_cast<double>(engine::Time::timeScale())));
    if (engine::Text* info = _systemInfo.get()) info->setText(text);
    frames_ = 0;
  }
  clearTimer_ += engine::Time::deltaTime();
  if (clearTimer_ > 20.0f) {
    clearTimer_ = 0;
    if (engine::Text* out = _debugOutput.get()) out->setText("");
  }
}

}  // namespace orvel
