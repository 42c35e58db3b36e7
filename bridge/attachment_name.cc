/*
 * Builds the DOS name by splitting the last path component at its final dot and filtering each
 * half by itself.
 */
#include "bridge/attachment_name.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace orvik::bridge {
namespace {

// Printable ASCII only: the name arrives in UTF-8, whose bytes above 127
// would show as unrelated CP437 glyphs.
bool AllowedInDosName(char c) {
  // A UTF-8 byte above 127 fails the first test where char is signed and the second where it is
  // unsigned.
  return c > ' ' && c < 0x7F && std::strchr("\"*+,./:;<=>?[\\]|", c) == nullptr;
}

std::string DosField(std::string_view text, size_t width) {
  std::string field;
  for (char c : text) {
    // The width counts characters kept, not characters read.
    if (field.size() == width) break;
    if (AllowedInDosName(c)) field += AsciiUpper(c);
  }
  return field;
}

}  // namespace

std::string DosAttachmentName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  const size_t dot = fileName.rfind('.');
  // "my.report.final.txt" gives MYREPORT.TXT; ".profile" has an empty base and becomes ATTACH.PRO.
  std::string base = DosField(fileName.substr(0, dot), 8);
  std::string extension =
      dot == std::string_view::npos ? std::string() : DosField(fileName.substr(dot + 1), 3);
  if (base.empty()) {
    base = "ATTACH";
    if (extension.empty()) extension = "DAT";
  }
  return extension.empty() ? base : base + "." + extension;
}

}  // namespace orvik::bridge
