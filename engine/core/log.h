#pragma once
// The engine log: four levels, a stderr sink and listeners.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

const char* toString(LogLevel level);

namespace Log {

using Listener = std::function<void(LogLevel, std::string_view)>;

void write(LogLevel level, std::string_view text);
inline void info(std::string_view text) { write(LogLevel::Info, text); }
inline void warning(std::string_view text) { write(LogLevel::Warning, text); }
inline void error(std::string_view text) { write(LogLevel::Error, text); }
inline void exception(std::string_view text) { write(LogLevel::Exception, text); }

// Listeners run in the order added; a listener may remove itself while it runs.
int addListener(Listener listener);
void removeListener(int id);

// The stderr sink is on by default; the player's --quiet and tests turn it down.
void setStderrLevel(LogLevel minimum);
void setStderrEnabled(bool enabled);

}  // namespace Log

// Collects log lines while alive; tests use it to assert on messages.
class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  int count(LogLevel level) const;
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<Line> lines_;
};

}  // namespace engine
