// The RFC 822 date parser behind HttpGet's server clock, and the Unix timestamp of what it gives.
#include <string>

#include "fuzz/fuzz_support.h"
#include "net/date_util.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  orvel::fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(orvel::fuzz::text(data, size));
  const orvel::DateTime local = orvel::DUtilDates::GMT2Local(text);
  if (local.Ticks < 0 || local.Ticks > orvel::DateTime::kMaxTicks) __builtin_trap();
  (void)orvel::DUtilDates::DateTimeToUnixTimestamp(local);
  (void)local.ToString();
  (void)local.ToUniversalTime();
  return 0;
}
