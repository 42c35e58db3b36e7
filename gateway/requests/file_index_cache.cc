#include "gateway/requests/file_index_cache.h"

#include <memory>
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
  // The bytes there when it was opened: a file that grows meanwhile is read
  // as it was, one that shrinks ends where its bytes end.
  // Not cleared first: only the bytes read are ever looked at.
  const size_t want = static_cast<size_t>(size);
  std::unique_ptr<char[]> bytes = std::make_unique_for_overwrite<char[]>(want);
  size_t filled = 0;
  ORVIK_RETURN_IF_ERROR(file.ReadFull(bytes.get(), want, &filled));
  ORVIK_RETURN_IF_ERROR(file.Close());
  table_.Build(std::move(bytes), filled);
  ++reads_;
  held_ = true;
  identity_ = seen;
  *table = &table_;
  return Status::Ok();
}

}  // namespace orvik
