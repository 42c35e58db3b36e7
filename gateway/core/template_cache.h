// TemplateCache: the answer templates (.MSG files) as the run last read them.
// The run cycle keeps one for the whole run, so a template that every answer
// uses is read once and its bytes reused while the file is the one that was
// read: the same device and inode (not replaced), the same size and
// modification time (not edited). A template edited during a run is read
// again at its next use.
//
// Only what a look at the file can vouch for is answered from memory: a file
// that is absent, not a plain file, larger than kMaxBytes or not the one kept
// is left to the caller, who opens it as before, so every failure and every
// "absent" is exactly the file reader's.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

class TemplateCache {
 public:
  // A bigger template is read from the file at every use, so the memory held
  // stays small whatever an administrator puts there.
  static constexpr uint64_t kMaxBytes = 256 * 1024;

  // The kept bytes of the file at dosPath when they are still the file's,
  // else null.
  const std::string* Find(Dos& dos, const std::string& dosPath);
  // Keeps `bytes`, read from the file at dosPath whose status before it was
  // opened was `info`, for later uses; the returned bytes live until the
  // next Keep for the same path (other paths' bytes stay where they are).
  const std::string* Keep(const std::string& dosPath, const HostFileInfo& info, std::string bytes);

 private:
  struct Entry {
    std::string dosPath;
    FileIdentity identity;
    std::string bytes;
  };

  // A handful of templates at most: searched in turn, and a deque so that
  // keeping one more moves none of the others.
  std::deque<Entry> entries_;
};

}  // namespace orvik
