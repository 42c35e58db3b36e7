// Opening, creating, deleting and renaming files and directories with DOS's
// rules: no replacing on rename, no writing to read-only files, sharing
// modes as advisory locks.
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

constexpr uint32_t kOwnerWrite = 0200;
constexpr int kDosSharingViolation = 32;
constexpr int kUniqueAttempts = 64;

// Looks at the owner's bit alone: 0444 is read-only, 0644 is not, and 0464 is read-only although
// the group may write.
bool IsReadOnly(const HostFileInfo& info) { return !(info.mode & kOwnerWrite); }

// What DOS cannot open: directories, and host entries that are no plain
// file (a FIFO would block the program for ever).
bool IsUnopenable(const HostFileInfo& info) { return !info.isRegular; }

Status Denied(const std::string& dosPath) {
  return DosFailure(StatusCode::kAccessDenied, kDosAccessDenied, dosPath);
}

// A root already ends in its backslash: "F:\" and "A" give "F:\A", while "F:\A" and "B" give
// "F:\A\B". dosDir must not be empty, as back() needs a character.
std::string DosJoin(const std::string& dosDir, const std::string& name) {
  return dosDir.back() == '\\' ? dosDir + name : dosDir + "\\" + name;
}

}  // namespace

// Fills in *file as the last step, once the open and the lock have both succeeded; after a failure
// *file is left closed.
Status Dos::OpenHost(std::string hostPath, std::string dosPath, unsigned flags, DosShare share,
                     DosFile* file) {
  static_cast<void>(file->Close());
  int fd;
  Status s = fs_.Open(hostPath, flags, &fd);
  if (!s.ok()) return DosError(s, dosPath);
  if (share == DosShare::kExclusive || share == DosShare::kDenyWrite) {
    // The shared lock lets several deny-write openers hold the file together, while an exclusive
    // one conflicts with them.
    s = fs_.Lock(fd, share == DosShare::kExclusive ? LockMode::kExclusive : LockMode::kShared);
    if (!s.ok()) {
      // No DosFile owns the descriptor yet, so it has to be closed here or it would leak.
      static_cast<void>(fs_.Close(fd));
      if (s.code() == StatusCode::kBusy) {
        return DosFailure(StatusCode::kBusy, kDosSharingViolation, dosPath);
      }
      return DosError(s, dosPath);
    }
  }
  file->fs_ = &fs_;
  file->fd_ = fd;
  file->hostPath_ = std::move(hostPath);
  file->dosPath_ = std::move(dosPath);
  return Status::Ok();
}

Status Dos::Open(const std::string& dosPath, DosAccess access, DosShare share, DosFile* file) {
  HostFileInfo info;
  return Open(dosPath, access, share, file, &info);
}

Status Dos::Open(const std::string& dosPath, DosAccess access, DosShare share, DosFile* file,
                 HostFileInfo* found) {
  *found = HostFileInfo();
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  std::string absolute = DosPathOf(where);
  std::string hostPath;
  HostFileInfo& info = *found;
  ORVIK_RETURN_IF_ERROR(ResolveNames(where, where.names.size(), Need::kStatus, &hostPath, &info));
  if (IsUnopenable(info)) return Denied(absolute);
  // The owner's bit is tested here rather than left to the host, which would let a privileged user
  // write regardless.
  if (access != DosAccess::kRead && IsReadOnly(info)) return Denied(absolute);
  unsigned flags = access == DosAccess::kRead    ? kOpenRead
                   : access == DosAccess::kWrite ? kOpenWrite
                                                 : kOpenRead | kOpenWrite;
  return OpenHost(std::move(hostPath), std::move(absolute), flags, share, file);
}

Status Dos::OpenIfPresent(const std::string& dosPath, DosFile* file, bool* found,
                          HostFileInfo* info) {
  *found = false;
  *info = HostFileInfo();
  DosFoundPath path;
  ORVIK_RETURN_IF_ERROR(LookupForOpen(dosPath, &path));
  return OpenFound(path, file, found, info);
}

