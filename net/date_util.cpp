#include "net/date_util.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <ctime>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/core/log.h"

namespace orvel {

namespace {

constexpr int64_t kTicksPerDay = 86'400 * DateTime::kTicksPerSecond;
constexpr int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01
constexpr int64_t kUnixEpochTicks = kDaysTo1970 * kTicksPerDay;
constexpr int64_t kTicksPerHour = 3'600 * DateTime::kTicksPerSecond;

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool leapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month indexes the table, so callers must have checked that it is 1 to 12.
int daysInMonth(int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // belong to the year before.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, where 153 days span five months. For 1970-01-01 the year is 1969,
  // doy is 306 and doe is 135080; four eras of 146097 days plus that make 719468, so the result is
  // 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month;
  int day;
};

// Inverse of daysFromCivil. Day 0 gives era 4, doe 135080, yoe 369 and doy 306, then mp 10, which
// maps to January 1 and moves the year from 1969 to 1970.
Civil civilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365, so the last day of a leap year does not spill
  // into the next one.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = yoe + era * 400;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {y + (m <= 2), m, d};
}

// Rounds down where plain division rounds toward zero: -15 by 10 gives -2, not -1. Times before
// 1970 need this to land in the right second.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Plain division is enough as long as the ticks are not negative. Tick 0 is day -719162, which is
// 0001-01-01.
Civil civilOf(int64_t ticks) { return civilFromDays(ticks / kTicksPerDay - kDaysTo1970); }

// Checks nothing itself; its callers validate the fields first.
int64_t ticksOf(int64_t year, int month, int day, int hour, int minute, int second) {
  return (daysFromCivil(year, month, day) + kDaysTo1970) * kTicksPerDay +
         (static_cast<int64_t>(hour) * 3600 + minute * 60 + second) * DateTime::kTicksPerSecond;
}

// The C library's time-zone state is shared by every thread (HttpGet's workers convert dates).
// glibc guards it with a lock of its own that ThreadSanitizer cannot see; this one makes the
// order of those calls plain to it and to any other C library.
std::recursive_mutex& zoneMutex() {
  static std::recursive_mutex m;
  return m;
}

// The device's offset from UTC (seconds) at a UTC instant / at a local wall-clock time.
int64_t offsetAtUtc(int64_t unixSeconds) {
  std::lock_guard<std::recursive_mutex> lock(zoneMutex());
  ::tzset();
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  return local.tm_gmtoff;
}

int64_t offsetAtLocal(int64_t localSeconds) {
  std::lock_guard<std::recursive_mutex> lock(zoneMutex());
  ::tzset();
  std::time_t t = static_cast<std::time_t>(localSeconds);
  std::tm wall{};
  if (!gmtime_r(&t, &wall)) return 0;
  wall.tm_isdst = -1;
  std::time_t utc = std::mktime(&wall);
  if (utc == static_cast<std::time_t>(-1)) return offsetAtUtc(localSeconds);
  return localSeconds - static_cast<int64_t>(utc);
}

// Parsed dates outside the range are errors; conversions near its ends stop at the end.
DateTime checkedTicks(int64_t ticks, DateTimeKind kind) {
  if (ticks < 0 || ticks > DateTime::kMaxTicks) throw std::out_of_range("the date is out of the representable range");
  return DateTime{ticks, kind};
}

// West of UTC, converting tick 0 to local time would go negative, so it stays at 0.
DateTime clampedTicks(int64_t ticks, DateTimeKind kind) {
  return DateTime{std::clamp<int64_t>(ticks, 0, DateTime::kMaxTicks), kind};
}

// ---- parsing ----

class Cursor {
 public:
  // Holds only a view, so the text must outlive the cursor. A read that fails leaves the position
  // alone, which lets callers try alternatives in turn.
  explicit Cursor(std::string_view s) : s_(s) {}
  bool done() const { return i_ >= s_.size(); }
  size_t pos() const { return i_; }
  void reset(size_t at) { i_ = at; }
  bool literal(std::string_view text) {
    if (s_.substr(i_, text.size()) != text) return false;
    i_ += text.size();
    return true;
  }
  bool peekDigit() const { return i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_])); }
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  // Exactly `n` digits.
  std::optional<int> digits(size_t n) {
    // Callers ask for at most four digits, so the int cannot overflow.
    if (i_ + n > s_.size()) return std::nullopt;
    int v = 0;
    for (size_t k = 0; k < n; ++k) {
      char c = s_[i_ + k];
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      v = v * 10 + (c - '0');
    }
    i_ += n;
    return v;
  }
  // From `min` to `max` digits.
  std::optional<int> digitsBetween(size_t min, size_t max) {
    // Takes as many digits as max allows and leaves further ones for the next read.
    size_t n = 0;
    while (n < max && i_ + n < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + n]))) ++n;
    if (n < min) return std::nullopt;
    return digits(n);
  }
  // One of three-letter names, without case; its index.
  std::optional<int> name(const char* const* names, int count) {
    // Only three letters are consumed, so the rest of a longer name stays in the text. The index
    // starts at 0, which is why months get 1 added later.
    if (i_ + 3 > s_.size()) return std::nullopt;
    for (int k = 0; k < count; ++k) {
      bool same = true;
      for (size_t j = 0; j < 3; ++j) {
        same = same && std::tolower(static_cast<unsigned char>(s_[i_ + j])) ==
                           std::tolower(static_cast<unsigned char>(names[k][j]));
      }
      if (same) {
        i_ += 3;
        return k;
      }
    }
    return std::nullopt;
  }
  void skipSpaces() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// The defaults make a text without a time mean midnight. A dayOfWeek of -1 means the text named no
