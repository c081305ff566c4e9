/*
 * Collects timed events in memory and writes them out together as trace-event JSON. Starting a
 * trace drops earlier events and turns recording on. The recording calls append to one shared
 * State and do nothing while it is off. Stopping turns recording off first, then formats the
 * events in the order they were added and empties the list.
 */
#include "engine/core/trace.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "engine/core/log.h"

namespace engine::Trace {

namespace {

// One record serves three phases: 'X' for spans, 'i' for points and 'C' for counters, where
// `duration` carries the sampled value instead of a time.
struct Event {
  char phase;
  std::string name;
  std::string category;
  double at;
  double duration;
};

struct State {
  bool on = false;
  std::filesystem::path file;
  std::vector<Event> events;
};

State& state() {
  static State s;
  return s;
}

std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += c;
        }
    }
  }
  return out;
}

}  // namespace

bool enabled() { return state().on; }

void start(const std::filesystem::path& file) {
  state().on = true;
  state().file = file;
  state().events.clear();
}

bool stop() {
  State& s = state();
  // Stopping a trace that is not running counts as success and touches no file.
  if (!s.on) return true;
  s.on = false;
  std::ofstream out(s.file, std::ios::binary | std::ios::trunc);
  if (!out) {
    Log::error("cannot write the trace file " + s.file.string());
    return false;
  }
  out << "{\"traceEvents\":[\n";
  for (size_t i = 0; i < s.events.size(); ++i) {
    const Event& e = s.events[i];
    char ts[64];
    // Seconds become microseconds, the unit of `ts` and `dur`: 1.5 is written as 1500000.000.
    std::snprintf(ts, sizeof ts, "%.3f", e.at * 1e6);
    out << "{\"name\":\"" << escape(e.name) << "\",\"cat\":\"" << escape(e.category) << "\",\"ph\":\"" << e.phase
        << "\",\"ts\":" << ts << ",\"pid\":1,\"tid\":1";
    if (e.phase == 'X') {
      char dur[64];
      std::snprintf(dur, sizeof dur, "%.3f", e.duration * 1e6);
      out << ",\"dur\":" << dur;
    } else if (e.phase == 'i') {
      out << ",\"s\":\"t\"";
    } else if (e.phase == 'C') {
      char value[64];
      std::snprintf(value, sizeof value, "%.6g", e.duration);
      out << ",\"args\":{\"value\":" << value << "}";
    }
    // JSON allows no trailing comma, so the last event gets a bare newline.
    out << "}" << (i + 1 < s.events.size() ? ",\n" : "\n");
  }
  out << "],\"displayTimeUnit\":\"ms\"}\n";
  s.events.clear();
  return static_cast<bool>(out);
}

void complete(std::string_view name, std::string_view category, double startSeconds, double durationSeconds) {
  if (!state().on) return;
  state().events.push_back({'X', std::string(name), std::string(category), startSeconds, durationSeconds});
}

void instant(std::string_view name, std::string_view category, double atSeconds) {
  if (!state().on) return;
  state().events.push_back({'i', std::string(name), std::string(category), atSeconds, 0});
}

void counter(std::string_view name, double atSeconds, double value) {
  if (!state().on) return;
  state().events.push_back({'C', std::string(name), "counter", atSeconds, value});
}

}  // namespace engine::Trace
