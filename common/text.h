// Text helpers shared by all programs. Text is CP437 bytes; casing touches
// only the letters a-z / A-Z, never the locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvik {

std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Position (0-based) of `needle` in `text` compared without regard to case,
// from `from`; std::string::npos when absent.
size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t from = 0);
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Blanks (space) and, where named, tabs and NULs removed at either end.
std::string Trim(std::string_view text);               // blanks
std::string TrimBlanksAndNuls(std::string_view text);  // blanks and NUL characters
std::string TrimLeft(std::string_view text);           // leading blanks
std::string TrimRight(std::string_view text);          // trailing blanks
// Trim and TrimBlanksAndNuls as views into text, for a caller that keeps
// no copy.
std::string_view TrimmedView(std::string_view text);
std::string_view TrimmedBlanksAndNulsView(std::string_view text);

// The file-name part of a path: the text after its last backslash (the whole
// text when there is none), upper case.
std::string BaseName(std::string_view path);

// Cuts the text to `width` or fills it with blanks on the right.
std::string PadRight(std::string_view text, size_t width);
// floor(width / 2) - floor(length / 2) blanks, the text, blanks up to width.
// Meant for texts shorter than the width; a longer one is cut to the width.
std::string Centre(std::string_view text, size_t width);

// Formats a number with a mask of "#" and "," characters: rounded to a whole
// number (half-way values away from zero), right-aligned in as many
// positions as the mask has characters, all digits grouped by three with
// commas when the mask has a comma. A negative number has "-" before its
// first digit. A number wider than the mask is shown whole (every digit, no
// marker), so the column widens rather than showing a wrong number.
// FormatNumber(999999, "###,###") == "999,999"; FormatNumber(1.5, "####") == "   2".
std::string FormatNumber(double value, std::string_view mask);

}  // namespace orvik
