#pragma once
// Dates for the HTTP helpers: a date-time value like the one the scripts' server code expects
// (ticks of 100 ns since 0001-01-01, with a kind), RFC 822 dates and Unix timestamps.
#include <cstdint>
#include <string>

namespace orvel {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  int64_t Ticks = 0;
  DateTimeKind Kind = DateTimeKind::Unspecified;

  static DateTime MinValue() { return {}; }
  // From calendar parts; throws std::invalid_argument when they are no date.
  static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  int DayOfWeek() const;  // 0 = Sunday

  // The same instant in the device's time zone / in UTC. Unspecified values count as UTC when made
  // local and as local when made UTC.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // "2024-03-01 08:30:05"
  std::string ToString() const;

  friend bool operator==(const DateTime&, const DateTime&) = default;
};

class DUtilDates {
 public:
  // The current time in UTC as "ddd, dd MMM yyyy HH:mm:ss GMT".
  static std::string FormatRfc822Date();
  // An RFC 822 date ("GMT" or a "+hhmm" offset) as local time; other texts through the general
  // date parser. Logs "GMT2Local--->>>..." and gives MinValue when the text is no date.
  static DateTime GMT2Local(const std::string& gmt);
  // Seconds since the Unix epoch, rounded half to even. A local or UTC value gives the true Unix
  // time; a value of unspecified kind is read as a UTC+8 wall-clock time.
  static int64_t DateTimeToUnixTimestamp(const DateTime& dateTime);
};

}  // namespace orvel
