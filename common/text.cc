#include "common/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/round_half_away.h"
#include "platform/ascii_case.h"

namespace orvik {

namespace {

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The first i in [from, end) where text[i] is `a` or `b`; end when none is.
// Sixteen bytes at a time where the processor can: a piece shorter than
// that is looked at through a block that ends inside the text.
size_t FindEither(std::string_view text, size_t from, size_t end, char a, char b) {
  const char* data = text.data();
#if defined(__SSE2__)
  constexpr size_t kBlock = 16;
  if (text.size() >= kBlock) {
    const __m128i as = _mm_set1_epi8(a);
    const __m128i bs = _mm_set1_epi8(b);
    auto hitsAt = [data, as, bs](size_t at) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      return static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, as), _mm_cmpeq_epi8(block, bs))));
    };
    for (; from + kBlock <= end; from += kBlock) {
      const unsigned hits = hitsAt(from);
      if (hits != 0) return from + static_cast<size_t>(__builtin_ctz(hits));
    }
    if (from >= end) return end;
    const size_t at = std::min(from, text.size() - kBlock);
    const unsigned wanted = ((1u << (end - at)) - 1) & ~((1u << (from - at)) - 1);
    const unsigned hits = hitsAt(at) & wanted;
    return hits != 0 ? at + static_cast<size_t>(__builtin_ctz(hits)) : end;
  }
#endif
  for (; from < end; ++from) {
    if (data[from] == a || data[from] == b) return from;
  }
  return end;
}

bool IsBlank(char c) { return c == ' '; }
bool IsBlankOrNul(char c) { return c == ' ' || c == '\0'; }

template <typename Pred>
std::string_view TrimWith(std::string_view text, Pred drop) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && drop(text[begin])) ++begin;
  while (end > begin && drop(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string result(text);
  char* data = result.data();
  size_t i = 0;
#if defined(__SSE2__)
  // Sixteen at a time; bytes above 127 compare as negative, so they stay.
  const __m128i beforeA = _mm_set1_epi8('a' - 1);
  const __m128i afterZ = _mm_set1_epi8('z' + 1);
  const __m128i caseBit = _mm_set1_epi8('a' - 'A');
  for (; i + 16 <= result.size(); i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const __m128i lower =
        _mm_and_si128(_mm_cmpgt_epi8(block, beforeA), _mm_cmpgt_epi8(afterZ, block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(data + i),
                     _mm_sub_epi8(block, _mm_and_si128(lower, caseBit)));
  }
#endif
  for (; i < result.size(); ++i) data[i] = AsciiUpper(data[i]);
  return result;
}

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
  // Only where the first character matches, in either case, is the rest
  // compared; those places are found sixteen bytes at a time.
  const char first = needle[0];
  const char upper = AsciiUpper(first);
  const char lower = LowerChar(first);
  const std::string_view rest = needle.substr(1);
  const size_t end = text.size() - needle.size() + 1;  // past the last place it can start
  for (size_t i = FindEither(text, from, end, upper, lower); i < end;
       i = FindEither(text, i + 1, end, upper, lower)) {
    if (EqualsIgnoreCase(text.substr(i + 1, rest.size()), rest)) return i;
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

std::string Trim(std::string_view text) { return std::string(TrimmedView(text)); }

std::string TrimBlanksAndNuls(std::string_view text) {
  return std::string(TrimmedBlanksAndNulsView(text));
}

std::string_view TrimmedView(std::string_view text) { return TrimWith(text, IsBlank); }

std::string_view TrimmedBlanksAndNulsView(std::string_view text) {
  return TrimWith(text, IsBlankOrNul);
}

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
