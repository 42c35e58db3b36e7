#include "common/dates.h"

#include <cstdio>

namespace orvik {

std::string FormatDate(const DateTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", time.month, time.day, time.year);
  return text;
}

std::string FormatTime(const DateTime& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string FormatLongDate(const DateTime& time) {
  static constexpr char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // A month outside 1-12 cannot come from the clock; it shows as "???"
  // instead of reading past the table.
  std::string month = (time.month >= 1 && time.month <= 12)
                          ? std::string(kMonths + (time.month - 1) * 3, 3)
                          : std::string("???");
  return std::to_string(time.day) + " " + month + " " + std::to_string(time.year);
}

}  // namespace orvik
