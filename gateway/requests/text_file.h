// A DOS text file read line by line, split as the gateway's text line
// reader splits lines, but in large blocks: the file index is read whole
// for every message.
#pragma once

#include <cstdint>
#include <string>

#include "common/line_splitter.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class TextFileReader {
 public:
  static constexpr size_t kBlockSize = 65536;

  TextFileReader() = default;
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Opens the file for reading; other programs may read and write it meanwhile.
  Status Open(Dos& dos, const std::string& dosPath);
  // The next line; *end is set once past the last line.
  Status ReadLine(std::string* line, bool* end);
  Status Close();

 private:
  DosFile file_;
  LineSplitter splitter_;
  std::string block_;
  uint64_t remaining_ = 0;  // bytes still to read of the size the file had when opened
};

}  // namespace orvik
