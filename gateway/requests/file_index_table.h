// FileIndexTable: LIBRARY.DAT held in memory, so that the keyword requests of
// every message of a run are resolved without reading the file again. The
// file's bytes are kept once; a line is an offset, a length and a kind, and
// the lines are exactly those TextLineReader gives for the file (CR LF, CR CR,
// a bare LF, long lines cut, a final Ctrl-Z dropped). A hash from the key name
// of every line that can match a request word (IndexKeyName, compared without
// regard to case) gives the lines of a word in file order; the directory and
// section in force at a line are the "@" and "=" lines before it.
//
// Beside the bytes it holds 8 bytes per line, 8 more per line with a key
// name and 4 to 8 per 64 bytes of the file for the hash, so an index of
// ordinary entry lines takes well under twice its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/requests/file_index.h"

namespace orvik {

class FileIndexTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // Offsets are 32 bits wide.
  static constexpr uint64_t kMaxBytes = UINT32_MAX;

  // Takes the file's bytes (at most kMaxBytes) and builds the table anew.
  void Build(std::unique_ptr<char[]> bytes, size_t size);
  // As above, from a copy of the bytes in a string.
  void Build(std::string_view bytes);

  uint32_t lineCount() const { return static_cast<uint32_t>(lines_.size()); }
  std::string_view Line(uint32_t line) const {
    return std::string_view(bytes_.get() + lines_[line].offset, lines_[line].length);
  }
  IndexLineKind Kind(uint32_t line) const { return static_cast<IndexLineKind>(lines_[line].kind); }
  // Appends the numbers of the lines from `from` on whose key name equals
  // `word` without regard to case, in file order.
  void AppendLinesNamed(std::string_view word, uint32_t from, std::vector<uint32_t>* lines) const;
  // The last "@" line, and the last "=" line, before `line`; kNone when none.
  uint32_t DirectoryLineBefore(uint32_t line) const { return LastBefore(directoryLines_, line); }
  uint32_t SectionLineBefore(uint32_t line) const { return LastBefore(sectionLines_, line); }
  // Everything the table holds, the file's bytes included.
  size_t MemoryBytes() const;

 private:
  struct LineSpan {
    uint32_t offset;
    uint16_t length;  // a line is never longer than LineSplitter::kMaxLineLength
    uint8_t kind;     // IndexLineKind
  };
  struct KeyedLine {
    uint32_t line;
    uint32_t next;  // the keyed line before it in the same bucket; kNone at the chain's end
  };

  static uint32_t LastBefore(const std::vector<uint32_t>& lines, uint32_t line);

  // A buffer of its own rather than a string: a string is cleared before
  // it is filled, and a large index would be written twice.
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  std::vector<LineSpan> lines_;
  std::vector<KeyedLine> keyed_;
  std::vector<uint32_t> buckets_;  // a power of two of last keyed lines (kNone when empty)
  std::vector<uint32_t> directoryLines_;
  std::vector<uint32_t> sectionLines_;
};

}  // namespace orvik
