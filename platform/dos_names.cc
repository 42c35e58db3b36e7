// DOS 8.3 names and wildcard patterns.
#include <array>
#include <cstring>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

namespace {

constexpr size_t kNameWidth = 8;
constexpr size_t kExtensionWidth = 3;

// Which bytes a DOS name may hold, as a table: every component of every
// path resolved is checked, a character at a time.
constexpr std::array<bool, 256> kNameChars = [] {
  std::array<bool, 256> table{};
  for (int c = 0x20; c < 0x100; ++c) table[c] = c != 0x7f;
  for (const char* c = " \"*+,./:;<=>?[\\]|"; *c != '\0'; ++c) {
    table[static_cast<unsigned char>(*c)] = false;
  }
  return table;
}();

bool IsNameChar(unsigned char c) { return kNameChars[c]; }

// Copies `part` into a blank-padded field, upper-casing; in a pattern "*"
// fills the rest with "?". False when the part does not fit.
bool FillField(std::string_view part, bool pattern, char* field, size_t width) {
  std::memset(field, ' ', width);
  size_t i = 0;
  for (char c : part) {
    if (pattern && c == '*') {
      while (i < width) field[i++] = '?';
      return true;  // DOS ignores what follows "*" in its field
    }
    if (i == width) return false;
    field[i++] = AsciiUpper(c);
  }
  return true;
}

// The 11-character blank-padded form of a name or pattern.
bool ToFields(std::string_view text, bool pattern, char fields[kNameWidth + kExtensionWidth]) {
  std::string_view name = text, extension;
  if (text != "." && text != "..") {
    size_t dot = text.find('.');
    if (dot != std::string_view::npos) {
      name = text.substr(0, dot);
      extension = text.substr(dot + 1);
      if (extension.find('.') != std::string_view::npos) return false;
    }
  }
  return FillField(name, pattern, fields, kNameWidth) &&
         FillField(extension, pattern, fields + kNameWidth, kExtensionWidth);
}

}  // namespace

bool IsValidDosName(std::string_view name) {
  // One pass: every component of every path resolved comes here.
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '.' && dot == std::string_view::npos) {
      dot = i;
    } else if (!IsNameChar(c)) {
      return false;
    }
  }
  const size_t nameLength = dot == std::string_view::npos ? name.size() : dot;
  if (nameLength == 0 || nameLength > kNameWidth) return false;
  if (dot == std::string_view::npos) return true;
  const size_t extensionLength = name.size() - dot - 1;
  return extensionLength > 0 && extensionLength <= kExtensionWidth;
}

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  char p[kNameWidth + kExtensionWidth];
  char n[kNameWidth + kExtensionWidth];
  if (!ToFields(pattern, true, p) || !ToFields(name, false, n)) return false;
  for (size_t i = 0; i < sizeof(p); ++i) {
    if (p[i] != '?' && p[i] != n[i]) return false;
  }
  return true;
}

namespace dos_internal {

bool IsAllWildcardPattern(const std::string& pattern) {
  char fields[kNameWidth + kExtensionWidth];
  if (!ToFields(pattern, true, fields)) return false;
  std::string_view name(fields, kNameWidth), extension(fields + kNameWidth, kExtensionWidth);
  return name.find_first_not_of('?') == name.npos && (extension == "???" || extension == "   ");
}

}  // namespace dos_internal

}  // namespace orvik
