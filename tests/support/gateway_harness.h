// An in-process gateway on a MailTree, for tests of the gateway's parts:
// the host's file system behind a seam that can start injecting faults at
// any moment, the DOS layer with the tree's drive, a fixed clock, a headless
// console with a scripted keyboard, and the status screen with every status
// line kept in `statusLines`.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gateway/core/gateway.h"
#include "gateway/core/run_commit.h"
#include "gateway/core/status_screen_state.h"
#include "gateway/requests/dispatch.h"
#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {

// Forwards every call to a target that can be replaced between calls.
class SwitchableFileSystem : public FileSystem {
 public:
  explicit SwitchableFileSystem(FileSystem* target) : target_(target) {}
  void SetTarget(FileSystem* target) { target_ = target; }

  Status Open(const std::string& path, unsigned flags, int* fd) override;
  Status Read(int fd, void* buffer, size_t n, size_t* got) override;
  Status Write(int fd, const void* data, size_t n) override;
  Status Seek(int fd, int64_t offset, int whence, uint64_t* position) override;
  Status Truncate(int fd, uint64_t size) override;
  Status Sync(int fd) override;
  Status SyncFileSystem(int fd) override;
  Status FreeSpace(int fd, uint64_t* bytes) override;
  Status Close(int fd) override;
  Status Lock(int fd, LockMode mode) override;
  Status Stat(const std::string& path, HostFileInfo* info) override;
  Status FileStat(int fd, HostFileInfo* info) override;
  Status ListDirectory(const std::string& path, std::vector<HostDirEntry>* entries) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status RenameNoReplace(const std::string& from, const std::string& to) override;
  Status Unlink(const std::string& path) override;
  Status MakeDirectory(const std::string& path) override;
  Status RemoveDirectory(const std::string& path) override;
  Status SetMode(const std::string& path, uint32_t mode) override;
  Status SetModifiedTime(const std::string& path, int64_t seconds) override;
  Status GetXattr(const std::string& path, const std::string& name, std::string* value) override;
  Status SetXattr(const std::string& path, const std::string& name,
                  const std::string& value) override;

 private:
  FileSystem* target_;
};

class GatewayHarness {
 public:
  // `now` is "MM-DD-YYYY HH:MM:SS".
  explicit GatewayHarness(const MailTree& tree, const std::string& now = "12-21-1994 16:20:05");
  ~GatewayHarness();

  Gateway& gateway() { return gateway_; }
  GatewaySetup& setup() { return gateway_.setup; }
  Dos& dos() { return *dos_; }
  ScriptedKeyboard& keyboard() { return keyboard_; }
  Console& console() { return *console_; }
  // The handler orvikgw runs the cycle with: the file library and the lists.
  MessageHandler& requests() { return requests_; }
  // Gives the answers and copies closed so far their names in IN and
  // IPARCEL, as the run's commit does.
  Status PublishAnswers();

  // Fills the setup as start-up does for the tree (directories, gateway
  // name, host, administrator), without running any of start-up.
  void SetUpLikeStartUp();
  // From now on the file system fails as the ORVIK_FAULT text `spec` says
  // (its counts start now); an empty spec ends the faults.
  void InjectFaults(const std::string& spec);
  // From now on every file operation goes through `fs` (null: the host's
  // file system again); realFileSystem() is what a wrapper forwards to.
  void UseFileSystem(FileSystem* fs);
  FileSystem& realFileSystem() { return *real_; }

  // Every status line shown so far, as the headless console prints them.
  std::vector<std::string> statusLines;
  // True when `line` was shown as a status line.
  bool Showed(const std::string& line) const;

 private:
  const MailTree& tree_;
  std::unique_ptr<FileSystem> real_;
  std::unique_ptr<FileSystem> faulty_;
  SwitchableFileSystem switchable_;
  std::unique_ptr<Dos> dos_;
  std::unique_ptr<Clock> clock_;
  ScriptedKeyboard keyboard_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<CommandInterpreter> shell_;
  Gateway gateway_;
  std::unique_ptr<StatusScreen> screen_;
  std::unique_ptr<RunCommit> commit_;
  LibraryRequests requests_;
};

}  // namespace orvik::testing
