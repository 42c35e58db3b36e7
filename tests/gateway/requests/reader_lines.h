// The lines the gateway's file reader gives for a text: what the file
// index's tables are checked against.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/line_splitter.h"

namespace orvik::testing {

// The bytes fed in blocks of `block`; a block larger than the text feeds it
// whole.
inline std::vector<std::string> ReaderLines(const std::string& bytes, size_t block) {
  LineSplitter splitter;
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  for (;;) {
    if (splitter.Next(&line)) {
      lines.push_back(line);
      continue;
    }
    if (splitter.done()) return lines;
    splitter.Feed(std::string_view(bytes).substr(at, block));
    at += block;
    if (at >= bytes.size()) splitter.Finish();
  }
}

}  // namespace orvik::testing
