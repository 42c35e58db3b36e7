#include "common/dates.h"

#include <gtest/gtest.h>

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

TEST(DatesTest, LongFormHasNoLeadingZeroAndEveryMonth) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(FormatLongDate(At(2026, m, 3)), std::string("3 ") + months[m - 1] + " 2026");
  }
  EXPECT_EQ(FormatLongDate(At(1994, 12, 21)), "21 Dec 1994");
  EXPECT_EQ(FormatLongDate(At(1994, 13, 21)), "21 ??? 1994");
}

}  // namespace
}  // namespace orvik
