// SmfMessage: an MHS message in standard message format as the stand-in
// reads, rewrites and writes it: the line "SMF-70", header lines
// "Keyword: value", an empty line, the text. Header lines are kept as
// written, so a message passed on is unchanged except where a line is
// deliberately replaced; the text is kept byte for byte.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik::mhs {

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

// Text as it is put into a message: every line ended by CR LF, whatever the
// input's line ends were (a last line without one gets one too).
std::string ToMessageText(const std::string& text);

}  // namespace orvik::mhs
