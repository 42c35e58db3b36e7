// Replacing a file of the gateway's PUBLIC whole, for BRIDGE.CFG and
// INPOST.EXE: MHS may start INPOST.EXE, and a receiver may read BRIDGE.CFG,
// at any moment during an install.
#include "bridge/install_steps.h"

namespace orvik::bridge {

Status ReplaceWholeFile(Dos& dos, const std::string& dosDir, const std::string& name,
                        const std::function<Status(DosFile&)>& write, const ReplacementLook& look) {
  const std::string dosPath = dosDir + name;
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dosDir));
  ORVIK_RETURN_IF_ERROR(write(pending.file()));
  ORVIK_RETURN_IF_ERROR(pending.file().Sync());
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(pending.Complete(&tempName));

  std::string hostDir, target;
  Status status = dos.Resolve(dosDir, &hostDir);
  const std::string tempPath = hostDir + "/" + tempName;
  if (status.ok() && look.mode != 0) status = dos.fs().SetMode(tempPath, look.mode);
  if (status.ok() && look.modifiedSeconds != 0) {
    status = dos.fs().SetModifiedTime(tempPath, look.modifiedSeconds);
  }
  if (status.ok()) status = dos.ResolveForCreate(dosPath, &target);
  if (status.ok()) status = dos.fs().Rename(tempPath, target);
  if (!status.ok()) {
    static_cast<void>(RemoveTemporary(dos, dosDir, tempName));
    // The host's message would name the host path.
    return Status::Error(status.code(), dosPath + ": cannot be replaced", status.dosCode());
  }
  return dos.SyncFileSystemOf(dosDir);
}

}  // namespace orvik::bridge
