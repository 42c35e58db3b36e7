#include "common/extract_between.h"

#include "common/text.h"

namespace orvik {

std::string ExtractBetween(std::string_view text, std::string_view keyword,
                           std::string_view terminator) {
  size_t keywordAt = FindIgnoreCase(text, keyword);
  if (keywordAt == std::string_view::npos) return std::string();
  size_t valueAt = keywordAt + keyword.size();
  size_t terminatorAt = FindIgnoreCase(text, terminator, valueAt);
  if (terminatorAt == std::string_view::npos || terminatorAt == valueAt) return std::string();
  std::string_view value = text.substr(valueAt, terminatorAt - valueAt);
  // Header lines end with CR LF; the CR belongs to the line end, not the value.
  if (terminator == "\n" && !value.empty() && value.back() == '\r') value.remove_suffix(1);
  return TrimBlanksAndNuls(value);
}

}  // namespace orvik