// day, so there is nothing to compare.
struct Parsed {
  int64_t year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t fraction = 0;  // ticks
  int dayOfWeek = -1;
  std::optional<int64_t> offsetSeconds;  // set when the text names its zone
};

// Being noreturn, it lets callers dereference their optionals right after the check.
[[noreturn]] void notADate(std::string_view text, const std::string& why) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a valid date: " + why);
}

// Ticks of the parsed wall clock (no zone applied), with every field checked.
int64_t wallTicks(const Parsed& p, std::string_view text) {
  if (p.year < 1 || p.year > 9999) notADate(text, "the year is out of range");
  if (p.month < 1 || p.month > 12) notADate(text, "the month is out of range");
  // Must follow the month check, because daysInMonth indexes its table by month.
  if (p.day < 1 || p.day > daysInMonth(p.year, p.month)) notADate(text, "the day is out of range");
  // Only upper bounds are tested, since the cursor reads digits without a sign. A leap second
  // written as 60 is rejected.
  if (p.hour > 23 || p.minute > 59 || p.second > 59) notADate(text, "the time is out of range");
  const int64_t ticks = ticksOf(p.year, p.month, p.day, p.hour, p.minute, p.second) + p.fraction;
  if (p.dayOfWeek >= 0) {
    // The remainder lies between -6 and 6; adding 11, which is 4 for Thursday plus 7, keeps it
    // positive. Day 0 gives 4 and day -1 gives 3, Wednesday.
    const int dow = static_cast<int>((daysFromCivil(p.year, p.month, p.day) % 7 + 11) % 7);  // 1970-01-01: Thursday
    if (dow != p.dayOfWeek) notADate(text, "the day of the week does not match the date");
  }
  return ticks;
}

// "+hh:mm", "+hhmm" (and "-"): seconds east of UTC.
std::optional<int64_t> offset(Cursor& c) {
  char sign = c.peek();
  if (sign != '+' && sign != '-') return std::nullopt;
  size_t at = c.pos();
  c.literal(std::string_view(&sign, 1));
  auto h = c.digits(2);
  // The colon is optional, so the result is ignored.
  c.literal(":");
  auto m = c.digits(2);
  if (!h || !m || *m > 59 || *h > 14) {
    // Some characters may already be consumed, so the cursor goes back to the sign.
    c.reset(at);
    return std::nullopt;
  }
  // "+0530" gives 5 * 3600 + 30 * 60 = 19800, and "-0530" gives -19800.
  const int64_t seconds = (*h * 3600 + *m * 60);
  return sign == '-' ? -seconds : seconds;
}

