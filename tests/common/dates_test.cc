/*
 * Checks the text forms of a DateTime: the zero-padded date and time, and the long form with a
 * month name. At builds the values without checking them, so the formatters must return text for
 * whatever numbers they are given.
 */
#include "common/dates.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

namespace orvik {
namespace {

DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  DateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

TEST(DatesTest, ShortFormsAreZeroPadded) {
  EXPECT_EQ(FormatDate(At(1994, 12, 21)), "12-21-1994");
  EXPECT_EQ(FormatDate(At(2026, 1, 5)), "01-05-2026");
  EXPECT_EQ(FormatTime(At(1994, 12, 21, 16, 20, 5)), "16:20:05");
  EXPECT_EQ(FormatTime(At(1994, 12, 21, 0, 0, 0)), "00:00:00");
}

// Values outside the calendar's ranges are printed as printf prints them.
TEST(DatesTest, ShortFormsOfAnyValueAreThoseOfPrintf) {
  // The widths are minimums and a sign counts towards them: %04d turns -1 into -001 and leaves
  // 123456 whole.
  const int values[] = {INT_MIN, -10000, -100, -10,  -1,   0,    1,     9,      10,     59,
                        99,      100,    999,  1000, 1994, 9999, 10000, 123456, INT_MAX};
  for (int a : values) {
    for (int b : values) {
      for (int c : values) {
        char date[64], time[64];
        std::snprintf(date, sizeof date, "%02d-%02d-%04d", a, b, c);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", a, b, c);
        // The date text runs month, day, year, so a and b go in as month and day and c as the
        // year.
        ASSERT_EQ(FormatDate(At(c, a, b)), date);
        ASSERT_EQ(FormatTime(At(0, 0, 0, a, b, c)), time);
      }
    }
  }
}

TEST(DatesTest, LongFormHasNoLeadingZeroAndEveryMonth) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(FormatLongDate(At(2026, m, 3)), std::string("3 ") + months[m - 1] + " 2026");
  }
  EXPECT_EQ(FormatLongDate(At(1994, 12, 21)), "21 Dec 1994");
  // Month 13 has no name and must not read past the table.
  EXPECT_EQ(FormatLongDate(At(1994, 13, 21)), "21 ??? 1994");
}

}  // namespace
}  // namespace orvik
