// FileIndexTable: LIBRARY.DAT split once, so that the keyword requests of
// every message of a run are resolved without reading the whole file again.
// A line is an offset, a length and a kind, and the lines are exactly those
// TextLineReader gives for the file (CR LF, CR CR, a bare LF, long lines
// cut, a final Ctrl-Z dropped). A hash from the key name of every line that
// can match a request word (IndexKeyName, compared without regard to case)
// gives the lines of a word in file order; the directory and section in
// force at a line are the "@" and "=" lines before it.
//
// The file is read a block at a time while the table is built, and only
// the "@" and "=" lines are kept as text. Any other line is read from the
// file again when a request needs it: the table keeps the file open, and a
// run reads the few lines its requests name rather than holding every byte
// of an index that may be many megabytes. Whoever keeps the table checks
// that the file is still the one it was built from (FileIndexCache).
//
// It holds 8 bytes per line, 8 more per line with a key name and 4 to 8
// per 64 bytes of the file for the hash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/requests/file_index.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class FileIndexTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;
  // Offsets are 32 bits wide.
  static constexpr uint64_t kMaxBytes = UINT32_MAX;
  // The bytes read at a time while a table is built: far more than the
  // longest line, so that every block ends lines, and small enough to stay
  // in the processor's cache from one block to the next.
  static constexpr size_t kBlockBytes = 128 * 1024;

  // Builds the table anew from the open file's first `size` bytes (at most
  // kMaxBytes; fewer where it ends sooner), and keeps the file open to read
  // its lines from. A failure to read leaves an empty table.
  Status Build(DosFile file, uint64_t size);
  // As above, from bytes in memory, which the table keeps a copy of.
  void Build(std::string_view bytes);

  uint32_t lineCount() const { return static_cast<uint32_t>(lines_.size()); }
  IndexLineKind Kind(uint32_t line) const { return static_cast<IndexLineKind>(lines_[line].kind); }
  // The text of `line`, read from the file unless it is an "@" or "=" line.
  Status ReadLine(uint32_t line, std::string* text) const;
  // Appends the numbers of the lines from `from` on whose key name may be
  // `word` (the same hash), in file order: a superset of the lines named
  // `word`, found without reading the file. Their text tells which are.
  void AppendCandidateLines(std::string_view word, uint32_t from,
                            std::vector<uint32_t>* lines) const;
  // Appends the numbers of the lines from `from` on whose key name equals
  // `word` without regard to case, in file order.
  Status AppendLinesNamed(std::string_view word, uint32_t from, std::vector<uint32_t>* lines) const;
  // The last "@" line, and the last "=" line, before `line`; kNone when none.
  uint32_t DirectoryLineBefore(uint32_t line) const { return LastBefore(directoryLines_, line); }
  uint32_t SectionLineBefore(uint32_t line) const { return LastBefore(sectionLines_, line); }
  // Everything the table holds in memory.
  size_t MemoryBytes() const;

 private:
  struct LineSpan {
    uint32_t offset;  // in the file; in heldText_ for an "@" or "=" line
    uint16_t length;  // a line is never longer than LineSplitter::kMaxLineLength
    uint8_t kind;     // IndexLineKind
    // The key name's hash's top byte, so that most lines of another name
    // in the bucket are passed over without reading them (the byte is
    // otherwise padding).
    uint8_t tag;
  };
  struct KeyedLine {
    uint32_t line;
    uint32_t next;  // the keyed line before it in the same bucket; kNone at the chain's end
  };

  static uint32_t LastBefore(const std::vector<uint32_t>& lines, uint32_t line);
  // Splits the bytes of the file from `base` on that lie in `block`; `final`
  // when they are its last. Returns how many bytes of the block were split:
  // a block that is not the last ends only the lines whose end it shows.
  size_t SplitBlock(std::string_view block, uint64_t base, bool final);
  void Reserve(uint64_t size);
  void Fit(uint64_t size);

  // Where the lines are read from: the open file, or the bytes kept.
  mutable DosFile file_;
  std::string bytes_;
  std::vector<LineSpan> lines_;
  std::vector<KeyedLine> keyed_;
  std::vector<uint32_t> buckets_;  // a power of two of last keyed lines (kNone when empty)
  std::vector<uint32_t> directoryLines_;
  std::vector<uint32_t> sectionLines_;
  std::string heldText_;  // the "@" and "=" lines, one after the other
  uint32_t number_ = 0;   // lines split so far
};

}  // namespace orvik
