// The host's file system. Every call that can be interrupted by a signal is
// retried on EINTR, and every failure comes back as the Status that
// StatusFromErrno (fs_errors.h) makes of errno.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "platform/fs_errors.h"
#include "platform/held_directories.h"

namespace orvik {

namespace {

// Names the file in errors of calls that have just a descriptor and no path to show.
std::string FdText(int fd) { return "descriptor " + std::to_string(fd); }

HostFileInfo InfoFromStat(const struct stat& st) {
  HostFileInfo info;
  info.isDirectory = S_ISDIR(st.st_mode);
  info.isRegular = S_ISREG(st.st_mode);
  info.size = static_cast<uint64_t>(st.st_size);
  info.modifiedSeconds = st.st_mtim.tv_sec;
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
  // The type has already gone into isDirectory and isRegular above.
  info.mode = st.st_mode & 07777;
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
  info.modifiedNanoseconds = st.st_mtim.tv_nsec;
  return info;
}

// getxattrat (Linux 6.13) reads an attribute relative to an open directory,
// sparing a search a path walk per entry. Older kernels say ENOSYS once and
// the path form is used from then on.
#if defined(SYS_getxattrat)
constexpr long kGetxattrat = SYS_getxattrat;
#elif defined(__x86_64__) || defined(__aarch64__)
constexpr long kGetxattrat = 464;
#else
constexpr long kGetxattrat = -1;
#endif
// Starts false where no call number is known, and is switched off for the whole process at the
// first ENOSYS; nothing turns it on again.
std::atomic<bool> haveGetxattrat{kGetxattrat >= 0};

// The argument block the kernel reads for getxattrat, so the order and widths of the fields are
// fixed. The buffer's address travels as a 64-bit integer whatever the pointer size.
struct XattrArgs {
  uint64_t value;
  uint32_t size;
  uint32_t flags;
};

// Like getxattr(dir/name), relative to dirFd when the kernel allows.
ssize_t GetXattrAt(int dirFd, const char* name, const std::string& path, const char* attribute,
                   char* buffer, size_t size) {
  // Relaxed order is enough because the flag guards no other data: a thread that still sees true
  // makes one more call, gets ENOSYS and falls back as well.
  if (haveGetxattrat.load(std::memory_order_relaxed)) {
    XattrArgs args{reinterpret_cast<uintptr_t>(buffer), static_cast<uint32_t>(size), 0};
    long result = ::syscall(kGetxattrat, dirFd, name, 0, attribute, &args, sizeof(args));
    // Failures other than ENOSYS are the real answer and go back with errno set, which StatEntries
    // tells apart. With ENOSYS the same request is made again by path, so `path` must name the
    // same file as dirFd and name.
    if (result >= 0 || errno != ENOSYS) return static_cast<ssize_t>(result);
    haveGetxattrat.store(false, std::memory_order_relaxed);
  }
  return ::getxattr(path.c_str(), attribute, buffer, size);
}

// Writes all n bytes, at the file's position or, with an offset, from
// there on; a write that takes nothing means the disk is full.
Status WriteWhole(int fd, const void* data, size_t n, uint64_t* offset) {
  // A partial write moves the pointer, the count and any offset together. With 10 bytes for offset
  // 100, a call that takes 4 leaves 6 bytes to go at offset 104. When n is 0 no call is made and
  // the result is Ok.
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t result =
        offset == nullptr ? ::write(fd, p, n) : ::pwrite(fd, p, n, static_cast<off_t>(*offset));
    if (result < 0) {
      if (errno == EINTR) continue;
      return StatusFromErrno(errno, FsOp::kWrite, FdText(fd));
    }
    // A return of 0 sets no errno, so ENOSPC is supplied here; going round again could loop for
    // ever.
    if (result == 0) return StatusFromErrno(ENOSPC, FsOp::kWrite, FdText(fd));
    p += result;
    n -= static_cast<size_t>(result);
    if (offset != nullptr) *offset += static_cast<uint64_t>(result);
  }
  return Status::Ok();
}

// Calls on a descriptor go straight to the kernel. Most calls on a path first ask held_ for a
// directory descriptor and the name to use with it, then make the *at form of the system call; the
// attribute calls, rmdir and the link() fallback use the full path. Calls that rename or remove a
// name also tell held_ to forget it, since a descriptor kept under that name would no longer stand
// for what the path means.
class RealFileSystem : public FileSystem {
 public:
  void HoldDirectories() override { held_.TurnOn(); }
  void DropHeldDirectories() override { held_.DropAll(); }

