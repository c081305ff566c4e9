#pragma once
// Trace events (the JSON format trace viewers open): frames, and whatever services mark.
// Off until started; then events are kept in memory and written when the trace stops.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::Trace {

bool enabled();
// Starts collecting; `file` is written by stop().
void start(const std::filesystem::path& file);
// Writes the file; false with a logged error when it cannot be written.
bool stop();

// A span with a start and a duration, in seconds of the engine's real-time clock.
void complete(std::string_view name, std::string_view category, double startSeconds, double durationSeconds);
// A point event.
void instant(std::string_view name, std::string_view category, double atSeconds);
// A counter sample ("name" with one value series).
void counter(std::string_view name, double atSeconds, double value);

}  // namespace engine::Trace
