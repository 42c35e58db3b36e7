#include "common/whole_file.h"

namespace orvik {

Status ReadWholeFile(Dos& dos, const std::string& dosPath, std::string* text) {
  text->clear();
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file));
  char block[4096];
  for (;;) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(block, sizeof block, &got));
    if (got == 0) break;
    text->append(block, got);
  }
  return file.Close();
}

std::string FirstLine(const std::string& text) {
  // A program's output on this host ends its lines with LF alone, so LF
  // ends the first line as CR does.
  return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace orvik
