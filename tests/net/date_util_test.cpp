// RFC 822 dates, their parsing into local time, and Unix timestamps with half-to-even rounding.
#include <ctime>
#include <regex>

#include "net/date_util.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

// Checks the conversions between RFC 822 text, local DateTime values and Unix seconds. The tests
// switch the time zone through a scoped TimeZone object, so a mix-up of local time and GMT shows
// as an error of hours. Expected values are fixed instants, except in the first test, which takes
// the current time through formatting, parsing and conversion and compares it with the system
// clock.
class DUtilDateTest : public NetTest {};

constexpr int64_t kSecond = DateTime::kTicksPerSecond;

TEST_F(DUtilDateTest, FormatRfc822DateIsTheCurrentTimeInGmt) {
  const std::string text = DUtilDates::FormatRfc822Date();
  EXPECT_TRUE(std::regex_match(text, std::regex(R"((Sun|Mon|Tue|Wed|Thu|Fri|Sat), \d\d )"
                                                R"((Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d{4} )"
                                                R"(\d\d:\d\d:\d\d GMT)")))
      << text;
  TimeZone zone("EST5EDT");
  // Two seconds of tolerance cover the time between formatting and reading the clock, and the
  // fraction lost in the text.
  const int64_t parsed = DUtilDates::DateTimeToUnixTimestamp(DUtilDates::GMT2Local(text));
  EXPECT_NEAR(static_cast<double>(parsed), static_cast<double>(std::time(nullptr)), 2.0) << text;
}

TEST_F(DUtilDateTest, Gmt2LocalReadsRfc822DatesIntoLocalTime) {
  // In a POSIX zone string the sign is reversed: CST-8 is eight hours ahead of UTC, so 08:12:31
  // GMT becomes 16:12:31. The texts in the list all name that same instant.
  TimeZone zone("CST-8");
  const DateTime expected = DateTime::FromParts(1994, 11, 15, 16, 12, 31, 0, DateTimeKind::Local);
  for (const char* text : {
           "Tue, 15 Nov 1994 08:12:31 GMT", "Tue, 15 Nov 1994 16:12:31 +0800",
           "Tue, 15 Nov 1994 16:12:31 GMT+0800",  // "GMT" goes, the offset counts
           "Tue, 15 Nov 1994 10:12:31 +02:00",
           "TUE, 15 NOV 1994 08:12:31 GMT",    // names without case
           "1994-11-15T08:12:31Z",             // the general form with a zone
           "Tue, 15 Nov 1994 03:12:31 -0500",  // no "+0": the general form
       }) {
    EXPECT_EQ(DUtilDates::GMT2Local(text), expected) << text;
  }
  const DateTime plain = DUtilDates::GMT2Local("1994-11-15 16:12:31");
  EXPECT_EQ(plain, DateTime::FromParts(1994, 11, 15, 16, 12, 31)) << "no zone: a wall-clock time of no kind";
}

TEST_F(DUtilDateTest, Gmt2LocalOnTextThatIsNoDateGivesMinValueAndOneLine) {
  for (const char* text : {
           "not a date",
           "",
           "Wed, 15 Nov 1994 08:12:31 GMT",  // the 15th was a Tuesday
           "Tue, 31 Nov 1994 08:12:31 GMT",  // no such day
           "Tue, 15 Nov 1994 08:12:31 GMT x",
           "Tue, 15 Nov 1994 25:12:31 +0800",
       }) {
    EXPECT_EQ(DUtilDates::GMT2Local(text), DateTime::MinValue()) << text;
    // The log is cleared after each text, so the count of 1 belongs to that text alone.
    EXPECT_EQ(take("GMT2Local--->>>"), 1) << text;
    log_.clear();
  }
}

TEST_F(DUtilDateTest, UnixTimestampsRoundHalfToEven) {
  // A value of no kind is a UTC+8 wall-clock time.
  const int64_t epoch8 = DateTime::FromParts(1970, 1, 1, 8, 0, 0).Ticks;
  struct Case {
    int64_t offsetTicks;
    int64_t seconds;
  };
  const Case cases[] = {
      {0, 0},
      {kSecond / 2, 0},          // 0.5 -> 0
      {kSecond * 3 / 2, 2},      // 1.5 -> 2
      {kSecond * 5 / 2, 2},      // 2.5 -> 2
      {kSecond * 5 / 2 + 1, 3},  // just above a half
      {-kSecond / 2, 0},         // -0.5 -> 0
      {-kSecond * 3 / 2, -2},    // -1.5 -> -2
      {1'704'067'200 * kSecond, 1'704'067'200},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DUtilDates::DateTimeToUnixTimestamp(DateTime{epoch8 + c.offsetTicks}), c.seconds) << c.offsetTicks;
  }
  // The start of year 1 is -62,135,596,800 in UTC; reading it as a UTC+8 time takes off another
  // 28,800 seconds.
  EXPECT_EQ(DUtilDates::DateTimeToUnixTimestamp(DateTime::MinValue()), -62'135'625'600);
}

TEST_F(DUtilDateTest, LocalAndUtcValuesGiveTheTrueUnixTimeInAnyZone) {
  const DateTime utc = DateTime::FromParts(1994, 11, 15, 8, 12, 31, 0, DateTimeKind::Utc);
  EXPECT_EQ(DUtilDates::DateTimeToUnixTimestamp(utc), 784'887'151);
  for (const char* tz : {"CST-8", "EST5EDT", "UTC0", "NZST-12NZDT"}) {
    TimeZone zone(tz);
    // The wall-clock time differs from zone to zone, but the Local kind lets the conversion back
    // arrive at the same second each time.
    const DateTime local = DUtilDates::GMT2Local("Tue, 15 Nov 1994 08:12:31 GMT");
    EXPECT_EQ(local.Kind, DateTimeKind::Local);
    EXPECT_EQ(DUtilDates::DateTimeToUnixTimestamp(local), 784'887'151) << tz;
    EXPECT_EQ(local.ToUniversalTime(), utc) << tz;
  }
}

}  // namespace
}  // namespace orvel::net_test
