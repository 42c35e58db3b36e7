// FileSystem: the seam through which every file operation of the programs
// passes. Paths here are host paths; the DOS view (drives, 8.3 names, search,
// attributes) is built on top of it in dos_files.h. Host errors come back as
// a Status made by one mapping (fs_errors.h): no code above the platform
// layer reads errno.
//
// For fault tests, ORVIK_FAULT=OP:N:WHAT[,OP:N:WHAT...] wraps the real file
// system so that the Nth call of operation OP fails with WHAT (EIO, ENOSPC,
// EACCES, ...) or, with WHAT "exit", ends the process with _exit(99) as a power
// cut would. "exit" keeps whatever was written, as the host's cache outlives
// the process; WHAT "crash" first forgets what a power cut would lose (data
// not fsynced, directory entries not made durable by a directory fsync or a
// syncfs: the model is in crash_file_system.h). The call named is not made.
// Unset, nothing is wrapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/status.h"

namespace orvik {

// The operations ORVIK_FAULT can name, spelled as in the variable.
enum class FsOp {
  kOpen,      // "open"
  kRead,      // "read"
  kWrite,     // "write"
  kSync,      // "sync": Sync and SyncFileSystem
  kClose,     // "close"
  kRename,    // "rename": Rename and RenameNoReplace
  kUnlink,    // "unlink"
  kMkdir,     // "mkdir"
  kRmdir,     // "rmdir"
  kReaddir,   // "readdir"
  kStat,      // "stat"
  kAttr,      // "attr": extended attributes, chmod, times
  kLock,      // "lock"
  kSeek,      // "seek"
  kTruncate,  // "truncate"
};
const char* FsOpName(FsOp op);

enum OpenFlags : unsigned {
  kOpenRead = 1u << 0,
  kOpenWrite = 1u << 1,
  kOpenCreate = 1u << 2,     // create when missing
  kOpenExclusive = 1u << 3,  // with kOpenCreate: fail with kExists when present
  kOpenTruncate = 1u << 4,
  kOpenAppend = 1u << 5,
  kOpenDirectory = 1u << 6,  // open a directory (for SyncFileSystem / fsync of a directory)
};

enum class LockMode { kShared, kExclusive, kUnlock };

struct HostFileInfo {
  bool isDirectory = false;
  bool isRegular = false;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;  // seconds since the epoch
  uint32_t mode = 0;            // st_mode permission bits
  // Which file this is, and the rest of its modification time, so that a
  // reader can tell a file it holds from one edited or replaced since.
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t modifiedNanoseconds = 0;
};

// Which file, in which version: two looks at a path give equal identities
// while nobody edited or replaced the file between them.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t modifiedSeconds = 0;
  int64_t modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const HostFileInfo& info) {
  return FileIdentity{info.device, info.inode, info.size, info.modifiedSeconds,
                      info.modifiedNanoseconds};
}

struct HostDirEntry {
  std::string name;          // as spelt on disk
  bool isDirectory = false;  // best effort from d_type; callers needing certainty Stat
  bool typeKnown = false;
};