// "ddd, dd MMM yyyy HH:mm:ss " followed by "GMT" or by an offset, exactly.
int64_t parseRfc822Exact(std::string_view text, bool withOffset) {
  Cursor c(text);
  Parsed p;
  auto dow = c.name(kDayNames, 7);
  if (!dow || !c.literal(", ")) notADate(text, "expected a day name, a comma and a space");
  p.dayOfWeek = *dow;
  auto day = c.digits(2);
  if (!day || !c.literal(" ")) notADate(text, "expected a two-digit day");
  auto month = c.name(kMonthNames, 12);
  if (!month || !c.literal(" ")) notADate(text, "expected a month name");
  auto year = c.digits(4);
  if (!year || !c.literal(" ")) notADate(text, "expected a four-digit year");
  auto hour = c.digits(2);
  bool colon1 = c.literal(":");
  auto minute = c.digits(2);
  bool colon2 = c.literal(":");
  auto second = c.digits(2);
  // The parts are read first and judged together here; one that failed leaves its optional empty
  // or its flag false.
  if (!hour || !colon1 || !minute || !colon2 || !second || !c.literal(" ")) notADate(text, "expected HH:mm:ss");
  p.day = *day;
  p.month = *month + 1;
  p.year = *year;
  p.hour = *hour;
  p.minute = *minute;
  p.second = *second;
  int64_t zone = 0;
  if (withOffset) {
    auto o = offset(c);
    if (!o) notADate(text, "expected an offset such as +0800");
    zone = *o;
  } else if (!c.literal("GMT")) {
    notADate(text, "expected GMT");
  }
  if (!c.done()) notADate(text, "unexpected text after the date");
  // The offset is subtracted to reach UTC: "Tue, 02 Jan 2024 08:00:00 +0800" becomes midnight UTC
  // of that day.
  return wallTicks(p, text) - zone * DateTime::kTicksPerSecond;
}

// A zone after a date: "Z", "GMT", "UTC", "UT", "+hh:mm", "+hhmm", "GMT+hhmm".
std::optional<int64_t> zone(Cursor& c) {
  if (c.literal("Z") || c.literal("z")) return 0;
  // "UTC" has to be tried before "UT", which would match its first two letters and leave the "C"
  // behind. A bare name means offset 0, while "GMT+0800" gives 28800.
  if (c.literal("GMT") || c.literal("UTC") || c.literal("UT")) {
    if (auto o = offset(c)) return *o;
    return 0;
  }
  return offset(c);
}

void time(Cursor& c, Parsed& p, std::string_view text) {
  auto hour = c.digitsBetween(1, 2);
  if (!hour || !c.literal(":")) notADate(text, "expected a time");
  auto minute = c.digits(2);
  if (!minute) notADate(text, "expected minutes");
  p.hour = *hour;
  p.minute = *minute;
  if (c.literal(":")) {
    auto second = c.digits(2);
    if (!second) notADate(text, "expected seconds");
    p.second = *second;
    if (c.literal(".") || c.literal(",")) {
      int64_t scale = DateTime::kTicksPerSecond;
      int n = 0;
      // Each digit is worth a tenth of the one before, so ".5" adds five tenths of a second in
      // ticks. Digits after the seventh are read but dropped, which truncates and does not round.
      while (c.peekDigit()) {
        auto d = c.digits(1);
        if (n < 7) {
          scale /= 10;
          p.fraction += *d * scale;
        }
        ++n;
      }
      if (n == 0) notADate(text, "expected a fraction of a second");
    }
  }
}