Status Dos::OpenFound(const DosFoundPath& path, DosFile* file, bool* found, HostFileInfo* info) {
  *found = false;
  *info = HostFileInfo();
  if (!path.exists) return Status::Ok();
  *info = path.info;
  // OK with *found false, but *info is already filled in, so the caller can tell a directory from
  // a missing file.
  if (info->isDirectory) return Status::Ok();
  if (IsUnopenable(*info)) return Denied(path.absolute);
  Status opened = OpenHost(path.hostPath, path.absolute, kOpenRead, DosShare::kDenyNone, file);
  // The file may vanish between lookup and open; that counts as absent, though *info still shows
  // what the lookup saw.
  if (opened.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(opened);
  *found = true;
  return Status::Ok();
}

// The host path is passed as the DOS path too, which is why failures name it.
Status Dos::OpenHostFile(const std::string& hostPath, DosFile* file) {
  return OpenHost(hostPath, hostPath, kOpenRead, DosShare::kDenyNone, file);
}

Status Dos::CreateHost(const std::string& dosPath, unsigned flags, DosFile* file) {
  std::string hostPath, absolute;
  bool exists;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(ResolveForCreate(dosPath, &hostPath, &exists, &info, &absolute));
  // Tested on the case-blind lookup: with "readme.txt" on disk, the host's own exclusive create of
  // "README.TXT" would succeed on a case-sensitive file system.
  if (exists && (flags & kOpenExclusive)) {
    return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
  }
  if (exists && (IsUnopenable(info) || IsReadOnly(info))) return Denied(absolute);
  ORVIK_RETURN_IF_ERROR(
      OpenHost(std::move(hostPath), std::move(absolute), flags, DosShare::kCompatible, file));
  // The path is asked of the file because the local string was moved into it. An entry that
  // existed before is nothing new to the cache.
  if (!exists) directories_.Added(file->hostPath(), false);
  return Status::Ok();
}

Status Dos::Create(const std::string& dosPath, DosFile* file) {
  return CreateHost(dosPath, kOpenRead | kOpenWrite | kOpenCreate | kOpenTruncate, file);
}

Status Dos::CreateNew(const std::string& dosPath, DosFile* file) {
  return CreateHost(dosPath, kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive, file);
}

Status Dos::OpenAppend(const std::string& dosPath, DosFile* file) {
  return CreateHost(dosPath, kOpenWrite | kOpenCreate | kOpenAppend, file);
}

Status Dos::CreateUnique(const std::string& dosDir, std::string* name, DosFile* file) {
  name->clear();
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosDir, &where));
  std::string absolute = DosPathOf(where);
  std::string hostDir;
  ORVIK_RETURN_IF_ERROR(ResolveDirectory(where, &hostDir));
  Status s;
  // Just a name already taken leads to another attempt; other failures end the search at once.
  // After 64 collisions the failure names the directory, not a candidate.
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::string candidate = RandomUniqueName();
    s = OpenHost(HostJoin(hostDir, candidate), DosJoin(absolute, candidate),
                 kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive, DosShare::kCompatible,
                 file);
    if (s.ok()) {
      directories_.Added(file->hostPath(), false);
      *name = std::move(candidate);
      return s;
    }
    if (s.code() != StatusCode::kExists) return s;
  }
  return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
}

Status Dos::Delete(const std::string& dosPath) {
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  std::string hostPath;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(ResolveNames(where, where.names.size(), Need::kStatus, &hostPath, &info));
  // The DOS path is written out only for a failure.
  if (info.isDirectory || IsReadOnly(info)) return Denied(DosPathOf(where));
  Status unlinked = fs_.Unlink(hostPath);
  if (!unlinked.ok()) return DosError(unlinked, DosPathOf(where));
  // Told after the host has unlinked the file, so a failed delete leaves the kept entry standing.
  directories_.Removed(hostPath, false);
  return Status::Ok();
}

namespace {

// The directory itself: "F:\A\B\" and "F:\A\B" name the same one.
std::string WithoutTrailingBackslash(std::string dosDir) {
  // "F:\" has 3 characters and keeps its backslash, being the root; "F:\A\" becomes "F:\A". One
  // separator at most is taken off.
  if (dosDir.size() > 3 && (dosDir.back() == '\\' || dosDir.back() == '/')) dosDir.pop_back();
  return dosDir;
}

}  // namespace

Status Dos::SyncFileSystemOf(const std::string& dosDir) {
  const std::string dir = WithoutTrailingBackslash(dosDir);
  std::string hostDir;
  ORVIK_RETURN_IF_ERROR(ResolveWhere(dir, &hostDir));
  // The sync call wants a descriptor, so the directory itself is opened. It is closed whether or
  // not the sync worked, and a failed sync is reported before a failed close.
  int fd = -1;
  ORVIK_RETURN_IF_ERROR(DosError(fs_.Open(hostDir, kOpenRead | kOpenDirectory, &fd), dir));
  Status synced = DosError(fs_.SyncFileSystem(fd), dir);
  Status closed = DosError(fs_.Close(fd), dir);
  return synced.ok() ? closed : synced;
}

Status Dos::FreeSpaceOf(const std::string& dosDir, uint64_t* bytes) {
  const std::string dir = WithoutTrailingBackslash(dosDir);
  std::string hostDir;
  ORVIK_RETURN_IF_ERROR(ResolveWhere(dir, &hostDir));
  return DosError(fs_.FreeSpaceAt(hostDir, bytes), dir);
}

// Asks at dir.hostDir without a lookup; dosDir serves just to name a failure.
Status Dos::FreeSpaceOf(const ResolvedDirectory& dir, const std::string& dosDir, uint64_t* bytes) {
  // The DOS path is written out only for a failure.
  Status free = fs_.FreeSpaceAt(dir.hostDir, bytes);
  return free.ok() ? free : DosError(free, WithoutTrailingBackslash(dosDir));
}

// Sets *absolute before it refuses or looks anything up, so that once Locate succeeds the caller
// has the path for its own messages.
Status Dos::LocateRenameSource(const std::string& from, std::string* absolute,
                               std::string* hostPath, HostFileInfo* info) const {
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(from, &where));
  *absolute = DosPathOf(where);
  if (where.names.empty()) return Denied(*absolute);
  return ResolveNames(where, where.names.size(), Need::kStatus, hostPath, info);
}

