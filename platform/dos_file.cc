// An open DOS file: reads, writes and its date, through the FileSystem seam.
#include <array>

#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

constexpr int kDosInvalidHandle = 6;

// Names no path, since a DosFile that was not opened has none to name.
Status NotOpen() {
  return Status::Error(StatusCode::kInvalidArgument, "file not open", kDosInvalidHandle);
}

// Gathered writes go out once this much is waiting.
constexpr size_t kGatherLimit = 64 * 1024;

// A log entry written through a shared handle is a few lines: room for
// them is taken at once rather than grown line by line.
constexpr size_t kSharedEntryRoom = 512;

// A line this long (with its CR LF) is put together on the stack.
constexpr size_t kShortLine = 256;

}  // namespace

DosFile::DosFile(DosFile&& other) noexcept
    : fs_(other.fs_),
      fd_(other.fd_),
      gather_(other.gather_),
      shared_(other.shared_),
      gathered_(std::move(other.gathered_)),
      hostPath_(std::move(other.hostPath_)),
      dosPath_(std::move(other.dosPath_)) {
  // With fd_ at -1 the moved-from object's destructor closes nothing; otherwise the descriptor
  // would be closed under the new owner.
  other.fd_ = -1;
  other.gather_ = false;
  other.shared_ = false;
  // A moved-from string has unspecified content, so it is emptied explicitly.
  other.gathered_.clear();
}

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  // Without this test a self-assignment would close its own file.
  if (this != &other) {
    // The file held until now is flushed and closed first. A failure of that is lost here, so a
    // caller who needs it calls Close itself beforehand.
    static_cast<void>(Close());
    fs_ = other.fs_;
    fd_ = other.fd_;
    gather_ = other.gather_;
    shared_ = other.shared_;
    gathered_ = std::move(other.gathered_);
    hostPath_ = std::move(other.hostPath_);
    dosPath_ = std::move(other.dosPath_);
    other.fd_ = -1;
    other.gather_ = false;
    other.shared_ = false;
    other.gathered_.clear();
  }
  return *this;
}

// Borrows the descriptor instead of duplicating it, so both handles move one file position.
// shared_ is what makes Close leave the descriptor to its owner.
void DosFile::ShareGathered(const DosFile& file) {
  static_cast<void>(Close());
  fs_ = file.fs_;
  fd_ = file.fd_;
  gather_ = true;
  shared_ = true;
  hostPath_ = file.hostPath_;
  dosPath_ = file.dosPath_;
  gathered_.reserve(kSharedEntryRoom);
}

// Callers test isOpen() first, as fs_ and fd_ are used unchecked once something is waiting.
Status DosFile::WriteGathered() {
  if (gathered_.empty()) return Status::Ok();
  Status written = DosError(fs_->Write(fd_, gathered_.data(), gathered_.size()), dosPath_);
  // Emptied after a failed write too: the text is not tried again, and the failure is told once,
  // by the call that caused the flush.
  gathered_.clear();
  return written;
}

// A failed last write goes unreported here; a caller who must know calls Close.
DosFile::~DosFile() { static_cast<void>(Close()); }

Status DosFile::Read(void* buffer, size_t n, size_t* got) {
  *got = 0;
  if (!isOpen()) return NotOpen();
  // Waiting text belongs before the position read from, so it goes out first.
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->Read(fd_, buffer, n, got), dosPath_);
}

// A single Read may give fewer bytes than asked: for 10 bytes, 6 and then 4 take two rounds. On a
// failure *got still counts what came before it.
Status DosFile::ReadFull(void* buffer, size_t n, size_t* got) {
  *got = 0;
  char* bytes = static_cast<char*>(buffer);
  while (*got < n) {
    size_t more = 0;
    ORVIK_RETURN_IF_ERROR(Read(bytes + *got, n - *got, &more));
    // No bytes and no failure means the end of the file; without this stop the loop would not end.
    if (more == 0) break;
    *got += more;
  }
  return Status::Ok();
}

Status DosFile::Write(const void* data, size_t n) {
  if (!isOpen()) return NotOpen();
  if (gather_) {
    gathered_.append(static_cast<const char*>(data), n);
    // With 65535 bytes gathered nothing is written yet; the next byte sends out the whole 65536. A
    // host failure can thus surface in a later call than the one that gave the bytes.
    return gathered_.size() < kGatherLimit ? Status::Ok() : WriteGathered();
  }
  return DosError(fs_->Write(fd_, data, n), dosPath_);
}