// The general form: "yyyy-MM-dd[ HH:mm[:ss[.fff]]][zone]" (also with '/' or 'T'), or
// "[ddd, ]d MMM yyyy[ HH:mm[:ss]][ zone]".
Parsed parseGeneral(std::string_view text) {
  Cursor c(text);
  Parsed p;
  c.skipSpaces();
  // A leading digit may start a year or a day of the month, so the year-first form is tried before
  // the day-first one.
  if (c.peekDigit()) {
    size_t at = c.pos();
    auto year = c.digits(4);
    if (year && (c.peek() == '-' || c.peek() == '/')) {
      // The same separator must appear twice: "2024-01/02" is rejected.
      const char sep = c.peek();
      c.literal(std::string_view(&sep, 1));
      auto month = c.digitsBetween(1, 2);
      if (!month || !c.literal(std::string_view(&sep, 1))) notADate(text, "expected a month");
      auto day = c.digitsBetween(1, 2);
      if (!day) notADate(text, "expected a day");
      p.year = *year;
      p.month = *month;
      p.day = *day;
      if (c.literal("T") || c.literal(" ")) {
        c.skipSpaces();
        if (!c.done()) time(c, p, text);
      }
      c.skipSpaces();
      if (!c.done()) {
        p.offsetSeconds = zone(c);
        if (!p.offsetSeconds) notADate(text, "unexpected text after the date");
      }
      c.skipSpaces();
      if (!c.done()) notADate(text, "unexpected text after the date");
      return p;
    }
    // Not year-first after all: the digits are read again as a day.
    c.reset(at);
  } else {
    auto dow = c.name(kDayNames, 7);
    if (!dow) notADate(text, "not a date the general parser knows");
    p.dayOfWeek = *dow;
    c.literal(",");
    c.skipSpaces();
  }
  // The spaces between the parts are optional, and the three results are checked together below.
  auto day = c.digitsBetween(1, 2);
  c.skipSpaces();
  auto month = c.name(kMonthNames, 12);
  c.skipSpaces();
  auto year = c.digits(4);
  if (!day || !month || !year) notADate(text, "not a date the general parser knows");
  p.day = *day;
  p.month = *month + 1;
  p.year = *year;
  c.skipSpaces();
  // Without a digit here there is no time, and what follows can only be a zone.
  if (c.peekDigit()) time(c, p, text);
  c.skipSpaces();
  if (!c.done()) {
    p.offsetSeconds = zone(c);
    if (!p.offsetSeconds) notADate(text, "unexpected text after the date");
  }
  c.skipSpaces();
  if (!c.done()) notADate(text, "unexpected text after the date");
  return p;
}

std::string removeAll(std::string text, std::string_view what) {
  // The search resumes at the place of the removal, so a match formed by the joined text is
  // removed too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// ---- DateTime ----

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
  // The tests run left to right, so daysInMonth is reached only with a valid month.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    throw std::invalid_argument("not a date: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                                std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                std::to_string(second) + "." + std::to_string(millisecond));
  }
  return DateTime{ticksOf(year, month, day, hour, minute, second) + millisecond * (kTicksPerSecond / 1000), kind};
}

int DateTime::Year() const { return static_cast<int>(civilOf(Ticks).year); }
int DateTime::Month() const { return civilOf(Ticks).month; }
int DateTime::Day() const { return civilOf(Ticks).day; }
// Each time part is the remainder of the next larger unit divided by its own.
int DateTime::Hour() const { return static_cast<int>(Ticks % kTicksPerDay / kTicksPerHour); }
int DateTime::Minute() const { return static_cast<int>(Ticks % kTicksPerHour / (60 * kTicksPerSecond)); }
int DateTime::Second() const { return static_cast<int>(Ticks % (60 * kTicksPerSecond) / kTicksPerSecond); }
int DateTime::Millisecond() const { return static_cast<int>(Ticks % kTicksPerSecond / (kTicksPerSecond / 1000)); }
int DateTime::DayOfWeek() const { return static_cast<int>((Ticks / kTicksPerDay + 1) % 7); }  // 0001-01-01: Monday