Status Dos::DeleteIfExists(const std::string& dosPath) {
  Status deleted = Delete(dosPath);
  // Not found also covers a missing directory on the way and a drive that is not mapped, so these
  // count as success too.
  return deleted.IsNotFound() ? Status::Ok() : deleted;
}

Status Dos::Rename(const std::string& from, const std::string& to) {
  std::string fromAbsolute, fromHost;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(LocateRenameSource(from, &fromAbsolute, &fromHost, &info));
  std::string toHost, toAbsolute;
  bool exists;
  HostFileInfo toInfo;
  ORVIK_RETURN_IF_ERROR(ResolveForCreate(to, &toHost, &exists, &toInfo, &toAbsolute));
  if (exists) {
    // The lookup gives an existing entry under its own spelling, so renaming "readme.txt" to
    // "README.TXT" ends here and the name on disk keeps its case.
    if (toHost == fromHost) return Status::Ok();  // the same entry under another spelling
    return DosFailure(StatusCode::kExists, kDosFileExists, toAbsolute);
  }
  // The name may have been taken since the lookup, so the host is asked to refuse a replacement as
  // well.
  ORVIK_RETURN_IF_ERROR(DosError(fs_.RenameNoReplace(fromHost, toHost), fromAbsolute));
  // The kind matters: for a directory, what is kept below the old path must go too, since those
  // host paths no longer exist.
  directories_.Removed(fromHost, info.isDirectory);
  directories_.Added(toHost, info.isDirectory);
  return Status::Ok();
}

Status Dos::ReplaceFile(const std::string& from, const std::string& to) {
  std::string fromAbsolute, fromHost;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(LocateRenameSource(from, &fromAbsolute, &fromHost, &info));
  if (!info.isRegular) return Denied(fromAbsolute);
  std::string toHost, toAbsolute;
  bool exists;
  HostFileInfo toInfo;
  ORVIK_RETURN_IF_ERROR(ResolveForCreate(to, &toHost, &exists, &toInfo, &toAbsolute));
  if (exists && (IsUnopenable(toInfo) || IsReadOnly(toInfo))) return Denied(toAbsolute);
  // Unlike Rename this uses the host call that replaces, so the checks above are what keeps a
  // read-only target from being overwritten.
  ORVIK_RETURN_IF_ERROR(DosError(fs_.Rename(fromHost, toHost), fromAbsolute));
  // Removed comes before Added: when both paths name the same entry, the other order would leave
  // it missing from the cache.
  directories_.Removed(fromHost, false);
  directories_.Added(toHost, false);
  const size_t slash = toHost.find_last_of('/');
  // "/srv/in/A.TXT" gives "/srv/in"; for "/A.TXT" the slash is at 0 and the cut would leave an
  // empty string, hence "/".
  const std::string hostDir = slash == 0 ? "/" : toHost.substr(0, slash);
  int fd = -1;
  // The rename has happened by now. A failure from here on means that the new name may not be on
  // disk yet, not that the old file is still in place.
  ORVIK_RETURN_IF_ERROR(DosError(fs_.Open(hostDir, kOpenRead | kOpenDirectory, &fd), toAbsolute));
  Status synced = DosError(fs_.Sync(fd), toAbsolute);
  Status closed = DosError(fs_.Close(fd), toAbsolute);
  return synced.ok() ? closed : synced;
}

Status Dos::MakeDirectory(const std::string& dosPath) {
  std::string hostPath, absolute;
  bool exists;
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(ResolveForCreate(dosPath, &hostPath, &exists, &info, &absolute));
  // The status code is kExists but the DOS number is that of access denied, so a caller looking
  // for a taken name must test the code.
  if (exists) return DosFailure(StatusCode::kExists, kDosAccessDenied, absolute);
  ORVIK_RETURN_IF_ERROR(DosError(fs_.MakeDirectory(hostPath), absolute));
  directories_.Added(hostPath, true);
  return Status::Ok();
}

Status Dos::RemoveDirectory(const std::string& dosPath) {
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  std::string absolute = DosPathOf(where);
  // Without names the path is a root, which has no entry in a parent to remove.
  if (where.names.empty()) return Denied(absolute);
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(ResolveDirectory(where, &hostPath));
  // Compares with the current directory of the path's own drive, even when another drive is
  // current. A server path has drive 0 and no current directory, and must not reach the index: 'F'
  // - 'A' is 5, but 0 - 'A' is negative.
  if (where.drive != 0 && absolute == where.prefix + currentDirs_[where.drive - 'A']) {
    return DosFailure(StatusCode::kAccessDenied, kDosCurrentDirectory, absolute);
  }
  ORVIK_RETURN_IF_ERROR(DosError(fs_.RemoveDirectory(hostPath), absolute));
  // Passing true also drops what is kept below the directory, so a later one of the same name
  // starts afresh.
  directories_.Removed(hostPath, true);
  return Status::Ok();
}

}  // namespace orvik
