// Clock: the programs' one source of the date and time. ORVIK_NOW
// ("MM-DD-YYYY HH:MM:SS") fixes the time for a whole run; otherwise local time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/environment.h"
#include "platform/status.h"

namespace orvik {

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 0;  // 0 = Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() = 0;
  // Milliseconds from an arbitrary start, never going back: how long
  // something took, even when ORVIK_NOW fixes the date and time.
  virtual int64_t ElapsedMilliseconds();
};

// Parses "MM-DD-YYYY HH:MM:SS" (day of week computed).
Status ParseDateTime(const std::string& text, DateTime* result);

// A clock that always says `fixed`.
std::unique_ptr<Clock> NewFixedClock(const DateTime& fixed);
// ORVIK_NOW (environment.now) when set and valid, else the host's local time.
std::unique_ptr<Clock> NewSystemClock(const Environment& environment);

}  // namespace orvik
