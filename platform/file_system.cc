/*
 * Spells the operation names used in fault lists and supplies the FileSystem defaults that a
 * subclass inherits unless it overrides them. Both name functions work from one table indexed by
 * FsOp. The stat, copy, positioned and free-space defaults are built from the class's own virtual
 * calls, such as Stat, Read, Write and Seek, so a subclass's versions of those run for every
 * piece. An error from such a call generally ends the operation, and results stored before it stay
 * in place.
 */
#include "platform/file_system.h"

#include <cstdio>
#include <memory>
#include <utility>

namespace orvik {

namespace {

constexpr const char* kOpNames[] = {
    "open",  "read",    "write", "sync", "close", "rename", "unlink",   "mkdir",
    "rmdir", "readdir", "stat",  "attr", "lock",  "seek",   "truncate",
};
constexpr int kOpCount = sizeof(kOpNames) / sizeof(kOpNames[0]);
// This checks the count, not the order: a new FsOp also needs its name at the same index, or
// FsOpName and ParseFsOp pair it with the wrong word.
static_assert(kOpCount == static_cast<int>(FsOp::kTruncate) + 1);

}  // namespace

const char* FsOpName(FsOp op) {
  int index = static_cast<int>(op);
  return index >= 0 && index < kOpCount ? kOpNames[index] : "?";
}

// The match is exact, case included, and *op keeps its old value when nothing matches.
bool ParseFsOp(const std::string& name, FsOp* op) {
  for (int i = 0; i < kOpCount; ++i) {
    if (name == kOpNames[i]) {
      *op = static_cast<FsOp>(i);
      return true;
    }
  }
  return false;
}

Status FileSystem::StatEntries(const std::string& dir, const std::vector<std::string>& names,
                               const std::string& xattrName,
                               std::vector<HostEntryDetails>* details) {
  // Drops the results of an earlier call, so that an entry skipped below still reads as not found.
  details->assign(names.size(), HostEntryDetails());
  std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  bool xattrs = !xattrName.empty();
  for (size_t i = 0; i < names.size(); ++i) {
    HostEntryDetails& d = (*details)[i];
    std::string path = prefix + names[i];
    Status s = Stat(path, &d.info);
    if (s.IsNotFound()) continue;
    if (!s.ok()) return s;
    d.found = true;
    if (!xattrs) continue;
    s = GetXattr(path, xattrName, &d.xattr);
    if (s.ok()) {
      d.hasXattr = true;
    } else if (s.code() == StatusCode::kNotSupported) {
      xattrs = false;  // the same file system holds every entry
    } else if (!s.IsNotFound() && s.code() != StatusCode::kAccessDenied) {
      return s;
    }
  }
  return Status::Ok();
}

Status FileSystem::CopyRange(int from, int to, uint64_t n, uint64_t* copied, FsOp* failed) {
  // Not cleared first: every byte written is one read.
  constexpr size_t kBlock = 64 * 1024;
  *copied = 0;
  *failed = FsOp::kRead;
  if (n == 0) return Status::Ok();
  const std::unique_ptr<char[]> block = std::make_unique_for_overwrite<char[]>(kBlock);
  while (*copied < n) {
    const uint64_t left = n - *copied;
    size_t got = 0;
    *failed = FsOp::kRead;
    ORVIK_RETURN_IF_ERROR(Read(from, block.get(), left < kBlock ? left : kBlock, &got));
    // A read of nothing is the end of `from`: Ok comes back with *copied below n.
    if (got == 0) break;
    *failed = FsOp::kWrite;
    ORVIK_RETURN_IF_ERROR(Write(to, block.get(), got));
    *copied += got;
  }
  return Status::Ok();
}

Status FileSystem::WriteAt(int fd, const void* data, size_t n, uint64_t offset) {
  uint64_t position = 0;
  ORVIK_RETURN_IF_ERROR(Seek(fd, static_cast<int64_t>(offset), SEEK_SET, &position));
  return Write(fd, data, n);
}

Status FileSystem::ReadAt(int fd, void* buffer, size_t n, uint64_t offset, size_t* got) {
  *got = 0;
  uint64_t position = 0;
  ORVIK_RETURN_IF_ERROR(Seek(fd, static_cast<int64_t>(offset), SEEK_SET, &position));
  char* bytes = static_cast<char*>(buffer);
  // Short reads are joined: with n = 10 and pieces of 4, 4 and 2, three passes fill the buffer.
  while (*got < n) {
    size_t more = 0;
    ORVIK_RETURN_IF_ERROR(Read(fd, bytes + *got, n - *got, &more));
    if (more == 0) break;
    *got += more;
  }
  return Status::Ok();
}

Status FileSystem::FreeSpaceAt(const std::string& path, uint64_t* bytes) {
  int fd = -1;
  ORVIK_RETURN_IF_ERROR(Open(path, kOpenRead | kOpenDirectory, &fd));
  // The descriptor is closed even when counting fails, and that failure outranks one from Close.
  Status counted = FreeSpace(fd, bytes);
  Status closed = Close(fd);
  return counted.ok() ? closed : counted;
}

Status FileSystem::GetWorkingDirectory(std::string* path) {
  path->clear();
  return Status::Error(StatusCode::kNotSupported, "no working directory");
}

}  // namespace orvik