// An Unspecified time is treated as UTC here, whereas ToUniversalTime treats it as local.
DateTime DateTime::ToLocalTime() const {
  if (Kind == DateTimeKind::Local) return *this;
  const int64_t offset = offsetAtUtc(floorDiv(Ticks - kUnixEpochTicks, kTicksPerSecond));
  return clampedTicks(Ticks + offset * kTicksPerSecond, DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (Kind == DateTimeKind::Utc) return *this;
  // The ticks are a wall clock in this case, so the offset must be looked up by local time.
  const int64_t offset = offsetAtLocal(floorDiv(Ticks - kUnixEpochTicks, kTicksPerSecond));
  return clampedTicks(Ticks - offset * kTicksPerSecond, DateTimeKind::Utc);
}

// Drops fractions of a second and does not show the kind.
std::string DateTime::ToString() const {
  const Civil c = civilOf(Ticks);
  std::string year = std::to_string(c.year);
  while (year.size() < 4) year = "0" + year;
  return year + "-" + two(c.month) + "-" + two(c.day) + " " + two(Hour()) + ":" + two(Minute()) + ":" + two(Second());
}

// ---- DUtilDates ----

std::string DUtilDates::FormatRfc822Date() {
  const auto now = std::chrono::system_clock::now();
  // Whole seconds are enough, as the format has no fraction.
  const int64_t unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  DateTime utc{kUnixEpochTicks + unixSeconds * DateTime::kTicksPerSecond, DateTimeKind::Utc};
  const Civil c = civilOf(utc.Ticks);
  // Uses the fixed English name tables, so the device's language has no influence.
  return std::string(kDayNames[utc.DayOfWeek()]) + ", " + two(c.day) + " " + kMonthNames[c.month - 1] + " " +
         std::to_string(c.year) + " " + two(utc.Hour()) + ":" + two(utc.Minute()) + ":" + two(utc.Second()) + " GMT";
}

DateTime DUtilDates::GMT2Local(const std::string& gmt) {
  try {
    enum class Pattern { None, Offset, Gmt };
    Pattern pattern = Pattern::None;
    std::string text = gmt;
    // Turns "08:00:00 GMT+0800" into "08:00:00 +0800", the form the strict parser expects. The
    // removal comes before the next test because a remaining GMT would select the other pattern.
    if (text.find("+0") != std::string::npos) {
      text = removeAll(text, "GMT");
      pattern = Pattern::Offset;
    }
    if (upper(text).find("GMT") != std::string::npos) pattern = Pattern::Gmt;
    if (pattern != Pattern::None) {
      const int64_t utc = parseRfc822Exact(text, pattern == Pattern::Offset);
      return checkedTicks(utc, DateTimeKind::Utc).ToLocalTime();
    }
    if (text.empty()) throw std::invalid_argument("the text is empty, not a date");
    Parsed p = parseGeneral(text);
    const int64_t wall = wallTicks(p, text);
    // Without a zone the wall clock is returned as written, with no conversion to local time.
    if (!p.offsetSeconds) return checkedTicks(wall, DateTimeKind::Unspecified);
    return checkedTicks(wall - *p.offsetSeconds * DateTime::kTicksPerSecond, DateTimeKind::Utc).ToLocalTime();
  } catch (const std::exception& e) {
    // A failure is logged and does not reach the caller, who sees MinValue instead of a date.
    engine::Log::error(std::string("GMT2Local--->>>") + e.what());
    return DateTime::MinValue();
  }
}

int64_t DUtilDates::DateTimeToUnixTimestamp(const DateTime& dateTime) {
  int64_t diff = 0;
  switch (dateTime.Kind) {
    case DateTimeKind::Utc:
      diff = dateTime.Ticks - kUnixEpochTicks;
      break;
    case DateTimeKind::Local:
      diff = dateTime.ToUniversalTime().Ticks - kUnixEpochTicks;
      break;
    case DateTimeKind::Unspecified:
      // A time of unknown kind is read as a UTC+8 wall clock, whatever the device's zone:
      // 1970-01-01 08:00 gives 0.
      diff = dateTime.Ticks - (kUnixEpochTicks + 8 * kTicksPerHour);
      break;
  }
  int64_t q = floorDiv(diff, DateTime::kTicksPerSecond);
  const int64_t r = diff - q * DateTime::kTicksPerSecond;
  const int64_t half = DateTime::kTicksPerSecond / 2;
  // Rounds to the nearest second, with exact halves going to the even one: 2.5 becomes 2, 3.5
  // becomes 4. Because q was floored, r is never negative and this also holds before 1970, where
  // -0.5 becomes 0.
  if (r > half || (r == half && (q % 2 != 0))) ++q;
  return q;
}

}  // namespace orvel
