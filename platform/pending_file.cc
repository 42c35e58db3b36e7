// A file written whole under a temporary name, then published: fsync the
// file, close it, rename it into place without replacing anything, fsync
// the directory. Until then no search and no MHS sees it; on any failure it
// is removed, so a failed or interrupted write never leaves a half file
// under a real name.
#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

// Bounds the search for a free random name. Only a name already taken leads to another try; other
// errors end the loop at once.
constexpr int kAttempts = 64;

Status NotPending() { return Status::Error(StatusCode::kInvalidArgument, "no file pending", 6); }

// The root slash is kept: "/x" gives "/", where cutting at the slash would give an empty path. A
// bare name gives ".".
std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// A rename is sure to survive a crash only once its directory is synced too. The descriptor is
// closed even when the sync fails, and the sync's error is the one reported.
Status SyncDirectory(FileSystem& fs, const std::string& hostDir) {
  int fd;
  ORVIK_RETURN_IF_ERROR(fs.Open(hostDir, kOpenDirectory | kOpenRead, &fd));
  Status s = fs.Sync(fd);
  Status closed = fs.Close(fd);
  return s.ok() ? closed : s;
}

// Brings the content to disk and closes the file (once).
Status Finish(DosFile& file) {
  // A second Publish after a name clash finds the file already synced and closed, and goes
  // straight on to the rename.
  if (!file.isOpen()) return Status::Ok();
  Status s = file.Sync();
  Status closed = file.Close();
  return s.ok() ? closed : s;
}

}  // namespace

PendingFile::PendingFile(PendingFile&& other) noexcept
    : dos_(other.dos_),
      file_(std::move(other.file_)),
      tempHostPath_(std::move(other.tempHostPath_)) {
  // With dos_ null the other object's Abandon returns at once, so the temporary file has one owner
  // and is not unlinked by the object moved from.
  other.dos_ = nullptr;
  other.tempHostPath_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
    // The file held so far must go before its path is overwritten; afterwards nothing would know
    // its name.
    Abandon();
    dos_ = other.dos_;
    file_ = std::move(other.file_);
    tempHostPath_ = std::move(other.tempHostPath_);
    other.dos_ = nullptr;
    other.tempHostPath_.clear();
  }
  return *this;
}

PendingFile::~PendingFile() { Abandon(); }

Status ResolveDirectoryOf(const Dos& dos, const std::string& dosDir, ResolvedDirectory* dir) {
  Dos::Location where;
  ORVIK_RETURN_IF_ERROR(dos.Locate(dosDir, &where));
  dir->dosPath = Dos::DosPathOf(where);
  ORVIK_RETURN_IF_ERROR(dos.ResolveDirectory(where, &dir->hostDir));
  dir->dosPrefix = dir->dosPath;
  // The prefix ends in a backslash whether or not the path does, so callers append a file name
  // directly.
  if (dir->dosPrefix.empty() || dir->dosPrefix.back() != '\\') dir->dosPrefix += '\\';
  return Status::Ok();
}

Status PendingFile::Begin(Dos& dos, const std::string& dosDir) {
  // Done before resolving, so an earlier pending file is gone even when dosDir turns out not to
  // exist.
  Abandon();
  ResolvedDirectory dir;
  ORVIK_RETURN_IF_ERROR(ResolveDirectoryOf(dos, dosDir, &dir));
  return Begin(dos, dir);
}

// Creates the file exclusively under a random temporary name and draws another name on a clash.
// dos_ is set only once the open has succeeded, so a failed Begin leaves nothing for Abandon to
// remove.
Status PendingFile::Begin(Dos& dos, const ResolvedDirectory& dir) {
  Abandon();
  Status s;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Both paths are built in room reserved for them, and the file keeps them.
    std::string hostPath;
    hostPath.reserve(dir.hostDir.size() + 1 + kTemporaryNameLength);
    HostJoinInto(dir.hostDir, {}, &hostPath);
    const size_t nameStart = hostPath.size();
    AppendTemporaryName(&hostPath);
    // A view into hostPath: it must be copied into dosPath before hostPath is moved away below.
    const std::string_view name = std::string_view(hostPath).substr(nameStart);
    std::string dosPath;
    dosPath.reserve(dir.dosPrefix.size() + name.size());
    dosPath = dir.dosPrefix;
    dosPath += name;
    s = dos.OpenHost(std::move(hostPath), std::move(dosPath),
                     kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive, DosShare::kCompatible,
                     &file_);
    if (s.ok()) {
      dos_ = &dos;
      // Taken back from the file, because the local hostPath has been moved from.
      tempHostPath_ = file_.hostPath();
      return s;
    }
    if (s.code() != StatusCode::kExists) return s;
  }
  return DosFailure(StatusCode::kExists, kDosFileExists, dir.dosPath);
}