Status DosFile::CopyTo(DosFile& target, uint64_t n, uint64_t* copied) {
  *copied = 0;
  if (!isOpen() || !target.isOpen()) return NotOpen();
  // Both descriptors go to one CopyRange call, which can serve just the file system they belong
  // to.
  if (fs_ != target.fs_) {
    return Status::Error(StatusCode::kInvalidArgument, "copy: two file systems");
  }
  // The copy works on the descriptors and knows nothing of gathered text, so both files are
  // brought up to date first.
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  ORVIK_RETURN_IF_ERROR(target.WriteGathered());
  // Failures are laid to this file unless CopyRange says it was the write that failed.
  FsOp failed = FsOp::kRead;
  const Status status = fs_->CopyRange(fd_, target.fd_, n, copied, &failed);
  return DosError(status, failed == FsOp::kWrite ? target.dosPath_ : dosPath_);
}

Status DosFile::ReadAt(void* buffer, size_t n, uint64_t offset, size_t* got) {
  *got = 0;
  if (!isOpen()) return NotOpen();
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->ReadAt(fd_, buffer, n, offset, got), dosPath_);
}

Status DosFile::WriteAt(const std::string& text, uint64_t offset) {
  if (!isOpen()) return NotOpen();
  // This write bypasses the gathering, so text given earlier must reach the file before it.
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->WriteAt(fd_, text.data(), text.size(), offset), dosPath_);
}

Status DosFile::WriteLine(std::string_view text) {
  if (!isOpen()) return NotOpen();
  if (gather_) {
    gathered_.append(text);
    // Goes through Write so that the size limit is tested once, with the line and its CR LF both
    // gathered.
    return Write("\r\n", 2);
  }
  // Still one write per line, so that a line never reaches the file in pieces.
  std::array<char, kShortLine> shortLine;
  std::string longLine;
  char* line = shortLine.data();
  // 254 characters and CR LF just fill the 256 bytes on the stack; 255 take the allocated string.
  if (text.size() + 2 > shortLine.size()) {
    longLine.resize(text.size() + 2);
    line = longLine.data();
  }
  text.copy(line, text.size());
  line[text.size()] = '\r';
  line[text.size() + 1] = '\n';
  return Write(line, text.size() + 2);
}

Status DosFile::Seek(int64_t offset, int whence, uint64_t* position) {
  if (!isOpen()) return NotOpen();
  // Gathered text belongs at the old position; flushed after the seek it would land at the new
  // one.
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->Seek(fd_, offset, whence, position), dosPath_);
}

Status DosFile::Size(uint64_t* size) {
  *size = 0;
  if (!isOpen()) return NotOpen();
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(DosError(fs_->FileStat(fd_, &info), dosPath_));
  *size = info.size;
  return Status::Ok();
}

Status DosFile::Truncate(uint64_t size) {
  if (!isOpen()) return NotOpen();
  // Flushed first so that the cut also covers gathered text, which would otherwise be written
  // after it.
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->Truncate(fd_, size), dosPath_);
}

Status DosFile::Sync() {
  if (!isOpen()) return NotOpen();
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->Sync(fd_), dosPath_);
}

Status DosFile::GetTime(DosFileTime* time) {
  *time = DosFileTime();
  if (!isOpen()) return NotOpen();
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(DosError(fs_->FileStat(fd_, &info), dosPath_));
  *time = DosTimeFromHost(info.modifiedSeconds);
  return Status::Ok();
}

Status DosFile::Info(HostFileInfo* info) {
  *info = HostFileInfo();
  if (!isOpen()) return NotOpen();
  ORVIK_RETURN_IF_ERROR(WriteGathered());
  return DosError(fs_->FileStat(fd_, info), dosPath_);
}

Status DosFile::Close() {
  if (!isOpen()) return Status::Ok();
  // Must come before fd_ is reset, as the flush writes through it.
  Status written = WriteGathered();
  gather_ = false;
  int fd = fd_;
  // Reset before the host close, so that the descriptor is not closed a second time even when that
  // close fails.
  fd_ = -1;
  if (shared_) {
    shared_ = false;
    return written;
  }
  Status closed = DosError(fs_->Close(fd), dosPath_);
  // A failed write is the earlier loss and hides a failure of the close.
  return written.ok() ? closed : written;
}

}  // namespace orvik