// What a directory search needs of one entry: its status and, when asked
// for, one extended attribute.
struct HostEntryDetails {
  bool found = false;  // false when the entry vanished since the listing
  HostFileInfo info;
  bool hasXattr = false;
  std::string xattr;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Status Open(const std::string& path, unsigned flags, int* fd) = 0;
  // Reads up to n bytes; *got is 0 at the end of the file. Retries EINTR.
  virtual Status Read(int fd, void* buffer, size_t n, size_t* got) = 0;
  // Writes all n bytes or fails (a short write is an error).
  virtual Status Write(int fd, const void* data, size_t n) = 0;
  virtual Status Seek(int fd, int64_t offset, int whence, uint64_t* position) = 0;
  // Copies up to n bytes from `from` to `to`, each at its position, which
  // both move on; it stops short only at the end of `from`. *copied is how
  // many were copied, also on failure, and *failed says whether a read or a
  // write failed. The default reads and writes through this seam, so that a
  // wrapper sees every piece as a read and a write and can fail it; the real
  // file system lets the kernel copy.
  virtual Status CopyRange(int from, int to, uint64_t n, uint64_t* copied, FsOp* failed);
  // Writes all n bytes at `offset`; the file's position afterwards is not
  // said. The default seeks and writes through this seam, so that wrappers
  // see a seek and a write; the real file system writes in one call.
  virtual Status WriteAt(int fd, const void* data, size_t n, uint64_t offset);
  // Reads up to n bytes at `offset`, fewer only where the file ends; *got
  // says how many came. The file's position afterwards is not said. The
  // default seeks and reads through this seam; the real file system reads
  // without moving the position.
  virtual Status ReadAt(int fd, void* buffer, size_t n, uint64_t offset, size_t* got);
  virtual Status Truncate(int fd, uint64_t size) = 0;
  virtual Status Sync(int fd) = 0;            // fsync
  virtual Status SyncFileSystem(int fd) = 0;  // syncfs of the file system holding fd
  // Bytes an unprivileged writer may still use on the file system holding
  // fd (counted as a "stat" for faults).
  virtual Status FreeSpace(int fd, uint64_t* bytes) = 0;
  // The same for the file system holding the directory at `path`, without
  // opening it (the default opens it for FreeSpace).
  virtual Status FreeSpaceAt(const std::string& path, uint64_t* bytes);
  virtual Status Close(int fd) = 0;
  virtual Status Lock(int fd, LockMode mode) = 0;  // flock, non-blocking; kBusy when held

  virtual Status Stat(const std::string& path, HostFileInfo* info) = 0;  // kNotFound when missing
  virtual Status FileStat(int fd, HostFileInfo* info) = 0;
  // The entries of a directory in the order the host gives them, without "."
  // and "..".
  virtual Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) = 0;
  // Stats the named entries of directory `dir` (symbolic links followed) and,
  // when xattrName is not empty, reads that extended attribute of each; one
  // result per name, in order. The default calls Stat and GetXattr per
  // entry; the real file system works relative to the open directory.
  virtual Status StatEntries(const std::string& dir, const std::vector<std::string>& names,
                             const std::string& xattrName, std::vector<HostEntryDetails>* details);
  virtual Status Rename(const std::string& from, const std::string& to) = 0;  // replaces `to`
  // Fails with kExists when `to` exists; never replaces.
  virtual Status RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual Status Unlink(const std::string& path) = 0;
  virtual Status MakeDirectory(const std::string& path) = 0;
  virtual Status RemoveDirectory(const std::string& path) = 0;

  virtual Status SetMode(const std::string& path, uint32_t mode) = 0;
  virtual Status SetModifiedTime(const std::string& path, int64_t seconds) = 0;
  // Extended attribute value; kNotFound when absent, kNotSupported when the
  // file system has none.
  virtual Status GetXattr(const std::string& path, const std::string& name, std::string* value) = 0;
  virtual Status SetXattr(const std::string& path, const std::string& name,
                          const std::string& value) = 0;

  // The host's working directory of the process (getcwd); the DOS layer
  // takes its starting drive and directory from it. kNotSupported by default.
  virtual Status GetWorkingDirectory(std::string* path);

  // From now on the calls on a path may go through a descriptor of its
  // directory held for the rest of the run (held_directories.h has the
  // rules), for a program that is the only one reshaping its tree while it
  // runs; DropHeldDirectories closes them after another program has run.
  // Nothing is held by default.
  virtual void HoldDirectories() {}
  virtual void DropHeldDirectories() {}
};

// Parses an operation name as FsOpName spells it.
bool ParseFsOp(const std::string& name, FsOp* op);

// The host's file system, wrapped for fault injection when ORVIK_FAULT
// (environment.fault) is set; a malformed fault list ends the process with
// status 2. A process has one: it is made on the first call, from that
// call's environment, and lives for the whole process.
FileSystem& SystemFileSystem(const Environment& environment);

// The real file system without any wrapping.
std::unique_ptr<FileSystem> NewRealFileSystem();

// A wrapper that injects the faults described by `spec` (the ORVIK_FAULT
// syntax) into `base`. Fails with kInvalidArgument on a malformed spec.
Status NewFaultFileSystem(FileSystem* base, const std::string& spec,
                          std::unique_ptr<FileSystem>* result);

}  // namespace orvik