// When the name is taken the file stays pending, so the caller may call Publish again with another
// name. Other failures before the rename remove it, and after the rename nothing is pending,
// whatever the result.
Status PendingFile::Publish(const std::string& dosPath) {
  if (!active()) return NotPending();
  // The content must reach the disk before the rename, or a crash could leave the real name on a
  // file with missing data.
  Status s = Finish(file_);
  std::string hostPath, absolute;
  bool exists = false;
  HostFileInfo info;
  if (s.ok()) s = dos_->ResolveForCreate(dosPath, &hostPath, &exists, &info, &absolute);
  if (!s.ok()) {
    Abandon();
    return s;
  }
  if (exists) return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
  FileSystem& fs = dos_->fs();
  s = fs.RenameNoReplace(tempHostPath_, hostPath);
  // Another process may have created the name since ResolveForCreate looked. The rename itself
  // refuses to replace it, so this case ends like the earlier check.
  if (s.code() == StatusCode::kExists) {
    return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
  }
  if (!s.ok()) {
    Abandon();
    return DosError(s, absolute);
  }
  Dos& dos = *dos_;
  // The temporary name no longer exists, so ownership ends here and the destructor has nothing to
  // unlink. The reference dos keeps the object reachable for the steps below.
  tempHostPath_.clear();
  dos_ = nullptr;
  dos.directories_.Added(hostPath, false);
  s = SyncDirectory(fs, ParentOf(hostPath));
  if (!s.ok()) {
    // Not known to be on disk: take it back, so failure means "not published".
    if (fs.Unlink(hostPath).ok()) dos.directories_.Removed(hostPath, false);
    return DosError(s, absolute);
  }
  return Status::Ok();
}

// Tries random names with the rename itself as the test, so no gap lies between finding a name
// free and taking it. Unlike Publish, it abandons the file even when all tries clash. *name stays
// empty on failure. Without DirectorySync::kNow the new entry is not synced here;
// SyncDirectoryNames can do that once for several files.
Status PendingFile::PublishUnique(const std::string& dosDir, std::string* name,
                                  DirectorySync directorySync) {
  name->clear();
  if (!active()) return NotPending();
  Status s = Finish(file_);
  Dos::Location where;
  if (s.ok()) s = dos_->Locate(dosDir, &where);
  std::string absolute = Dos::DosPathOf(where);
  std::string hostDir;
  HostFileInfo info;
  if (s.ok()) s = dos_->ResolveNames(where, where.names.size(), Dos::Need::kKind, &hostDir, &info);
  // Resolving also succeeds for a plain file, so the kind has to be tested separately.
  if (s.ok() && !info.isDirectory) {
    s = DosFailure(StatusCode::kNotFound, kDosPathNotFound, absolute);
  }
  if (!s.ok()) {
    Abandon();
    return s;
  }
  FileSystem& fs = dos_->fs();
  std::string candidate, hostPath;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    candidate = RandomUniqueName();
    hostPath = HostJoin(hostDir, candidate);
    s = fs.RenameNoReplace(tempHostPath_, hostPath);
    if (s.code() != StatusCode::kExists) break;
  }
  if (!s.ok()) {
    Abandon();
    return DosError(s, absolute);
  }
  Dos& dos = *dos_;
  tempHostPath_.clear();
  dos_ = nullptr;
  dos.directories_.Added(hostPath, false);
  if (directorySync == DirectorySync::kNow) s = SyncDirectory(fs, hostDir);
  if (!s.ok()) {
    // directories_ is told of the removal only if the unlink worked; otherwise the file is still
    // there under its new name.
    if (fs.Unlink(hostPath).ok()) dos.directories_.Removed(hostPath, false);
    return DosError(s, absolute);
  }
  *name = std::move(candidate);
  return Status::Ok();
}

