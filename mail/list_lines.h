// ListLineReader: how the list files are read line by line, by the gateway
// and by the administration program alike. A line ends at CR LF, at LF or at
// a lone CR, so a file written by any editor splits into the same lines and
// no character of a line is ever taken for a line end; a Ctrl-Z that is the
// last byte of the file is dropped; text after the last line end is the last
// line, and a file that ends with a line end has no empty line after it.
// Lines are as long as they are (nothing is cut or joined); the memory held
// is one line and one block, whatever the file's size.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class ListLineReader {
 public:
  static constexpr size_t kBlockSize = 64 * 1024;

  // Starts reading `file` from its current position; the file stays open
  // until the end is reached or Start is called again.
  void Start(DosFile* file);
  // The next line into *line; *end is set (and *line empty) past the last.
  Status Next(std::string* line, bool* end);

 private:
  Status Fill();  // reads one more block; sets eof_ at the end of the file

  DosFile* file_ = nullptr;
  std::string buffer_;
  size_t position_ = 0;
  bool eof_ = false;
};

// True when the text is empty or blanks only: such a line names nobody.
bool IsBlankListLine(const std::string& line);

}  // namespace orvik