  Status Open(const std::string& path, unsigned flags, int* fd) override {
    *fd = -1;
    // Close-on-exec keeps the descriptor from leaking into programs this process starts.
    int oflags = O_CLOEXEC;
    // A directory is opened for reading even if kOpenWrite is given too, since Linux refuses to
    // open one for writing. With neither read nor write asked for, the last branch opens for
    // reading as well.
    if (flags & kOpenDirectory) {
      oflags |= O_RDONLY | O_DIRECTORY;
    } else if ((flags & kOpenRead) && (flags & kOpenWrite)) {
      oflags |= O_RDWR;
    } else if (flags & kOpenWrite) {
      oflags |= O_WRONLY;
    } else {
      oflags |= O_RDONLY;
    }
    if (flags & kOpenCreate) oflags |= O_CREAT;
    // O_EXCL without O_CREAT is undefined for ordinary files, so kOpenExclusive on its own is
    // ignored.
    if ((flags & kOpenCreate) && (flags & kOpenExclusive)) oflags |= O_EXCL;
    if (flags & kOpenTruncate) oflags |= O_TRUNC;
    if (flags & kOpenAppend) oflags |= O_APPEND;
    const char* name;
    // The descriptor and the name from At belong together: the name is to be resolved from that
    // directory and from no other. Errors still quote the full path.
    const int dirFd = held_.At(path, &name);
    int result;
    do {
      // The mode matters just when a file is created, and the process's umask takes bits away from
      // it.
      result = ::openat(dirFd, name, oflags, 0666);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return StatusFromErrno(errno, FsOp::kOpen, path);
    *fd = result;
    return Status::Ok();
  }

  // Makes one successful read at most, so fewer than n bytes can come before the end of the file;
  // a caller that needs them all must loop or use ReadAt.
  Status Read(int fd, void* buffer, size_t n, size_t* got) override {
    *got = 0;
    ssize_t result;
    do {
      result = ::read(fd, buffer, n);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return StatusFromErrno(errno, FsOp::kRead, FdText(fd));
    *got = static_cast<size_t>(result);
    return Status::Ok();
  }

  Status Write(int fd, const void* data, size_t n) override {
    return WriteWhole(fd, data, n, nullptr);
  }

  Status ReadAt(int fd, void* buffer, size_t n, uint64_t offset, size_t* got) override {
    *got = 0;
    char* bytes = static_cast<char*>(buffer);
    while (*got < n) {
      // The position is worked out afresh from *got on each pass, so a retry after EINTR asks for
      // the same bytes again, and after a short read of 4 at offset 100 the next starts at 104.
      const ssize_t result = ::pread(fd, bytes + *got, n - *got, static_cast<off_t>(offset + *got));
      if (result < 0 && errno == EINTR) continue;
      if (result < 0) return StatusFromErrno(errno, FsOp::kRead, FdText(fd));
      if (result == 0) break;
      *got += static_cast<size_t>(result);
    }
    return Status::Ok();
  }

  // Lets the kernel move the data and falls back to the base class's loop of reads and writes. The
  // null offsets make the kernel use and advance both files' own positions, which is why the
  // fallback can take over in the middle without seeking.
  Status CopyRange(int from, int to, uint64_t n, uint64_t* copied, FsOp* failed) override {
    *copied = 0;
    *failed = FsOp::kRead;
    while (*copied < n) {
      const uint64_t left = n - *copied;
      // Caps one call at 1 GiB, so a 2.5 GiB copy takes at least three calls: 1, 1 and 0.5 GiB if
      // the kernel takes each whole.
      constexpr uint64_t kMost = uint64_t{1} << 30;
      const ssize_t result =
          ::copy_file_range(from, nullptr, to, nullptr, left < kMost ? left : kMost, 0);
      if (result < 0 && errno == EINTR) continue;
      // A file system that cannot copy in the kernel, and any failure, goes
      // on by reading and writing: that finds the failure again and tells
      // which side it is on. So does a first call that copies nothing, for
      // files whose size the kernel does not know (they read as empty).
      if (result < 0 || (result == 0 && *copied == 0)) {
        // The base version sets its count to zero first, so it gets a counter of its own; passing
        // `copied` would lose what the kernel has already moved. The qualified name avoids calling
        // this override again, while the Read and Write inside it are still virtual.
        uint64_t rest = 0;
        Status status = FileSystem::CopyRange(from, to, left, &rest, failed);
        *copied += rest;
        return status;
      }
      // Nothing copied after earlier progress is the end of `from`, so the copy stops short with
      // Ok.
      if (result == 0) break;
      *copied += static_cast<uint64_t>(result);
    }
    return Status::Ok();
  }

  Status WriteAt(int fd, const void* data, size_t n, uint64_t offset) override {
    return WriteWhole(fd, data, n, &offset);
  }

  Status Seek(int fd, int64_t offset, int whence, uint64_t* position) override {
    off_t result = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (result < 0) return StatusFromErrno(errno, FsOp::kSeek, FdText(fd));
    // Unlike the other outputs here, `position` may be null for a caller that doesn't need it.
    if (position != nullptr) *position = static_cast<uint64_t>(result);
    return Status::Ok();
  }

  Status Truncate(int fd, uint64_t size) override {
    int result;
    do {
      result = ::ftruncate(fd, static_cast<off_t>(size));
    } while (result < 0 && errno == EINTR);
    if (result < 0) return StatusFromErrno(errno, FsOp::kTruncate, FdText(fd));
    return Status::Ok();
  }

  Status Sync(int fd) override {
    int result;
    do {
      result = ::fsync(fd);
    } while (result < 0 && errno == EINTR);
    // EINVAL: a file that cannot be synchronised (a pipe, a special file).
    if (result < 0 && errno != EINVAL) return StatusFromErrno(errno, FsOp::kSync, FdText(fd));
    return Status::Ok();
  }

  Status SyncFileSystem(int fd) override {
    if (::syncfs(fd) < 0) return StatusFromErrno(errno, FsOp::kSync, FdText(fd));
    return Status::Ok();
  }

  Status FreeSpace(int fd, uint64_t* bytes) override {
    struct statvfs info;
    if (::fstatvfs(fd, &info) < 0) return StatusFromErrno(errno, FsOp::kStat, FdText(fd));
    *bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return Status::Ok();
  }

  Status FreeSpaceAt(const std::string& path, uint64_t* bytes) override {
    struct statvfs info;
    const int dirFd = held_.Directory(path);
    // A held directory is asked through its descriptor; a negative one means none is held, and the
    // path is used instead.
    if ((dirFd >= 0 ? ::fstatvfs(dirFd, &info) : ::statvfs(path.c_str(), &info)) < 0) {
      return StatusFromErrno(errno, FsOp::kStat, path);
    }
    *bytes = static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
    return Status::Ok();
  }

  Status Close(int fd) override {
    // Linux frees the descriptor even when close is interrupted: never retry.
    if (::close(fd) < 0 && errno != EINTR) {
      return StatusFromErrno(errno, FsOp::kClose, FdText(fd));
    }
    return Status::Ok();
  }

  Status Lock(int fd, LockMode mode) override {
    // LOCK_NB makes a conflicting lock fail at once instead of waiting. Unlocking never waits, so
    // it goes without.
    int operation = mode == LockMode::kShared      ? LOCK_SH | LOCK_NB
                    : mode == LockMode::kExclusive ? LOCK_EX | LOCK_NB
                                                   : LOCK_UN;
    int result;
    do {
      result = ::flock(fd, operation);
    } while (result < 0 && errno == EINTR);
    if (result < 0) return StatusFromErrno(errno, FsOp::kLock, FdText(fd));
    return Status::Ok();
  }

  Status Stat(const std::string& path, HostFileInfo* info) override {
    struct stat st;
    const char* name;
    const int dirFd = held_.At(path, &name);
    // Flag 0 follows symbolic links, so the result describes the target, and a dangling link fails
    // as missing.
    if (::fstatat(dirFd, name, &st, 0) < 0) return StatusFromErrno(errno, FsOp::kStat, path);
    *info = InfoFromStat(st);
    return Status::Ok();
  }

  Status FileStat(int fd, HostFileInfo* info) override {
    struct stat st;
    if (::fstat(fd, &st) < 0) return StatusFromErrno(errno, FsOp::kStat, FdText(fd));
    *info = InfoFromStat(st);
    return Status::Ok();
  }

  // getdents64 into a buffer on the stack rather than opendir: opendir
  // takes a 32 KB buffer from the heap and a status of the directory for
  // every listing, and cannot start from a held directory.
  Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) override {
    entries->clear();
    const char* name;
    const int parent = held_.At(path, &name);
    int dirFd;
    do {
      dirFd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (dirFd < 0 && errno == EINTR);
    if (dirFd < 0) return StatusFromErrno(errno, FsOp::kReaddir, path);
    // The kernel packs whole dirent64 records into this buffer, and they begin with 64-bit fields,
    // hence the alignment.
    alignas(8) char buffer[8192];
    int error = 0;
    for (;;) {
      const ssize_t got = ::getdents64(dirFd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // Kept aside because the close below may change errno. Entries gathered before the failure
        // stay in the list.
        if (got < 0) error = errno;
        break;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
        // Records vary in length, so the step comes from the record itself. It is taken before the
        // "." and ".." test, whose `continue` would otherwise stay on the same record for ever.
        at += entry->d_reclen;
        const char* entryName = entry->d_name;
        if (entryName[0] == '.' &&
            (entryName[1] == 0 || (entryName[1] == '.' && entryName[2] == 0))) {
          continue;
        }
        HostDirEntry e;
        e.name = entryName;
        if (entry->d_type == DT_DIR) {
          // The type is left unknown for a symbolic link, whose target may be a directory, and
          // where the file system reports none; a caller that must be sure then has to Stat.
          e.isDirectory = e.typeKnown = true;
        } else if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
          e.typeKnown = true;
        }
        entries->push_back(std::move(e));
      }
    }
    ::close(dirFd);
    if (error != 0) return StatusFromErrno(error, FsOp::kReaddir, path);
    return Status::Ok();
  }

  Status StatEntries(const std::string& dir, const std::vector<std::string>& names,
                     const std::string& xattrName,
                     std::vector<HostEntryDetails>* details) override {
    details->assign(names.size(), HostEntryDetails());
    if (names.empty()) return Status::Ok();
    // Remembered apart from dirFd so that the end of the method can tell a borrowed descriptor
    // from one opened here.
    const int heldFd = held_.Directory(dir);
    int dirFd = heldFd;
    while (dirFd < 0) {
      dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dirFd < 0 && errno != EINTR) return StatusFromErrno(errno, FsOp::kStat, dir);
    }
    std::string path = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    size_t prefixLength = path.size();
    bool xattrs = !xattrName.empty();
    Status status;
    // Values of up to 256 bytes come in one call without sizing them first; a longer one gives
    // ERANGE and is fetched again below.
    char buffer[256];
    // A failure ends the loop through `status` or `break` rather than by returning, so that the
    // descriptor is still closed below.
    for (size_t i = 0; i < names.size() && status.ok(); ++i) {
      HostEntryDetails& d = (*details)[i];
      struct stat st;
      if (::fstatat(dirFd, names[i].c_str(), &st, 0) < 0) {
        // The entry went away after it was listed, or is a dangling link; its result keeps found
        // false.
        if (errno == ENOENT) continue;
        status = StatusFromErrno(errno, FsOp::kStat, dir + "/" + names[i]);
        break;
      }
      d.found = true;
      d.info = InfoFromStat(st);
      if (!xattrs) continue;
      // Cuts the last name off and reuses the string: after "/d/a.txt" it goes back to "/d/"
      // before the next name is added.
      path.resize(prefixLength);
      path += names[i];
      ssize_t size =
          GetXattrAt(dirFd, names[i].c_str(), path, xattrName.c_str(), buffer, sizeof(buffer));
      if (size >= 0) {
        d.hasXattr = true;
        d.xattr.assign(buffer, static_cast<size_t>(size));
      } else if (errno == ERANGE) {
        // GetXattr sizes its own buffer. Should the attribute be gone by then, the entry simply
        // counts as having none.
        status = GetXattr(path, xattrName, &d.xattr);
        d.hasXattr = status.ok();
        if (status.IsNotFound()) status = Status::Ok();
      } else if (errno == ENOTSUP) {
        xattrs = false;  // every entry lies on the same file system
      } else if (errno != ENODATA && errno != ENOENT && errno != EACCES && errno != EPERM) {
        // (One entry that may not be read does not spoil the listing.)
        status = StatusFromErrno(errno, FsOp::kAttr, path);
      }
    }
    // A held descriptor belongs to held_ and must stay open for later calls.
    if (dirFd != heldFd) ::close(dirFd);
    return status;
  }

