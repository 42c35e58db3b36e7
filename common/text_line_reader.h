// TextLineReader: the gateway's reader of CR LF text, one line per call. It
// reads the file from its current position in blocks of kBlockSize bytes and
// splits them with LineSplitter (common/line_splitter.h), which holds the
// rules: a line ends at CR and the character after the CR is skipped; CR CR
// ends the line at the second CR and keeps the first as the line's last
// character; the text after the last CR is the last line, with a final
// Ctrl-Z removed, so a file ending with CR LF yields an empty last line; an
// empty file yields no line. The call after the last line reports the end.
#pragma once

#include <cstdint>
#include <string>

#include "common/line_splitter.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class TextLineReader {
 public:
  static constexpr size_t kBlockSize = 4096;

  // Starts reading `file` from its current position. The file must stay open
  // until the end is reached or Reset is called.
  void Start(DosFile* file);
  // Next line into *line; *end is set (and *line empty) once past the last
  // line, and the reader is then reset. The bytes read are those between the
  // position at the first call and the file's size noted then; without a
  // file (never started, or reset) *end is set at once.
  Status ReadLine(std::string* line, bool* end);
  // Forgets the file and all state (the next Start begins fresh).
  void Reset();

 private:
  DosFile* file_ = nullptr;
  LineSplitter splitter_;
  uint64_t remaining_ = 0;  // bytes still to read, noted at the first call
  bool started_ = false;
};

}  // namespace orvik
