// FileIndexCache: LIBRARY.DAT as the run last read it. The message handler
// keeps one for the whole run, so the file is read and its table built at
// the first keyword request and reused for every later message while the
// file is the one that was read: the same device and inode (not replaced),
// the same size and modification time (not edited). An administrator may
// edit the file between runs or during one; the next message then reads it
// again.
//
// The file's status is taken before it is opened, so a change made while it
// is read shows at the next message. The table keeps the file open and reads
// from it the lines a message's requests name, after that message's look at
// the file's status. Only an index larger than the table may hold is not
// kept: the caller reads that one line by line, as it is.
#pragma once

#include <cstdint>
#include <string>

#include "gateway/requests/file_index_table.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class FileIndexCache {
 public:
  // Bigger files are read line by line for every message, so that the
  // memory held never grows with an index out of all proportion.
  static constexpr uint64_t kMaxTableBytes = uint64_t{1} << 30;

  explicit FileIndexCache(uint64_t maxTableBytes = kMaxTableBytes)
      : maxTableBytes_(maxTableBytes < FileIndexTable::kMaxBytes ? maxTableBytes
                                                                 : FileIndexTable::kMaxBytes) {}

  // *table receives the table of the file at dosPath, valid until the next
  // Load, or null when the file is larger than a table may be. Any failure
  // to find, open or read the file is returned and nothing is kept.
  Status Load(Dos& dos, const std::string& dosPath, const FileIndexTable** table);
  // As Load, for a file that may be absent: *found is false, *table null and
  // the status OK when Dos::Lookup would call it absent. One look at the file
  // tells both whether it is there and whether the kept table is still its.
  Status LoadIfPresent(Dos& dos, const std::string& dosPath, const FileIndexTable** table,
                       bool* found);

  // How many times a file was read into the table.
  int reads() const { return reads_; }

 private:
  Status Load(Dos& dos, const std::string& dosPath, const FileIndexTable** table, bool* found);

  uint64_t maxTableBytes_;
  bool held_ = false;
  FileIdentity identity_;
  FileIndexTable table_;
  int reads_ = 0;
};

}  // namespace orvik
