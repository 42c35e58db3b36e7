/*
 * Builds a gateway inside the test process and lets a test change the file system under it. The
 * DOS layer and the gateway's platform are given switchable_, which passes each call to its
 * current target: the real file system, a fault injector or a wrapper supplied by the test.
 * Changing that target therefore needs no rebuilding of the other parts. Status lines come back
 * through a callback into statusLines.
 */
#include "tests/support/gateway_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvik::testing {

// The forwarders look up target_ on each call and hand back its status unchanged. Descriptors are
// not translated, so one opened before a switch is passed as it is to the new target.
Status SwitchableFileSystem::Open(const std::string& path, unsigned flags, int* fd) {
  return target_->Open(path, flags, fd);
}
Status SwitchableFileSystem::Read(int fd, void* buffer, size_t n, size_t* got) {
  return target_->Read(fd, buffer, n, got);
}
Status SwitchableFileSystem::Write(int fd, const void* data, size_t n) {
  return target_->Write(fd, data, n);
}
Status SwitchableFileSystem::Seek(int fd, int64_t offset, int whence, uint64_t* position) {
  return target_->Seek(fd, offset, whence, position);
}
Status SwitchableFileSystem::Truncate(int fd, uint64_t size) { return target_->Truncate(fd, size); }
Status SwitchableFileSystem::Sync(int fd) { return target_->Sync(fd); }
Status SwitchableFileSystem::SyncFileSystem(int fd) { return target_->SyncFileSystem(fd); }
Status SwitchableFileSystem::FreeSpace(int fd, uint64_t* bytes) {
  return target_->FreeSpace(fd, bytes);
}
Status SwitchableFileSystem::Close(int fd) { return target_->Close(fd); }
Status SwitchableFileSystem::Lock(int fd, LockMode mode) { return target_->Lock(fd, mode); }
Status SwitchableFileSystem::Stat(const std::string& path, HostFileInfo* info) {
  return target_->Stat(path, info);
}
Status SwitchableFileSystem::FileStat(int fd, HostFileInfo* info) {
  return target_->FileStat(fd, info);
}
Status SwitchableFileSystem::ListDirectory(const std::string& path,
                                           std::vector<HostDirEntry>* entries) {
  return target_->ListDirectory(path, entries);
}
Status SwitchableFileSystem::Rename(const std::string& from, const std::string& to) {
  return target_->Rename(from, to);
}
Status SwitchableFileSystem::RenameNoReplace(const std::string& from, const std::string& to) {
  return target_->RenameNoReplace(from, to);
}
Status SwitchableFileSystem::Unlink(const std::string& path) { return target_->Unlink(path); }
Status SwitchableFileSystem::MakeDirectory(const std::string& path) {
  return target_->MakeDirectory(path);
}
Status SwitchableFileSystem::RemoveDirectory(const std::string& path) {
  return target_->RemoveDirectory(path);
}
Status SwitchableFileSystem::SetMode(const std::string& path, uint32_t mode) {
  return target_->SetMode(path, mode);
}
Status SwitchableFileSystem::SetModifiedTime(const std::string& path, int64_t seconds) {
  return target_->SetModifiedTime(path, seconds);
}
Status SwitchableFileSystem::GetXattr(const std::string& path, const std::string& name,
                                      std::string* value) {
  return target_->GetXattr(path, name, value);
}
Status SwitchableFileSystem::SetXattr(const std::string& path, const std::string& name,
                                      const std::string& value) {
  return target_->SetXattr(path, name, value);
}

