#include "gateway/requests/file_index_cache.h"

#include <utility>

namespace orvik {

Status FileIndexCache::Load(Dos& dos, const std::string& dosPath, const FileIndexTable** table) {
  return Load(dos, dosPath, table, nullptr);
}

Status FileIndexCache::LoadIfPresent(Dos& dos, const std::string& dosPath,
                                     const FileIndexTable** table, bool* found) {
  return Load(dos, dosPath, table, found);
}

Status FileIndexCache::Load(Dos& dos, const std::string& dosPath, const FileIndexTable** table,
                            bool* found) {
  *table = nullptr;
  if (found != nullptr) *found = false;
  std::string hostPath;
  HostFileInfo info;
  Status resolved = dos.Resolve(dosPath, &hostPath, &info);
  // Absent as Dos::Lookup tells it.
  if (found != nullptr &&
      (resolved.IsNotFound() || resolved.code() == StatusCode::kInvalidArgument)) {
    return Status::Ok();
  }
  ORVIK_RETURN_IF_ERROR(resolved);
  if (found != nullptr) *found = true;
  const FileIdentity seen = IdentityOf(info);
  if (held_ && seen == identity_) {
    *table = &table_;
    return Status::Ok();
  }
  // The old table goes first, so that two indexes are never held at once.
  held_ = false;
  table_ = FileIndexTable();

  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file));
  uint64_t size = 0;
  ORVIK_RETURN_IF_ERROR(file.Size(&size));
  if (size > maxTableBytes_) return file.Close();
  // The table keeps the file open, to read the lines a request names.
  ORVIK_RETURN_IF_ERROR(table_.Build(std::move(file), size));
  ++reads_;
  held_ = true;
  identity_ = seen;
  *table = &table_;
  return Status::Ok();
}

}  // namespace orvik
