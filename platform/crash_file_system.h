// CrashFileSystem: the part of fault injection that makes a simulated power
// cut forget. It passes every call to another FileSystem and keeps, for what
// this process changes through it, what a disk would still hold after a
// power cut; Forget() puts exactly that back. ORVIK_FAULT's "crash" faults
// call it just before the process ends, so a missing fsync or syncfs loses
// data in a test as it would on a real machine.
//
// The model, kept small enough to trust:
// - A file's data is durable as of its last fsync. Before its first write,
//   truncation or truncating open since then, the old data is kept in memory;
//   a file this process created holds nothing durable until it is fsynced.
// - A directory entry (a file created, renamed to or from, unlinked; a
//   directory made or removed) is durable once its directory is fsynced.
//   Until then the name holds what it held at that last sync: nothing, a
//   directory, or the file that was there, with that file's durable data.
//   A directory whose own name is not durable goes with all it holds.
// - A syncfs makes everything before it durable, on every file system (the
//   programs sync all their queue directories, and tests keep one tree).
// - Modes, times and extended attributes count as durable at once, and so
//   does renaming a directory (nothing renames one while it serves mail). A
//   file brought back under a lost name gets its data, mode and time back,
//   not its extended attributes.
// - Only what passes through this seam in this process is known: files other
//   programs write are left as they are, and so is whatever existed before.
// Paths are compared after lexical normalisation ("a//b/" is "a/b"); the
// same directory reached through a symbolic link counts as another one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvik {

class CrashFileSystem : public FileSystem {
 public:
  explicit CrashFileSystem(FileSystem* base) : base_(base) {}

  Status Open(const std::string& path, unsigned flags, int* fd) override;
  Status Read(int fd, void* buffer, size_t n, size_t* got) override {
    return base_->Read(fd, buffer, n, got);
  }
  Status ReadAt(int fd, void* buffer, size_t n, uint64_t offset, size_t* got) override {
    return base_->ReadAt(fd, buffer, n, offset, got);
  }
  Status Write(int fd, const void* data, size_t n) override;
  Status Seek(int fd, int64_t offset, int whence, uint64_t* position) override {
    return base_->Seek(fd, offset, whence, position);
  }
  Status Truncate(int fd, uint64_t size) override;
  Status Sync(int fd) override;
  Status SyncFileSystem(int fd) override;
  Status FreeSpace(int fd, uint64_t* bytes) override { return base_->FreeSpace(fd, bytes); }
  Status FreeSpaceAt(const std::string& path, uint64_t* bytes) override {
    return base_->FreeSpaceAt(path, bytes);
  }
  Status Close(int fd) override;
  Status Lock(int fd, LockMode mode) override { return base_->Lock(fd, mode); }
  Status Stat(const std::string& path, HostFileInfo* info) override {
    return base_->Stat(path, info);
  }
  Status FileStat(int fd, HostFileInfo* info) override { return base_->FileStat(fd, info); }
  Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) override {
    return base_->ListDirectory(path, entries);
  }
  Status StatEntries(const std::string& dir, const std::vector<std::string>& names,
                     const std::string& xattrName,
                     std::vector<HostEntryDetails>* details) override {
    return base_->StatEntries(dir, names, xattrName, details);
  }
  Status Rename(const std::string& from, const std::string& to) override;
  Status RenameNoReplace(const std::string& from, const std::string& to) override;
  Status Unlink(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status RemoveDirectory(const std::string& path) override;
  Status SetMode(const std::string& path, uint32_t mode) override {
    return base_->SetMode(path, mode);
  }
  Status SetModifiedTime(const std::string& path, int64_t seconds) override {
    return base_->SetModifiedTime(path, seconds);
  }
  Status GetXattr(const std::string& path, const std::string& name, std::string* value) override {
    return base_->GetXattr(path, name, value);
  }
  Status SetXattr(const std::string& path, const std::string& name,
                  const std::string& value) override {
    return base_->SetXattr(path, name, value);
  }
  Status GetWorkingDirectory(std::string* path) override {
    return base_->GetWorkingDirectory(path);
  }
  void HoldDirectories() override { base_->HoldDirectories(); }
  void DropHeldDirectories() override { base_->DropHeldDirectories(); }

  // Rewrites what this process changed to what a power cut would leave, and
  // starts the journal afresh. Fails when the journal could not be kept (a
  // file it had to read was unreadable) or the tree cannot be rewritten; a
  // test must not trust the tree then.
  Status Forget();

 private:
  // A file's data as the disk holds it durably.
  struct Data {
    std::string bytes;
    uint32_t mode = 0644;
    int64_t modifiedSeconds = 0;
  };
  // A file this process opened or renamed. Its durable data is kept while it
  // differs from what the file holds now.
  struct Node {
    std::string path;  // current name; empty once unlinked or replaced
    std::optional<Data> durable;
  };
  // What a name durably holds.
  struct Entry {
    enum Kind { kNothing, kFile, kDirectory } kind = kNothing;
    Node* node = nullptr;  // kFile
  };
  // What Forget leaves under a name.
  struct Target {
    Entry::Kind kind = Entry::kNothing;
    Data data;  // kFile
  };

  Status RenameOf(const std::string& from, const std::string& to, bool replaces);
  Node* NodeAt(const std::string& path);
  // What `path` holds now.
  Entry EntryAt(const std::string& path);
  void KeepData(Node* node);
  void Moved(Node* node, const std::string& to);
  void MovedTree(const std::string& from, const std::string& to);
  void Trouble(const Status& status);
  Status ReadData(const std::string& path, Data* data);
  Status DurableData(const Node& node, Data* data);
  Status Remove(const std::string& path);
  Status WriteData(const std::string& path, const Data& data);
  bool UnderLostDirectory(const std::map<std::string, Target>& targets,
                          const std::string& path) const;

  FileSystem* base_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Node>> nodes_;
  std::map<std::string, Node*> nodeAt_;          // by current path
  std::map<int, Node*> openFiles_;               // descriptor of a file
  std::map<int, std::string> openDirectories_;   // descriptor of a directory
  std::map<std::string, Entry> undurableNames_;  // changed names, as durably held
  Status trouble_;                               // the first failure to keep the journal
};

}  // namespace orvik