// Closes the file without syncing it and gives up ownership, leaving it on disk under its
// temporary name. The caller then has to end it with PublishTemporary, AppendTemporary or
// RemoveTemporary.
Status PendingFile::Complete(std::string* tempName) {
  tempName->clear();
  if (!active()) return NotPending();
  Status closed = file_.Close();
  if (!closed.ok()) {
    Abandon();
    return closed;
  }
  const size_t slash = tempHostPath_.rfind('/');
  // Only the last component is handed out, as those functions take the directory separately:
  // "/srv/q/T1" gives "T1".
  tempName->assign(tempHostPath_, slash + 1);
  tempHostPath_.clear();
  dos_ = nullptr;
  return Status::Ok();
}

namespace {

// Only the names PendingFile gives: nothing else is ever renamed or removed here.
Status CheckTemporaryName(const ResolvedDirectory& dir, const std::string& tempName) {
  // The name is joined to the host directory, so a "/" in it could lead to a different one.
  if (tempName.find('/') != std::string::npos || !tempName.starts_with(kTemporaryPrefix)) {
    return Status::Invalid(dir.dosPrefix + ": not a temporary file name");
  }
  return Status::Ok();
}

}  // namespace

Status PublishTemporary(Dos& dos, const std::string& dosDir, const std::string& tempName,
                        const std::string& name) {
  ResolvedDirectory dir;
  ORVIK_RETURN_IF_ERROR(ResolveDirectoryOf(dos, dosDir, &dir));
  return PublishTemporary(dos, dir, tempName, name);
}

// On a clash the temporary file keeps its name and the call can be repeated with another. The
// directory is not synced here; SyncDirectoryNames does that.
Status PublishTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName,
                        const std::string& name) {
  ORVIK_RETURN_IF_ERROR(CheckTemporaryName(dir, tempName));
  if (!IsValidDosName(name)) {
    return Status::Invalid(dir.dosPrefix + name + ": not a valid DOS name");
  }
  // The host name is upper case however the caller spelt it, while error texts show the name as
  // given.
  const std::string hostPath = HostJoin(dir.hostDir, AsciiUpperCase(name));
  Status renamed = dos.fs().RenameNoReplace(HostJoin(dir.hostDir, tempName), hostPath);
  if (renamed.code() == StatusCode::kExists) {
    return DosFailure(StatusCode::kExists, kDosFileExists, dir.dosPrefix + name);
  }
  if (renamed.ok()) {
    dos.directories_.Added(hostPath, false);
    return renamed;
  }
  return DosError(renamed, dir.dosPrefix + name);
}

Status SyncDirectoryNames(Dos& dos, const ResolvedDirectory& dir) {
  Status synced = SyncDirectory(dos.fs(), dir.hostDir);
  return synced.ok() ? synced : DosError(synced, dir.dosPath);
}

// Renames within the same directory, so no content is copied and PublishTemporary can bring the
// file back. *tempName stays empty on failure.
Status HideAsTemporary(Dos& dos, const std::string& dosPath, std::string* tempName) {
  tempName->clear();
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(dos.Resolve(dosPath, &hostPath));
  const std::string hostDir = hostPath.substr(0, hostPath.rfind('/'));
  Status renamed;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = RandomTemporaryName();
    renamed = dos.fs().RenameNoReplace(hostPath, HostJoin(hostDir, name));
    if (renamed.ok()) {
      dos.directories_.Removed(hostPath, false);
      *tempName = std::move(name);
      return renamed;
    }
    if (renamed.code() != StatusCode::kExists) break;
  }
  return DosError(renamed, dosPath);
}

