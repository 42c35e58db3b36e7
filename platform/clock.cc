// The clock: ORVIK_NOW fixes the time of a whole run; otherwise local time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace orvik {

// The steady clock counts from an arbitrary start, so only differences between two calls mean
// anything. It keeps advancing even when Now is fixed, and setting the system time does not
// disturb it.
int64_t Clock::ElapsedMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month must be 1 to 12, as it indexes the table directly.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// 0 = Sunday (Sakamoto's method).
int DayOfWeek(int year, int month, int day) {
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, which puts the leap day at the end of the
  // counted year. For 03-01-2024 the sum is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and 2518 % 7 is 5,
  // a Friday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

// The number of `width` digits at text[pos]; -1 when they are not digits.
int Digits(const std::string& text, size_t pos, size_t width) {
  int value = 0;
  // Reads without a bounds check, so the caller must know that pos + width lies within the text;
  // ParseDateTime checks the length first.
  for (size_t i = pos; i < pos + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

class FixedClock : public Clock {
 public:
  explicit FixedClock(const DateTime& fixed) : fixed_(fixed) {}
  DateTime Now() override { return fixed_; }

 private:
  DateTime fixed_;
};

class LocalClock : public Clock {
 public:
  DateTime Now() override {
    time_t now = std::time(nullptr);
    struct tm local;
    DateTime result;
    // If the conversion fails, the caller gets a default DateTime and no error.
    if (localtime_r(&now, &local) == nullptr) return result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    // tm_sec can be 60 in a leap second; it is held at 59, the highest second ParseDateTime
    // accepts.
    result.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    result.dayOfWeek = local.tm_wday;
    return result;
  }
};

}  // namespace

Status ParseDateTime(const std::string& text, DateTime* result) {
  // MM-DD-YYYY HH:MM:SS
  static const char kShape[] = "99-99-9999 99:99:99";
  // sizeof counts the closing NUL, hence the minus 1: exactly 19 characters are required. In the
  // shape a 9 stands for any digit and other characters must match themselves.
  bool shaped = text.size() == sizeof(kShape) - 1;
  for (size_t i = 0; shaped && i < text.size(); ++i) {
    shaped = kShape[i] == '9' ? text[i] >= '0' && text[i] <= '9' : text[i] == kShape[i];
  }
  if (!shaped) {
    return Status::Invalid("date and time \"" + text + "\": not MM-DD-YYYY HH:MM:SS");
  }
  DateTime t;
  t.month = Digits(text, 0, 2);
  t.day = Digits(text, 3, 2);
  t.year = Digits(text, 6, 4);
  t.hour = Digits(text, 11, 2);
  t.minute = Digits(text, 14, 2);
  t.second = Digits(text, 17, 2);
  // The month is tested before DaysInMonth uses it as an index, so the order matters. 02-29-2024
  // passes and 02-29-2023 does not. *result is written only after all checks.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59) {
    return Status::Invalid("date and time \"" + text + "\": no such date or time");
  }
  t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
  *result = t;
  return Status::Ok();
}

std::unique_ptr<Clock> NewFixedClock(const DateTime& fixed) {
  return std::make_unique<FixedClock>(fixed);
}

std::unique_ptr<Clock> NewSystemClock(const Environment& environment) {
  DateTime fixed;
  // Text that does not parse, including empty text, selects the local clock without an error.
  if (ParseDateTime(environment.now, &fixed).ok()) return NewFixedClock(fixed);
  return std::make_unique<LocalClock>();
}

}  // namespace orvik
