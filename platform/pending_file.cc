// A file written whole under a temporary name, then published: fsync the
// file, close it, rename it into place without replacing anything, fsync
// the directory. Until then no search and no MHS sees it; on any failure it
// is removed, so a failed or interrupted write never leaves a half file
// under a real name.
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

constexpr int kAttempts = 64;

Status NotPending() { return Status::Error(StatusCode::kInvalidArgument, "no file pending", 6); }

std::string ParentOf(const std::string& hostPath) {
  size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : hostPath.substr(0, slash);
}

Status SyncDirectory(FileSystem& fs, const std::string& hostDir) {
  int fd;
  ORVIK_RETURN_IF_ERROR(fs.Open(hostDir, kOpenDirectory | kOpenRead, &fd));
  Status s = fs.Sync(fd);
  Status closed = fs.Close(fd);
  return s.ok() ? closed : s;
}

// Brings the content to disk and closes the file (once).
Status Finish(DosFile& file) {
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
  other.dos_ = nullptr;
  other.tempHostPath_.clear();
}

PendingFile& PendingFile::operator=(PendingFile&& other) noexcept {
  if (this != &other) {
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

Status PendingFile::Begin(Dos& dos, const std::string& dosDir) {
  Abandon();
  Dos::Location where;
  ORVIK_RETURN_IF_ERROR(dos.Locate(dosDir, &where));
  std::string absolute = Dos::DosPathOf(where);
  std::string hostDir;
  ORVIK_RETURN_IF_ERROR(dos.ResolveDirectory(where, &hostDir));
  Status s;
  std::string dosPrefix = absolute.back() == '\\' ? absolute : absolute + "\\";
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = RandomTemporaryName();
    std::string hostPath = HostJoin(hostDir, name);
    s = dos.OpenHost(hostPath, dosPrefix + name,
                     kOpenRead | kOpenWrite | kOpenCreate | kOpenExclusive, DosShare::kCompatible,
                     &file_);
    if (s.ok()) {
      dos_ = &dos;
      tempHostPath_ = std::move(hostPath);
      return s;
    }
    if (s.code() != StatusCode::kExists) return s;
  }
  return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
}

Status PendingFile::Publish(const std::string& dosPath) {
  if (!active()) return NotPending();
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
  if (s.code() == StatusCode::kExists) {
    return DosFailure(StatusCode::kExists, kDosFileExists, absolute);
  }
  if (!s.ok()) {
    Abandon();
    return DosError(s, absolute);
  }
  Dos& dos = *dos_;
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
    if (fs.Unlink(hostPath).ok()) dos.directories_.Removed(hostPath, false);
    return DosError(s, absolute);
  }
  *name = std::move(candidate);
  return Status::Ok();
}

void PendingFile::Abandon() {
  if (dos_ == nullptr) return;
  static_cast<void>(file_.Close());
  if (!tempHostPath_.empty()) static_cast<void>(dos_->fs().Unlink(tempHostPath_));
  tempHostPath_.clear();
  dos_ = nullptr;
}

}  // namespace orvik
