// TextLineReader: splits CR LF text into lines independently of how the file
// is read in blocks. A line ends at CR and the character after the CR is
// skipped; CR CR ends the line at the second CR and keeps the first as the
// line's last character. The text after the last CR is the last line, with a
// final Ctrl-Z removed, so a file ending with CR LF yields an empty last line.
// The call after the last line reports the end.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class TextLineReader {
 public:
  static constexpr size_t kBlockSize = 4096;

  // Starts reading `file` from its current position. The file must stay open
  // until the end is reached or Reset is called.
  void Start(DosFile* file);
  // Next line into *line; *end is set (and *line empty) once past the last line.
  Status ReadLine(std::string* line, bool* end);
  // Forgets the file and all state (the next Start begins fresh).
  void Reset();

 private:
  DosFile* file_ = nullptr;
  std::string buffer_;
  size_t position_ = 0;
  uint64_t remaining_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace orvik
