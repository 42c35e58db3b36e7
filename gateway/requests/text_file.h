// A DOS text file read line by line with the gateway's text line reader.
#pragma once

#include <string>

#include "common/text_line_reader.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class TextFileReader {
 public:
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
  TextLineReader reader_;
};

}  // namespace orvik
