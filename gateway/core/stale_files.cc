#include "gateway/core/stale_files.h"

#include <vector>

#include "common/text.h"
#include "gateway/core/gateway_paths.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace orvik {

bool IsTemporaryFileName(const std::string& name) {
  // PendingFile's temporary names: "~orvik-" and random characters, never a
  // valid 8.3 name (the answer tests check that both agree).
  return StartsWithIgnoreCase(name, "~orvik-") && !IsValidDosName(name);
}

Status RemoveStaleFiles(Gateway& gateway) {
  Dos& dos = *gateway.platform.dos;
  FileSystem& fs = dos.fs();
  for (const std::string& dir : {InDirectory(gateway.setup), InParcelDirectory(gateway.setup),
                                 PublicDirectory(gateway.setup)}) {
    std::string hostDir;
    // A missing directory holds nothing stale; it fails later where it is used.
    if (!dos.Resolve(dir.substr(0, dir.size() - 1), &hostDir).ok()) continue;
    std::vector<HostDirEntry> entries;
    ORVIK_RETURN_IF_ERROR(fs.ListDirectory(hostDir, &entries));
    for (const HostDirEntry& entry : entries) {
      if (entry.isDirectory || !IsTemporaryFileName(entry.name)) continue;
      Status removed = fs.Unlink(hostDir + "/" + entry.name);
      if (!removed.ok() && !removed.IsNotFound()) return removed;
    }
  }
  return Status::Ok();
}

}  // namespace orvik
