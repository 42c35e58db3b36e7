#include "common/text.h"

#include <cmath>
#include <cstdio>

#include "common/round_half_away.h"
#include "platform/ascii_case.h"

namespace orvik {

namespace {

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsBlank(char c) { return c == ' '; }
bool IsBlankOrNul(char c) { return c == ' ' || c == '\0'; }

template <typename Pred>
std::string TrimWith(std::string_view text, Pred drop) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && drop(text[begin])) ++begin;
  while (end > begin && drop(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

}  // namespace

std::string UpperCase(std::string_view text) { return AsciiUpperCase(text); }

std::string LowerCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = LowerChar(c);
  return result;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

size_t FindIgnoreCase(std::string_view text, std::string_view needle, size_t from) {
  if (from > text.size()) return std::string::npos;
  if (needle.size() > text.size() - from) return std::string::npos;
  if (needle.empty()) return from;
  // Most places differ in their first character already.
  const char first = AsciiUpper(needle[0]);
  for (size_t i = from; i + needle.size() <= text.size(); ++i) {
    if (AsciiUpper(text[i]) != first) continue;
    if (EqualsIgnoreCase(text.substr(i, needle.size()), needle)) return i;
  }
  return std::string::npos;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string Trim(std::string_view text) { return TrimWith(text, IsBlank); }

std::string TrimBlanksAndNuls(std::string_view text) { return TrimWith(text, IsBlankOrNul); }

std::string TrimLeft(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return std::string(text.substr(begin));
}

std::string TrimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string BaseName(std::string_view path) {
  size_t slash = path.rfind('\\');
  return UpperCase(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PadRight(std::string_view text, size_t width) {
  std::string result(text.substr(0, width));
  result.resize(width, ' ');
  return result;
}

std::string Centre(std::string_view text, size_t width) {
  // Callers centre texts shorter than the width; a longer one starts at the
  // left edge and is cut, so the result always has exactly `width` columns.
  size_t half = width / 2;
  size_t lead = text.size() / 2 < half ? half - text.size() / 2 : 0;
  return PadRight(std::string(lead, ' ') + std::string(text), width);
}

std::string FormatNumber(double value, std::string_view mask) {
  // Half-way values round away from zero, as listings always have. A value
  // that is not a number shows as 0 rather than as letters in a digit column.
  double rounded = std::isfinite(value) ? RoundHalfAway(value) : 0.0;
  if (rounded == 0.0) rounded = 0.0;  // no "-0"
  char digitsBuffer[400];
  std::snprintf(digitsBuffer, sizeof digitsBuffer, "%.0f", std::fabs(rounded));
  std::string digits(digitsBuffer);

  if (mask.find(',') != std::string_view::npos) {
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
      grouped += digits[i];
    }
    digits = grouped;
  }
  if (rounded < 0) digits.insert(digits.begin(), '-');
  // A number wider than the mask is shown whole: a cut number would be a
  // wrong number, and the column merely widens.
  if (digits.size() >= mask.size()) return digits;
  return std::string(mask.size() - digits.size(), ' ') + digits;
}

}  // namespace orvik
