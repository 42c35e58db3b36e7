// MHS's standard message format, SMF-70: the line "SMF-70", header lines
// "Keyword: value", an empty line (LF CR LF or LF LF after the last header
// line), the text.
//
// Two readings of a header live here. An SmfMessage keeps the header lines
// as written, so a message passed on is unchanged except where a line is
// deliberately replaced, and the text byte for byte; its lookups match whole
// keywords. HeaderTextValue is the gateway's reading of the raw header text:
// it finds a keyword anywhere in that text, and the gateway's replies depend
// on exactly what it finds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace orvik {

inline constexpr const char* kSmfVersionLine = "SMF-70";

struct SmfMessage {
  std::vector<std::string> headerLines;  // the lines after "SMF-70", without line ends
  std::string text;                      // everything after the empty line
};

// Splits a queued file. kCorrupt when the first line is not "SMF-70" or no
// empty line ends the header.
Status ParseSmf(const std::string& bytes, SmfMessage* message);
// "SMF-70", the header lines and an empty line, each ended by CR LF, then the text.
std::string FormatSmf(const SmfMessage& message);

// The keyword (before the first colon) and the value (after it), both
// without surrounding blanks; false for a line without a colon.
bool SplitHeaderLine(const std::string& line, std::string* keyword, std::string* value);
// The value of the first header line whose keyword is `keyword` (compared
// without regard to case); empty when there is none.
std::string HeaderValue(const SmfMessage& message, const std::string& keyword);
std::vector<std::string> HeaderValues(const SmfMessage& message, const std::string& keyword);
// True when a header line, value or keyword would break the header apart.
bool HasLineBreak(const std::string& text);

// Where the header of `text` ends: the index after the LF of the first
// LF CR LF or LF LF, npos when there is none. `from` lets a caller that
// reads in blocks resume the search.
size_t HeaderEnd(const std::string& text, size_t from = 0);

// The value after the first `keyword` (such as "TO:") anywhere in
// headerText, up to the end of that line, as ExtractBetween finds it: the
// keyword is matched without regard to case and also inside a longer
// keyword or a value ("TO:" is found in "Replies-To:" when that comes
// first); the value loses blanks and NULs at its ends and the CR before the
// LF. Empty when the keyword is missing or no LF follows it.
std::string HeaderTextValue(std::string_view headerText, std::string_view keyword);

// Text as it is put into a message: every line ended by CR LF, whatever the
// input's line ends were (a last line without one gets one too).
std::string ToMessageText(const std::string& text);

}  // namespace orvik
