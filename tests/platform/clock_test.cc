/*
 * Checks that date text of the form MM-DD-YYYY HH:MM:SS is parsed strictly, and that a clock built
 * from an Environment can be pinned to such a text. The second test builds on the form the first
 * one fixes: a valid now value stops the clock at that moment.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

TEST(ClockTest, ParseDateTime) {
  const struct {
    const char* text;
    bool ok;
    // The day of the week is not in the text, so the parser has to work it out. It counts from
    // Sunday as 0: 03-15-1994 was a Tuesday, hence the 2.
    std::vector<int> fields;  // year month day hour minute second dayOfWeek
  } cases[] = {
      {"03-15-1994 14:05:09", true, {1994, 3, 15, 14, 5, 9, 2}},
      {"01-01-1980 00:00:00", true, {1980, 1, 1, 0, 0, 0, 2}},
      {"02-29-2000 23:59:59", true, {2000, 2, 29, 23, 59, 59, 2}},
      {"12-31-2099 12:00:00", true, {2099, 12, 31, 12, 0, 0, 4}},
      {"02-29-1900 00:00:00", false, {}},
      {"02-30-2024 00:00:00", false, {}},
      {"13-01-2024 00:00:00", false, {}},
      {"00-10-2024 00:00:00", false, {}},
      {"04-31-2024 00:00:00", false, {}},
      {"01-01-2024 24:00:00", false, {}},
      {"01-01-2024 12:60:00", false, {}},
      {"01-01-2024 12:00:60", false, {}},
      {"1-01-2024 12:00:00", false, {}},
      {"01/01/2024 12:00:00", false, {}},
      {"01-01-2024 12:00:00 ", false, {}},
      {"01-01-2024", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    DateTime t;
    Status s = ParseDateTime(c.text, &t);
    EXPECT_EQ(s.ok(), c.ok) << c.text;
    // A refused text has no expected fields, so what t holds after a failure is left open.
    if (!s.ok()) continue;
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second, t.dayOfWeek}),
              c.fields)
        << c.text;
  }
}

TEST(ClockTest, OrvikNowFixesTheTime) {
  Environment environment;
  environment.now = "07-04-2001 09:30:00";
  std::unique_ptr<Clock> clock = NewSystemClock(environment);
  DateTime first = clock->Now();
  DateTime second = clock->Now();
  EXPECT_EQ(std::vector<int>({first.year, first.month, first.day, first.hour, first.minute,
                              first.second, first.dayOfWeek}),
            std::vector<int>({2001, 7, 4, 9, 30, 0, 3}));
  EXPECT_EQ(second.second, first.second);

  // Unset or invalid: the host's time, some plausible date.
  for (const char* unfixed : {"not a date", ""}) {
    environment.now = unfixed;
    DateTime now = NewSystemClock(environment)->Now();
    EXPECT_GE(now.year, 2020) << unfixed;
    EXPECT_GE(now.dayOfWeek, 0) << unfixed;
    EXPECT_LE(now.dayOfWeek, 6) << unfixed;
  }
}

}  // namespace
}  // namespace orvik