  Status Rename(const std::string& from, const std::string& to) override {
    const char* fromName;
    const int fromDir = held_.At(from, &fromName);
    const char* toName;
    const int toDir = held_.At(to, &toName);
    if (::renameat(fromDir, fromName, toDir, toName) < 0) {
      return StatusFromErrno(errno, FsOp::kRename, from + " -> " + to);
    }
    // Done after success alone: a failed rename leaves both names as they were, and what is held
    // there remains right.
    Renamed(from, to);
    return Status::Ok();
  }

  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    const char* fromName;
    const int fromDir = held_.At(from, &fromName);
    const char* toName;
    const int toDir = held_.At(to, &toName);
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) {
      Renamed(from, to);
      return Status::Ok();
    }
    // These errors can mean that the flag is not supported, so the slower way is tried. Others,
    // such as EEXIST for a name already taken, are final.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) {
      return StatusFromErrno(errno, FsOp::kRename, from + " -> " + to);
    }
    // A file system without RENAME_NOREPLACE: link() refuses an existing
    // name just as atomically.
    if (::link(from.c_str(), to.c_str()) < 0) {
      return StatusFromErrno(errno, FsOp::kRename, from + " -> " + to);
    }
    // The file has both names at this point. If the old one can't be removed, the new one is taken
    // away again so that the caller finds the tree as before; errno is saved first, as that second
    // unlink may overwrite it.
    if (::unlink(from.c_str()) < 0) {
      int error = errno;
      ::unlink(to.c_str());
      return StatusFromErrno(error, FsOp::kRename, from + " -> " + to);
    }
    Renamed(from, to);
    return Status::Ok();
  }

  Status Unlink(const std::string& path) override {
    const char* name;
    const int dirFd = held_.At(path, &name);
    // Flag 0 removes files and links but not directories, which go through RemoveDirectory.
    if (::unlinkat(dirFd, name, 0) < 0) return StatusFromErrno(errno, FsOp::kUnlink, path);
    // (A link to a directory may have been held.)
    held_.Forget(path);
    return Status::Ok();
  }

  Status MakeDirectory(const std::string& path) override {
    const char* name;
    const int dirFd = held_.At(path, &name);
    if (::mkdirat(dirFd, name, 0777) < 0) return StatusFromErrno(errno, FsOp::kMkdir, path);
    return Status::Ok();
  }

  Status RemoveDirectory(const std::string& path) override {
    // Forgotten before the attempt, so this happens even when rmdir then fails, for instance on a
    // directory that is not empty.
    held_.Forget(path);
    if (::rmdir(path.c_str()) < 0) return StatusFromErrno(errno, FsOp::kRmdir, path);
    return Status::Ok();
  }

  Status SetMode(const std::string& path, uint32_t mode) override {
    const char* name;
    const int dirFd = held_.At(path, &name);
    if (::fchmodat(dirFd, name, static_cast<mode_t>(mode & 07777), 0) < 0) {
      return StatusFromErrno(errno, FsOp::kAttr, path);
    }
    return Status::Ok();
  }

  Status SetModifiedTime(const std::string& path, int64_t seconds) override {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // Leaves the access time alone; the seconds beside it are ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(seconds);
    // Whole seconds are set, so a later Stat gives 0 nanoseconds and FileIdentity may differ from
    // before even for the same second.
    times[1].tv_nsec = 0;
    const char* name;
    const int dirFd = held_.At(path, &name);
    if (::utimensat(dirFd, name, times, 0) < 0) {
      return StatusFromErrno(errno, FsOp::kAttr, path);
    }
    return Status::Ok();
  }

  Status GetXattr(const std::string& path, const std::string& name, std::string* value) override {
    value->clear();
    while (true) {
      // A size of 0 asks for the length alone. The value may change before the second call: if it
      // shrinks from 10 to 4 bytes the string is cut to 4, and if it grows to 20 the call gives
      // ERANGE and the loop measures again.
      ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (size < 0) return XattrError(errno, path);
      value->resize(static_cast<size_t>(size));
      size = ::getxattr(path.c_str(), name.c_str(), value->data(), value->size());
      if (size >= 0) {
        value->resize(static_cast<size_t>(size));
        return Status::Ok();
      }
      if (errno != ERANGE) return XattrError(errno, path);  // ERANGE: it grew meanwhile
    }
  }

  Status SetXattr(const std::string& path, const std::string& name,
                  const std::string& value) override {
    if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) < 0) {
      return XattrError(errno, path);
    }
    return Status::Ok();
  }

  Status GetWorkingDirectory(std::string* path) override {
    path->clear();
    // With a null buffer the C library allocates one of the right size, which has to be released
    // with free once copied.
    char* cwd = ::getcwd(nullptr, 0);
    if (cwd == nullptr) return StatusFromErrno(errno, FsOp::kStat, ".");
    *path = cwd;
    ::free(cwd);
    return Status::Ok();
  }

 private:
  // What was held at `from` (a directory renamed away) or at `to` (a
  // directory replaced) names another directory now, or none.
  void Renamed(const std::string& from, const std::string& to) {
    held_.Forget(from);
    held_.Forget(to);
  }

  // Shared by the path calls of this instance. A new method that moves or removes a name must call
  // Forget or Renamed, or later calls could act on the wrong directory.
  HeldDirectories held_;

  static Status XattrError(int error, const std::string& path) {
    // ENODATA means that the file is there but lacks the attribute. It becomes kNotFound, which
    // StatEntries relies on to treat the entry as having none.
    if (error == ENODATA) return Status::NotFound("attribute of " + path + ": not present");
    if (error == ENOTSUP) {
      return Status::Error(StatusCode::kNotSupported,
                           "attribute of " + path + ": not supported by the file system");
    }
    return StatusFromErrno(error, FsOp::kAttr, path);
  }
};

}  // namespace

std::unique_ptr<FileSystem> NewRealFileSystem() { return std::make_unique<RealFileSystem>(); }

}  // namespace orvik
