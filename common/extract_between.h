// ExtractBetween: the value after a keyword up to a terminator, both found
// without regard to case; the value keeps its own case and loses blanks and
// NULs at either end. With the terminator "\n" the CR before it is dropped.
// Empty when the keyword is missing, the terminator is missing, or the
// terminator directly follows the keyword.
#pragma once

#include <string>
#include <string_view>

namespace orvik {

std::string ExtractBetween(std::string_view text, std::string_view keyword,
                           std::string_view terminator);

}  // namespace orvik
