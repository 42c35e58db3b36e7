// Upper-casing as DOS names and request words need it: only the letters
// a-z change, never by locale, so CP437 bytes above 127 stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace orvik {

inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string AsciiUpperCase(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiUpper(c);
  return result;
}

}  // namespace orvik
