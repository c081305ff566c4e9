/*
 * Sends each line to stderr and then to the listeners, on the thread that wrote it. One recursive
 * mutex guards the listener list and the stderr settings. It stays locked while listeners run, so
 * lines from two threads do not mix, yet a listener may itself log or change the list. LogCapture
 * is such a listener, registered for exactly as long as it lives.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {

const char* toString(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "exception";
  }
  return "?";
}

namespace {

struct LogState {
  std::recursive_mutex mutex;  // background threads may log too
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool stderrEnabled = true;
  LogLevel stderrMinimum = LogLevel::Info;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

namespace Log {

void write(LogLevel level, std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Relies on the enum rising with severity. The minimum filters stderr only; listeners receive
  // every level.
  if (s.stderrEnabled && level >= s.stderrMinimum) {
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", toString(level), static_cast<int>(text.size()), text.data());
  }
  // Copy so a listener may add or remove listeners while it runs.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) {
    if (fn) fn(level, text);
  }
}

int addListener(Listener listener) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  // Ids count up and are not handed out again, so removing an old id cannot hit a newer listener.
  int id = s.nextId++;
  s.listeners.emplace_back(id, std::move(listener));
  return id;
}

void removeListener(int id) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

void setStderrLevel(LogLevel minimum) {
  std::lock_guard lock(state().mutex);
  state().stderrMinimum = minimum;
}

void setStderrEnabled(bool enabled) {
  std::lock_guard lock(state().mutex);
  state().stderrEnabled = enabled;
}

}  // namespace Log

LogCapture::LogCapture() {
  // The callback holds `this`, so the capture must stay at one address; its copy operations are
  // deleted.
  id_ = Log::addListener([this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
  });
}

LogCapture::~LogCapture() { Log::removeListener(id_); }

int LogCapture::count(LogLevel level) const {
  int n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

bool LogCapture::contains(std::string_view fragment) const {
  for (const auto& line : lines_) {
    if (line.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace engine
