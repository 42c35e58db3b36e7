// File dates and times as DOS keeps them: local time, two-second steps,
// 1980 to 2107.
#include <ctime>

#include "platform/dos_files.h"

namespace orvik {

namespace {

// The two functions convert between host seconds and calendar fields through the C library's local
// time zone. Odd seconds are rounded down in both directions, so a round trip can lose one.
constexpr int kFirstYear = 1980;
constexpr int kLastYear = 2107;

}  // namespace

DosFileTime DosTimeFromHost(int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm local;
  DosFileTime result;
  if (localtime_r(&t, &local) == nullptr) return result;
  int year = local.tm_year + 1900;
  // An earlier year gives the same default-constructed result as a failed conversion, while a late
  // one is clamped.
  if (year < kFirstYear) return result;
  if (year > kLastYear) {
    result.year = kLastYear;
    result.month = 12;
    result.day = 31;
    result.hour = 23;
    result.minute = 59;
    result.second = 58;
    return result;
  }
  result.year = year;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  // 37 becomes 36, and both 59 and 60 become 58.
  result.second = local.tm_sec > 58 ? 58 : local.tm_sec / 2 * 2;  // tm_sec 60: a leap second
  return result;
}

int64_t HostTimeFromDos(const DosFileTime& time) {
  struct tm local = {};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second / 2 * 2;
  // With -1, mktime decides whether daylight saving applies on that date; zero would shift summer
  // times.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local));
}

}  // namespace orvik
