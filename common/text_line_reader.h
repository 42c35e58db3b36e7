// TextLineReader: the gateway's reader of CR LF text, one line per call. It
// reads the file from its current position in blocks (kBlockSize bytes
// unless the caller asks for larger ones) and splits them with LineSplitter
// (common/line_splitter.h), which holds the rules: a line ends at CR and the character after the CR
// is skipped; CR CR ends the line at the second CR and keeps the first as the line's last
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
  // For files read whole, such as the file index on every request.
  static constexpr size_t kLargeBlockSize = 65536;

  // Starts reading `file` from its current position. The file must stay open
  // until the end is reached or Reset is called.
  void Start(DosFile* file, size_t blockSize = kBlockSize);
  // As Start, for a file just opened (at its start) whose size is known.
  void StartKnowingSize(DosFile* file, size_t blockSize, uint64_t size);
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
  std::string block_;
  size_t blockSize_ = kBlockSize;
  uint64_t remaining_ = 0;  // bytes still to read, noted at the first call
  bool started_ = false;
};

// A text file opened by path and read line by line in large blocks, as
// TextLineReader splits lines.
class TextFileReader {
 public:
  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens the file for reading; other programs may read and write it meanwhile.
  Status Open(Dos& dos, const std::string& dosPath);
  // Open for a file that may be absent: *opened is false, and the status
  // OK, when there is no such file (or a directory has its name); any other
  // failure to open it is returned.
  Status OpenIfPresent(Dos& dos, const std::string& dosPath, bool* opened);
  // The next line; *end is set once past the last line.
  Status ReadLine(std::string* line, bool* end) { return reader_.ReadLine(line, end); }
  Status Close();

 private:
  DosFile file_;
  TextLineReader reader_;
};

}  // namespace orvik
