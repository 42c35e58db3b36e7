// Date and time texts: MM-DD-YYYY, HH:MM:SS (24-hour), and the long form
// "23 Dec 2026" (day without leading zero, three-letter month, year).
#pragma once

#include <string>

#include "platform/clock.h"

namespace orvik {

std::string FormatDate(const DateTime& time);      // "12-21-1994"
std::string FormatTime(const DateTime& time);      // "16:20:05"
std::string FormatLongDate(const DateTime& time);  // "21 Dec 1994"

}  // namespace orvik