// Can be repeated after an interruption if given the same offset. With offset 100 and a 30-byte
// entry, a run stopped at 112 bytes is cut back to 100 and written again up to 130. Whatever the
// target holds beyond offset is lost, so nothing else may be appended before the entry is
// finished.
Status AppendTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName,
                       const std::string& name, uint64_t offset) {
  ORVIK_RETURN_IF_ERROR(CheckTemporaryName(dir, tempName));
  const std::string& absolute = dir.dosPrefix;
  FileSystem& fs = dos.fs();
  int from = -1;
  Status opened = fs.Open(HostJoin(dir.hostDir, tempName), kOpenRead, &from);
  // The temporary file is removed last, so its absence means that an earlier call completed the
  // append.
  if (opened.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(DosError(opened, absolute));
  std::string targetHost;
  Status s = dos.ResolveForCreate(absolute + name, &targetHost);
  int to = -1;
  if (s.ok()) s = DosError(fs.Open(targetHost, kOpenWrite | kOpenCreate, &to), absolute + name);
  if (s.ok()) dos.directories_.Added(targetHost, false);
  HostFileInfo info;
  if (s.ok()) s = DosError(fs.FileStat(to, &info), absolute + name);
  if (s.ok() && info.size > offset) s = DosError(fs.Truncate(to, offset), absolute + name);
  uint64_t position = 0;
  if (s.ok()) s = DosError(fs.Seek(to, 0, SEEK_END, &position), absolute + name);
  std::string block(64 * 1024, '\0');
  while (s.ok()) {
    size_t got = 0;
    s = DosError(fs.Read(from, block.data(), block.size(), &got), absolute);
    if (!s.ok() || got == 0) break;
    s = DosError(fs.Write(to, block.data(), got), absolute + name);
  }
  if (s.ok()) s = DosError(fs.Sync(to), absolute + name);
  if (to >= 0) {
    Status closed = fs.Close(to);
    // A close can report a late write error, so it counts for the target; the source was only
    // read, and its result is dropped.
    if (s.ok()) s = DosError(closed, absolute + name);
  }
  static_cast<void>(fs.Close(from));
  if (!s.ok()) return s;
  // Only once the entry is whole in its file may the next start forget it.
  return RemoveTemporary(dos, dir, tempName);
}

Status RemoveTemporary(Dos& dos, const std::string& dosDir, const std::string& tempName) {
  ResolvedDirectory dir;
  ORVIK_RETURN_IF_ERROR(ResolveDirectoryOf(dos, dosDir, &dir));
  return RemoveTemporary(dos, dir, tempName);
}

Status RemoveTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName) {
  ORVIK_RETURN_IF_ERROR(CheckTemporaryName(dir, tempName));
  Status removed = dos.fs().Unlink(HostJoin(dir.hostDir, tempName));
  // An absent file counts as removed, so repeating the call after an interruption succeeds.
  if (removed.ok() || removed.IsNotFound()) return Status::Ok();
  return DosError(removed, dir.dosPrefix);
}

// The name is only seen to be free, not reserved: another process can take it before the caller
// creates the file, so that creation must still expect a clash.
Status NewUniqueName(const Dos& dos, const std::string& dosDir, std::string* name) {
  const std::string dir = dosDir.empty() || dosDir.back() == '\\' ? dosDir : dosDir + "\\";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *name = RandomUniqueName();
    bool exists = true;
    ORVIK_RETURN_IF_ERROR(dos.Lookup(dir + *name, &exists));
    if (!exists) return Status::Ok();
  }
  name->clear();
  return DosFailure(StatusCode::kExists, kDosFileExists, dosDir);
}

Status NewUniqueName(const Dos& dos, const ResolvedDirectory& dir, std::string* name) {
  std::string hostName;
  HostFileInfo info;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    *name = RandomUniqueName();
    bool exists = true;
    // A walk of one step, into a directory resolved before.
    dos_internal::DirectoryCache::Walk walk;
    // Looks in the resolved host directory directly, so dosDir is not walked again for each
    // candidate.
    Status s =
        dos.FindEntry(dir.hostDir, *name, Dos::Need::kStatus, &hostName, &info, &exists, &walk);
    // As Lookup: a failure that says "absent" is no failure.
    if (!s.ok() && !s.IsNotFound() && s.code() != StatusCode::kInvalidArgument) {
      return DosError(s, dir.dosPrefix + *name);
    }
    if (!s.ok() || !exists) return Status::Ok();
  }
  name->clear();
  return DosFailure(StatusCode::kExists, kDosFileExists, dir.dosPrefix);
}

// A non-null dos_ marks a file still to be removed, and clearing it makes further calls harmless.
// The Dos object must therefore outlive a pending file. Errors are dropped because the destructor
// has no way to report them.
void PendingFile::Abandon() {
  if (dos_ == nullptr) return;
  static_cast<void>(file_.Close());
  if (!tempHostPath_.empty()) static_cast<void>(dos_->fs().Unlink(tempHostPath_));
  tempHostPath_.clear();
  dos_ = nullptr;
}

}  // namespace orvik
