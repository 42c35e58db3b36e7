// Fault injection for tests: a FileSystem that passes every call to the real
// one, except that the Nth call of a named operation fails with a chosen
// error, or ends the process at once as a power cut would: "exit" keeps
// every write (the host's cache survives), "crash" first forgets what was
// not yet durable (crash_file_system.h).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/crash_file_system.h"
#include "platform/file_system.h"
#include "platform/fs_errors.h"

namespace orvik {

namespace {

constexpr int kOpCount = static_cast<int>(FsOp::kTruncate) + 1;
constexpr int kExitStatus = 99;

struct Fault {
  enum Action { kFail, kExit, kCrash };
  FsOp op;
  uint64_t call;  // 1-based
  Action action = kFail;
  int error = 0;  // kFail
};

class FaultFileSystem : public FileSystem {
 public:
  // With `crash`, the calls pass through it on their way to the real file
  // system, so that a crash fault can make it forget.
  FaultFileSystem(FileSystem* base, std::vector<Fault> faults,
                  std::unique_ptr<CrashFileSystem> crash)
      : base_(crash != nullptr ? crash.get() : base),
        crash_(std::move(crash)),
        faults_(std::move(faults)) {
    for (auto& count : counts_) count.store(0);
  }

  Status Open(const std::string& path, unsigned flags, int* fd) override {
    *fd = -1;
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kOpen, path));
    return base_->Open(path, flags, fd);
  }
  Status Read(int fd, void* buffer, size_t n, size_t* got) override {
    *got = 0;
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kRead, Fd(fd)));
    return base_->Read(fd, buffer, n, got);
  }
  Status Write(int fd, const void* data, size_t n) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kWrite, Fd(fd)));
    return base_->Write(fd, data, n);
  }
  Status Seek(int fd, int64_t offset, int whence, uint64_t* position) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kSeek, Fd(fd)));
    return base_->Seek(fd, offset, whence, position);
  }
  Status Truncate(int fd, uint64_t size) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kTruncate, Fd(fd)));
    return base_->Truncate(fd, size);
  }
  Status Sync(int fd) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kSync, Fd(fd)));
    return base_->Sync(fd);
  }
  Status SyncFileSystem(int fd) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kSync, Fd(fd)));
    return base_->SyncFileSystem(fd);
  }
  Status FreeSpace(int fd, uint64_t* bytes) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kStat, Fd(fd)));
    return base_->FreeSpace(fd, bytes);
  }
  Status FreeSpaceAt(const std::string& path, uint64_t* bytes) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kStat, path));
    return base_->FreeSpaceAt(path, bytes);
  }
  Status Close(int fd) override {
    Status injected = Check(FsOp::kClose, Fd(fd));
    // The descriptor is released even when the close "fails", as on Linux.
    Status closed = base_->Close(fd);
    return injected.ok() ? closed : injected;
  }
  Status Lock(int fd, LockMode mode) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kLock, Fd(fd)));
    return base_->Lock(fd, mode);
  }
  Status Stat(const std::string& path, HostFileInfo* info) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kStat, path));
    return base_->Stat(path, info);
  }
  Status FileStat(int fd, HostFileInfo* info) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kStat, Fd(fd)));
    return base_->FileStat(fd, info);
  }
  Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) override {
    entries->clear();
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kReaddir, path));
    return base_->ListDirectory(path, entries);
  }
  // StatEntries is left to the base class, which counts each Stat and
  // GetXattr through this wrapper.
  Status Rename(const std::string& from, const std::string& to) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kRename, from));
    return base_->Rename(from, to);
  }
  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kRename, from));
    return base_->RenameNoReplace(from, to);
  }
  Status Unlink(const std::string& path) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kUnlink, path));
    return base_->Unlink(path);
  }
  Status MakeDirectory(const std::string& path) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kMkdir, path));
    return base_->MakeDirectory(path);
  }
  Status RemoveDirectory(const std::string& path) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kRmdir, path));
    return base_->RemoveDirectory(path);
  }
  Status SetMode(const std::string& path, uint32_t mode) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kAttr, path));
    return base_->SetMode(path, mode);
  }
  Status SetModifiedTime(const std::string& path, int64_t seconds) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kAttr, path));
    return base_->SetModifiedTime(path, seconds);
  }
  Status GetXattr(const std::string& path, const std::string& name, std::string* value) override {
    value->clear();
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kAttr, path));
    return base_->GetXattr(path, name, value);
  }
  Status SetXattr(const std::string& path, const std::string& name,
                  const std::string& value) override {
    ORVIK_RETURN_IF_ERROR(Check(FsOp::kAttr, path));
    return base_->SetXattr(path, name, value);
  }
  Status GetWorkingDirectory(std::string* path) override {
    return base_->GetWorkingDirectory(path);
  }
  void HoldDirectories() override { base_->HoldDirectories(); }
  void DropHeldDirectories() override { base_->DropHeldDirectories(); }

 private:
  static std::string Fd(int fd) { return "descriptor " + std::to_string(fd); }

  Status Check(FsOp op, const std::string& subject) {
    uint64_t call = counts_[static_cast<int>(op)].fetch_add(1) + 1;
    for (const Fault& fault : faults_) {
      if (fault.op != op || fault.call != call) continue;
      if (fault.action == Fault::kCrash) Crash();
      if (fault.action != Fault::kFail) {
        // The disk is left as the fault leaves it; what the program said up
        // to here still reaches whoever reads its output.
        std::fflush(nullptr);
        ::_exit(kExitStatus);
      }
      // A sweep tells a failure the program took in its stride from one
      // that never came (the run had fewer calls) by this line.
      std::fprintf(stderr, "ORVIK_FAULT: %s:%llu failed\n", FsOpName(op),
                   static_cast<unsigned long long>(call));
      return StatusFromErrno(fault.error, op, subject);
    }
    return Status::Ok();
  }

  void Crash() {
    Status forgotten = crash_->Forget();
    if (!forgotten.ok()) {
      // A tree that is not what a power cut leaves would let a test pass
      // that should fail.
      std::fprintf(stderr, "ORVIK_FAULT crash: %s\n", forgotten.message().c_str());
      std::_Exit(2);
    }
  }

  FileSystem* base_;
  std::unique_ptr<CrashFileSystem> crash_;  // set when a fault is a crash
  std::vector<Fault> faults_;
  std::atomic<uint64_t> counts_[kOpCount];
};