// Keeps a reference to the tree, which must outlive the harness because SetUpLikeStartUp reads it
// later. real_ is declared ahead of switchable_ and so already exists when its pointer is passed
// on.
GatewayHarness::GatewayHarness(const MailTree& tree, const std::string& now)
    : tree_(tree), real_(NewRealFileSystem()), switchable_(real_.get()) {
  DriveMap drives;
  Status parsed = DriveMap::Parse(tree.DriveMapping(), &drives);
  // The ASSERT macros of gtest cannot be used in a constructor, so a failure is recorded and
  // construction goes on.
  EXPECT_TRUE(parsed.ok()) << parsed.message();
  dos_ = std::make_unique<Dos>(switchable_, drives);
  // As orvikgw runs: the directories read are kept for the run.
  dos_->KeepDirectoryListings();
  DateTime fixed;
  Status time = ParseDateTime(now, &fixed);
  EXPECT_TRUE(time.ok()) << time.message();
  clock_ = NewFixedClock(fixed);
  // keyboard_ is declared before console_, so it is destroyed after the console that was given its
  // address.
  console_ = NewHeadlessConsole(&keyboard_);
  shell_ = NewCommandInterpreter(*dos_, ReadEnvironment());
  // The gateway gets plain pointers; the harness keeps ownership of the objects behind them.
  gateway_.platform.fs = &switchable_;
  gateway_.platform.dos = dos_.get();
  gateway_.platform.clock = clock_.get();
  gateway_.platform.console = console_.get();
  gateway_.platform.shell = shell_.get();
  screen_ = NewStatusScreen(gateway_);
  commit_ = std::make_unique<RunCommit>(*dos_, gateway_.setup);
  gateway_.commit = commit_.get();
  // The callback captures this harness. statusLines is declared before the private members and so
  // is still there while they are destroyed.
  screen_->plainLine = [this](const std::string& line) { statusLines.push_back(line); };
}

// A wrapper from UseFileSystem belongs to the test and may already be gone. Switching back first
// sends any file call made while the members are destroyed to real_, which goes after dos_ and
// switchable_.
GatewayHarness::~GatewayHarness() { switchable_.SetTarget(real_.get()); }

void GatewayHarness::SetUpLikeStartUp() {
  GatewaySetup& setup = gateway_.setup;
  setup.mailDir = tree_.MailDirDos();
  // The drive is the first two characters, so a directory on F: gives "F:".
  setup.mailDrive = setup.mailDir.substr(0, 2);
  setup.gatewayDir = tree_.GatewayDirDos();
  setup.commandLine = setup.gatewayDir;
  // The name is filled in only when the mail path is exactly MHS\MAIL; with another path it stays
  // empty.
  setup.gatewayName = tree_.options().mailPath == "MHS\\MAIL" ? tree_.options().gateway : "";
  setup.hostName = tree_.options().hostName;
  setup.hostDescription = tree_.options().hostDescription;
  setup.adminName = tree_.options().adminName;
}

// The target moves to real_ before faulty_ is freed, so switchable_ never points at a destroyed
// injector. The new faults sit directly on real_, replacing a wrapper set by UseFileSystem. If the
// spec is refused, ASSERT_TRUE returns early and the real file system stays in use.
void GatewayHarness::InjectFaults(const std::string& spec) {
  switchable_.SetTarget(real_.get());
  faulty_.reset();
  if (spec.empty()) return;
  Status made = NewFaultFileSystem(real_.get(), spec, &faulty_);
  ASSERT_TRUE(made.ok()) << made.message();
  switchable_.SetTarget(faulty_.get());
}

// Also ends injected faults. The caller keeps ownership of fs, which must live for as long as it
// is the target.
void GatewayHarness::UseFileSystem(FileSystem* fs) {
  faulty_.reset();
  switchable_.SetTarget(fs != nullptr ? fs : real_.get());
}

// Compares whole lines, so part of a line does not match.
bool GatewayHarness::Showed(const std::string& line) const {
  return std::find(statusLines.begin(), statusLines.end(), line) != statusLines.end();
}

// The message is closed before the commit, and the status returned is the commit's.
Status GatewayHarness::PublishAnswers() {
  commit_->EndMessage("", Disposition::kHandled, "");
  return commit_->Commit();
}

}  // namespace orvik::testing
