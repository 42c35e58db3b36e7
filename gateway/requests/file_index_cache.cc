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
  const Identity seen{info.device, info.inode, info.size, info.modifiedSeconds,
                      info.modifiedNanoseconds};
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
  // The bytes there when it was opened: a file that grows meanwhile is read
  // as it was, one that shrinks ends where its bytes end.
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t filled = 0;
  while (filled < bytes.size()) {
    size_t got = 0;
    ORVIK_RETURN_IF_ERROR(file.Read(bytes.data() + filled, bytes.size() - filled, &got));
    if (got == 0) break;
    filled += got;
  }
  ORVIK_RETURN_IF_ERROR(file.Close());
  bytes.resize(filled);
  table_.Build(std::move(bytes));
  ++reads_;
  held_ = true;
  identity_ = seen;
  *table = &table_;
  return Status::Ok();
}

}  // namespace orvik
