#include "common/dates.h"

#include <cstdio>

namespace orvik {

namespace {

// Three numbers of two, two and `lastWidth` digits with `separator` between,
// as "%02d<sep>%02d<sep>%0<lastWidth>d" prints them. The status screen
// shows the date and time with every line, so the usual values skip printf.
std::string FormatThree(int first, int second, int last, int lastWidth, char separator) {
  int limit = 1;
  for (int i = 0; i < lastWidth; ++i) limit *= 10;
  if (first < 0 || first > 99 || second < 0 || second > 99 || last < 0 || last >= limit) {
    char format[] = "%02d-%02d-%04d";
    format[4] = format[9] = separator;
    format[12] = static_cast<char>('0' + lastWidth);
    char text[48];
    std::snprintf(text, sizeof text, format, first, second, last);
    return text;
  }
  std::string text(6 + static_cast<size_t>(lastWidth), separator);
  text[0] = static_cast<char>('0' + first / 10);
  text[1] = static_cast<char>('0' + first % 10);
  text[3] = static_cast<char>('0' + second / 10);
  text[4] = static_cast<char>('0' + second % 10);
  for (size_t at = text.size(); at > 6; last /= 10) text[--at] = static_cast<char>('0' + last % 10);
  return text;
}

}  // namespace

std::string FormatDate(const DateTime& time) {
  return FormatThree(time.month, time.day, time.year, 4, '-');
}

std::string FormatTime(const DateTime& time) {
  return FormatThree(time.hour, time.minute, time.second, 2, ':');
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
