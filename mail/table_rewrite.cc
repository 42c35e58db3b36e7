#include "mail/table_rewrite.h"

namespace orvik {

namespace {

std::string JoinPath(const std::string& dosDir, const std::string& name) {
  return !dosDir.empty() && dosDir.back() == '\\' ? dosDir + name : dosDir + "\\" + name;
}

// The bytes, complete and on disk under a temporary name of dosDir.
Status WriteTemporary(Dos& dos, const std::string& dosDir, const std::string& bytes,
                      std::string* tempName) {
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, dosDir));
  ORVIK_RETURN_IF_ERROR(pending.Write(bytes));
  ORVIK_RETURN_IF_ERROR(pending.file().Sync());
  return pending.Complete(tempName);
}

// Gives the temporary file `name`, replacing the entry that has it: one
// rename, so the name never stands for nothing or for half a file.
Status PutInPlace(Dos& dos, const std::string& dosDir, const std::string& tempName,
                  const std::string& name) {
  const std::string dosPath = JoinPath(dosDir, name);
  std::string hostDir, target;
  Status status = dos.Resolve(dosDir, &hostDir);
  if (status.ok()) status = dos.ResolveForCreate(dosPath, &target);
  if (status.ok()) {
    status = dos.fs().Rename(hostDir + "/" + tempName, target);
    // The host's message would name the host path.
    if (!status.ok()) {
      status = Status::Error(status.code(), dosPath + ": cannot be replaced", status.dosCode());
    }
  }
  if (!status.ok()) static_cast<void>(RemoveTemporary(dos, dosDir, tempName));
  return status;
}

Status WriteInPlace(Dos& dos, const std::string& dosDir, const std::string& name,
                    const std::string& bytes) {
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(WriteTemporary(dos, dosDir, bytes, &tempName));
  return PutInPlace(dos, dosDir, tempName, name);
}

}  // namespace

Status RewriteTableFile(Dos& dos, const std::string& dosDir, const std::string& name,
                        const std::string& backupName, const std::string& previous,
                        const std::string& bytes) {
  ORVIK_RETURN_IF_ERROR(WriteInPlace(dos, dosDir, backupName, previous));
  ORVIK_RETURN_IF_ERROR(WriteInPlace(dos, dosDir, name, bytes));
  return dos.SyncFileSystemOf(dosDir);
}

Status ReadRestOfFile(DosFile& file, std::string* bytes) {
  bytes->clear();
  char buffer[4096];
  while (true) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(buffer, sizeof buffer, &got));
    if (got == 0) return Status::Ok();
    bytes->append(buffer, got);
  }
}

}  // namespace orvik