Status ParseFaults(const std::string& spec, std::vector<Fault>* faults) {
  faults->clear();
  size_t start = 0;
  while (start <= spec.size()) {
    size_t end = spec.find(',', start);
    if (end == std::string::npos) end = spec.size();
    std::string item = spec.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    size_t first = item.find(':');
    size_t second = first == std::string::npos ? first : item.find(':', first + 1);
    if (second == std::string::npos)
      return Status::Invalid("fault \"" + item + "\": not OP:N:WHAT");
    Fault fault;
    if (!ParseFsOp(item.substr(0, first), &fault.op)) {
      return Status::Invalid("fault \"" + item + "\": unknown operation");
    }
    std::string count = item.substr(first + 1, second - first - 1);
    if (count.empty() || count.size() > 9 ||
        count.find_first_not_of("0123456789") != std::string::npos || std::stoul(count) == 0) {
      return Status::Invalid("fault \"" + item + "\": the call number must be 1 or more");
    }
    fault.call = std::stoul(count);
    std::string what = item.substr(second + 1);
    if (what == "exit") {
      fault.action = Fault::kExit;
    } else if (what == "crash") {
      fault.action = Fault::kCrash;
    } else {
      fault.error = ErrnoFromName(what);
      if (fault.error == 0) return Status::Invalid("fault \"" + item + "\": unknown error name");
    }
    faults->push_back(fault);
  }
  if (faults->empty()) return Status::Invalid("fault list is empty");
  return Status::Ok();
}

FileSystem* MakeSystemFileSystem(const std::string& spec) {
  // Never destroyed: files may still be closed while the process ends.
  FileSystem* real = NewRealFileSystem().release();
  if (spec.empty()) return real;
  std::unique_ptr<FileSystem> wrapped;
  Status s = NewFaultFileSystem(real, spec, &wrapped);
  if (!s.ok()) {
    // A mistyped fault would let a fault test pass without any fault.
    std::fprintf(stderr, "ORVIK_FAULT: %s\n", s.message().c_str());
    std::_Exit(2);
  }
  return wrapped.release();
}

}  // namespace

Status NewFaultFileSystem(FileSystem* base, const std::string& spec,
                          std::unique_ptr<FileSystem>* result) {
  std::vector<Fault> faults;
  ORVIK_RETURN_IF_ERROR(ParseFaults(spec, &faults));
  // The journal of what is not yet durable is kept only for a crash.
  std::unique_ptr<CrashFileSystem> crash;
  if (std::any_of(faults.begin(), faults.end(),
                  [](const Fault& fault) { return fault.action == Fault::kCrash; })) {
    crash = std::make_unique<CrashFileSystem>(base);
  }
  *result = std::make_unique<FaultFileSystem>(base, std::move(faults), std::move(crash));
  return Status::Ok();
}

FileSystem& SystemFileSystem(const Environment& environment) {
  static FileSystem* fs = MakeSystemFileSystem(environment.fault);
  return *fs;
}

}  // namespace orvik
