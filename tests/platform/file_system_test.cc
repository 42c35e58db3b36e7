/*
 * Exercises the host file system layer on real files, from the translation of errno values to
 * reads, writes, renames, locks and range copies. Many tests run the same calls twice, once on the
 * real file system and once through a fault-injecting wrapper around it, because the two may reach
 * the same result by different routes. The wrapper takes a spec of operation, call number and
 * action, so a test that sets a fault depends on the exact number of calls made before it. The
 * last test forks, since it checks faults that end the process.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs_errors.h"
#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;

// The operation matters as much as the errno: EEXIST is DOS error 80 for an open but 5 for a
// mkdir, and EIO is 30 for a read, 29 for a write and 31 for a rename. ENOENT and ENOTDIR share
// one status code and differ only in the DOS code, 2 against 3.
TEST(ErrnoMappingTest, HostErrorsBecomeStatusAndDosCodes) {
  const struct {
    int error;
    FsOp op;
    StatusCode code;
    int dosCode;
  } cases[] = {
      {ENOSPC, FsOp::kWrite, StatusCode::kNoSpace, 39},
      {EDQUOT, FsOp::kWrite, StatusCode::kNoSpace, 39},
      {EACCES, FsOp::kOpen, StatusCode::kAccessDenied, 5},
      {EPERM, FsOp::kUnlink, StatusCode::kAccessDenied, 5},
      {EROFS, FsOp::kOpen, StatusCode::kAccessDenied, 5},
      {ENOENT, FsOp::kOpen, StatusCode::kNotFound, 2},
      {ENOTDIR, FsOp::kOpen, StatusCode::kNotFound, 3},
      {EEXIST, FsOp::kOpen, StatusCode::kExists, 80},
      {EEXIST, FsOp::kMkdir, StatusCode::kExists, 5},
      {ENOTEMPTY, FsOp::kRmdir, StatusCode::kAccessDenied, 5},
      {EIO, FsOp::kRead, StatusCode::kIoError, 30},
      {EIO, FsOp::kWrite, StatusCode::kIoError, 29},
      {EIO, FsOp::kSync, StatusCode::kIoError, 29},
      {EIO, FsOp::kRename, StatusCode::kIoError, 31},
      {EWOULDBLOCK, FsOp::kLock, StatusCode::kBusy, 32},
      {EMFILE, FsOp::kOpen, StatusCode::kIoError, 4},
      {EXDEV, FsOp::kRename, StatusCode::kNotSupported, 17},
  };
  for (const auto& c : cases) {
    Status s = StatusFromErrno(c.error, c.op, "/x/y");
    EXPECT_EQ(s.code(), c.code) << c.error << " " << FsOpName(c.op);
    EXPECT_EQ(s.dosCode(), c.dosCode) << c.error << " " << FsOpName(c.op);
    // The path has to survive into the message, so that the user can be told which file failed.
    EXPECT_NE(s.message().find("/x/y"), std::string::npos);
  }
}

// A spec is a comma-separated list of operation:count:action. Counts start at 1, a trailing comma
// is accepted, and an empty spec is refused. Besides errno names the actions "exit" and "crash"
// are known, in lower case only.
TEST(FaultSpecTest, MalformedSpecsAreRefused) {
  std::unique_ptr<FileSystem> real = NewRealFileSystem();
  const struct {
    const char* spec;
    bool ok;
  } cases[] = {
      {"open:1:EIO", true},     {"write:3:ENOSPC,rename:1:exit", true},
      {"sync:2:EACCES,", true}, {"", false},
      {"open", false},          {"open:1", false},
      {"open:0:EIO", false},    {"open:x:EIO", false},
      {"opem:1:EIO", false},    {"open:1:EWHAT", false},
      {"open:-1:EIO", false},   {"rename:2:crash", true},
      {"sync:1:CRASH", false},
  };
  for (const auto& c : cases) {
    std::unique_ptr<FileSystem> faulty;
    EXPECT_EQ(NewFaultFileSystem(real.get(), c.spec, &faulty).ok(), c.ok) << c.spec;
  }
}

class RealFileSystemTest : public ::testing::Test {
 protected:
  RealFileSystemTest() : fs_(NewRealFileSystem()) {}
  HostTree tree_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_F(RealFileSystemTest, OnlyTheNthCallOfTheOperationFails) {
  tree_.File("a", "x");
  std::unique_ptr<FileSystem> faulty;
  // A failed call counts too: the second call gives EIO, and the fourth, not the fifth, gives
  // ENOSPC.
  ASSERT_TRUE(NewFaultFileSystem(fs_.get(), "stat:2:EIO,stat:4:ENOSPC", &faulty).ok());
  HostFileInfo info;
  std::vector<StatusCode> codes;
  for (int i = 0; i < 5; ++i) codes.push_back(faulty->Stat(tree_.Path("a"), &info).code());
  EXPECT_EQ(codes, std::vector<StatusCode>({StatusCode::kOk, StatusCode::kIoError, StatusCode::kOk,
                                            StatusCode::kNoSpace, StatusCode::kOk}));
  // Other operations keep their own count.
  int fd;
  ASSERT_TRUE(faulty->Open(tree_.Path("a"), kOpenRead, &fd).ok());
  ASSERT_TRUE(faulty->Close(fd).ok());
}

TEST_F(RealFileSystemTest, RenameNoReplaceRefusesAnExistingName) {
  tree_.File("from", "new");
  tree_.File("to", "old");
  EXPECT_EQ(fs_->RenameNoReplace(tree_.Path("from"), tree_.Path("to")).code(), StatusCode::kExists);
  EXPECT_EQ(tree_.Read("to"), "old");
  // This second rename also proves that the refused one left "from" in place.
  EXPECT_TRUE(fs_->RenameNoReplace(tree_.Path("from"), tree_.Path("free")).ok());
  EXPECT_EQ(tree_.Read("free"), "new");
  EXPECT_TRUE(fs_->Rename(tree_.Path("free"), tree_.Path("to")).ok());
  EXPECT_EQ(tree_.Read("to"), "new");
}

TEST_F(RealFileSystemTest, FilesDirectoriesAndLocks) {
  int fd;
  ASSERT_TRUE(fs_->Open(tree_.Path("f"), kOpenWrite | kOpenCreate | kOpenExclusive, &fd).ok());
  ASSERT_TRUE(fs_->Write(fd, "hello", 5).ok());
  ASSERT_TRUE(fs_->Sync(fd).ok());
  // A second open of the same file has its own lock and its own position. That is why the two
  // descriptors can conflict within one process, and why the read below starts at the first byte
  // although the other descriptor has written five.
  int other;
  ASSERT_TRUE(fs_->Open(tree_.Path("f"), kOpenRead, &other).ok());
  EXPECT_TRUE(fs_->Lock(fd, LockMode::kExclusive).ok());
  // A conflicting lock is reported as busy at once; a call that waited would hang here, as this
  // same thread has to release the other lock.
  EXPECT_EQ(fs_->Lock(other, LockMode::kShared).code(), StatusCode::kBusy);
  EXPECT_TRUE(fs_->Lock(fd, LockMode::kUnlock).ok());
  EXPECT_TRUE(fs_->Lock(other, LockMode::kShared).ok());
  char buffer[8];
  size_t got;
  ASSERT_TRUE(fs_->Read(other, buffer, sizeof(buffer), &got).ok());
  EXPECT_EQ(std::string(buffer, got), "hello");
  // The end of the file is a success with zero bytes, not an error.
  ASSERT_TRUE(fs_->Read(other, buffer, sizeof(buffer), &got).ok());
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(fs_->Close(fd).ok());
  ASSERT_TRUE(fs_->Close(other).ok());
  EXPECT_EQ(fs_->Open(tree_.Path("f"), kOpenWrite | kOpenCreate | kOpenExclusive, &fd).code(),
            StatusCode::kExists);

  ASSERT_TRUE(fs_->MakeDirectory(tree_.Path("d")).ok());
  std::vector<HostDirEntry> entries;
  ASSERT_TRUE(fs_->ListDirectory(tree_.root(), &entries).ok());
  std::vector<std::string> names;
  for (const HostDirEntry& e : entries) names.push_back(e.name);
  // Sorted here so that the check does not depend on the order in which the host lists names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, std::vector<std::string>({"d", "f"}));

  HostFileInfo info;
  EXPECT_EQ(fs_->Stat(tree_.Path("none"), &info).code(), StatusCode::kNotFound);
  EXPECT_EQ(fs_->ListDirectory(tree_.Path("none"), &entries).code(), StatusCode::kNotFound);
  ASSERT_TRUE(fs_->Stat(tree_.Path("f"), &info).ok());
  EXPECT_TRUE(info.isRegular);
  EXPECT_EQ(info.size, 5u);
  std::string value;
  Status x = fs_->GetXattr(tree_.Path("f"), "user.none", &value);
  // Which of the two comes back depends on whether the host file system has user extended
  // attributes at all.
  EXPECT_TRUE(x.IsNotFound() || x.code() == StatusCode::kNotSupported) << x.message();

  std::vector<HostEntryDetails> details;
  // The results line up with the names asked for, one each in the same order. A missing name is
  // marked as not found and does not fail the call.
  ASSERT_TRUE(fs_->StatEntries(tree_.root(), {"f", "gone", "d"}, "user.none", &details).ok());
  ASSERT_EQ(details.size(), 3u);
  EXPECT_TRUE(details[0].found && details[0].info.size == 5 && !details[0].hasXattr);
  EXPECT_FALSE(details[1].found);
  EXPECT_TRUE(details[2].found && details[2].info.isDirectory);
}

// The kernel's copy and the read-and-write one that wrappers inherit copy
// the same bytes, move both positions and stop at the end of the source.
TEST_F(RealFileSystemTest, CopyRangeCopiesFromBothPositionsUpToTheEnd) {
  // 204807 bytes, no multiple of a usual buffer size. The pattern repeats every 251 bytes, so a
  // block copied twice, lost or misplaced would show up in the comparison.
  std::string content(200 * 1024 + 7, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 % 251);
  tree_.File("source", content);
  std::unique_ptr<FileSystem> wrapped;
  // This fault does not fire, as the test renames nothing; the wrapper is there only to reach the
  // copy that wrappers inherit.
  ASSERT_TRUE(NewFaultFileSystem(fs_.get(), "rename:1000:EIO", &wrapped).ok());
  for (FileSystem* fs : {fs_.get(), wrapped.get()}) {
    SCOPED_TRACE(fs == fs_.get() ? "real" : "wrapped");
    int from = -1, to = -1;
    ASSERT_TRUE(fs->Open(tree_.Path("source"), kOpenRead, &from).ok());
    ASSERT_TRUE(fs->Open(tree_.Path("copy"), kOpenWrite | kOpenCreate | kOpenTruncate, &to).ok());
    // Moves the target's position to 5, so a copy that started at offset 0 would overwrite the
    // head.
    ASSERT_TRUE(fs->Write(to, "head:", 5).ok());
    uint64_t copied = 0;
    FsOp failed = FsOp::kOpen;
    ASSERT_TRUE(fs->CopyRange(from, to, 100000, &copied, &failed).ok());
    EXPECT_EQ(copied, 100000u);
    // A limit far beyond the end is no error: the call copies the 104807 bytes left and reports
    // that number. The call after it finds nothing and reports 0.
    ASSERT_TRUE(fs->CopyRange(from, to, uint64_t{1} << 40, &copied, &failed).ok());
    EXPECT_EQ(copied, content.size() - 100000);
    ASSERT_TRUE(fs->CopyRange(from, to, 10, &copied, &failed).ok());
    EXPECT_EQ(copied, 0u);
    ASSERT_TRUE(fs->Close(from).ok());
    ASSERT_TRUE(fs->Close(to).ok());
    EXPECT_EQ(tree_.Read("copy"), "head:" + content);
  }
}

// A write at an offset replaces those bytes only, whether it is one call or
// the seek and write that wrappers see (and can fail).
TEST_F(RealFileSystemTest, WriteAtReplacesTheBytesThere) {
  std::unique_ptr<FileSystem> wrapped;
  // Through the wrapper each WriteAt below counts as one write, so the first succeeds and the
  // second fails.
  ASSERT_TRUE(NewFaultFileSystem(fs_.get(), "write:2:EIO", &wrapped).ok());
  for (FileSystem* fs : {fs_.get(), wrapped.get()}) {
    SCOPED_TRACE(fs == fs_.get() ? "real" : "wrapped");
    tree_.File("record", "M1 1\r\nM2 1\r\n");
    int fd = -1;
    ASSERT_TRUE(fs->Open(tree_.Path("record"), kOpenRead | kOpenWrite, &fd).ok());
    // Each line is 6 bytes long, so offset 6 is the start of the second one and "M2" becomes "M9".
    ASSERT_TRUE(fs->WriteAt(fd, "M9", 2, 6).ok());
    ASSERT_TRUE(fs->WriteAt(fd, "X", 1, 0).ok() == (fs == fs_.get()));
    ASSERT_TRUE(fs->Close(fd).ok());
    // The failed write must leave the first line as it was.
    EXPECT_EQ(tree_.Read("record"), fs == fs_.get() ? "X1 1\r\nM9 1\r\n" : "M1 1\r\nM9 1\r\n");
  }
}

// A read at an offset gives those bytes, fewer only where the file ends,
// whether it is one call or the seek and reads that wrappers see (and can
// fail); the file's own position is not what it reads from.
TEST_F(RealFileSystemTest, ReadAtGivesTheBytesThere) {
  std::unique_ptr<FileSystem> wrapped;
  // The plain read and the first ReadAt use up counts 1 and 2, so the fault hits the second
  // ReadAt. An extra read in either of them would move it.
  ASSERT_TRUE(NewFaultFileSystem(fs_.get(), "read:3:EIO", &wrapped).ok());
  for (FileSystem* fs : {fs_.get(), wrapped.get()}) {
    SCOPED_TRACE(fs == fs_.get() ? "real" : "wrapped");
    tree_.File("record", "M1 1\r\nM2 1\r\n");
    int fd = -1;
    ASSERT_TRUE(fs->Open(tree_.Path("record"), kOpenRead, &fd).ok());
    char bytes[16] = {};
    size_t got = 0;
    // Moves the file's position to 2, so a ReadAt that started from there would return the wrong
    // bytes.
    ASSERT_TRUE(fs->Read(fd, bytes, 2, &got).ok());
    ASSERT_TRUE(fs->ReadAt(fd, bytes, 4, 6, &got).ok());
    EXPECT_EQ(std::string(bytes, got), "M2 1");
    // Asks for 16 bytes at offset 8 of a 12-byte file; the real file system succeeds with the 4
    // that remain.
    ASSERT_TRUE(fs->ReadAt(fd, bytes, sizeof bytes, 8, &got).ok() == (fs == fs_.get()));
    if (fs == fs_.get()) {
      EXPECT_EQ(std::string(bytes, got), " 1\r\n");
    }
    // An offset past the end gives zero bytes and success. The fault has been spent, so this holds
    // for the wrapper as well.
    ASSERT_TRUE(fs->ReadAt(fd, bytes, 4, 40, &got).ok());
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(fs->Close(fd).ok());
  }
}

// Where the kernel cannot copy (into a pipe) the bytes are read and
// written; a failure says on which side it was, so it can name that file.
TEST_F(RealFileSystemTest, CopyRangeFallsBackAndTellsTheFailingSide) {
  tree_.File("source", "some bytes");
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  int from = -1;
  ASSERT_TRUE(fs_->Open(tree_.Path("source"), kOpenRead, &from).ok());
  uint64_t copied = 0;
  // Starts as a value that neither case below expects, so the check proves that CopyRange sets it.
  FsOp failed = FsOp::kOpen;
  ASSERT_TRUE(fs_->CopyRange(from, pipeEnds[1], 100, &copied, &failed).ok());
  EXPECT_EQ(copied, 10u);
  char buffer[16];
  EXPECT_EQ(::read(pipeEnds[0], buffer, sizeof(buffer)), 10);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ASSERT_TRUE(fs_->Close(from).ok());

  const struct {
    const char* spec;
    FsOp failed;
    StatusCode code;
  } cases[] = {
      {"read:1:EIO", FsOp::kRead, StatusCode::kIoError},
      {"write:1:ENOSPC", FsOp::kWrite, StatusCode::kNoSpace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    std::unique_ptr<FileSystem> faulty;
    ASSERT_TRUE(NewFaultFileSystem(fs_.get(), c.spec, &faulty).ok());
    int to = -1;
    ASSERT_TRUE(faulty->Open(tree_.Path("source"), kOpenRead, &from).ok());
    ASSERT_TRUE(
        faulty->Open(tree_.Path("copy"), kOpenWrite | kOpenCreate | kOpenTruncate, &to).ok());
    EXPECT_EQ(faulty->CopyRange(from, to, 100, &copied, &failed).code(), c.code);
    EXPECT_EQ(failed, c.failed);
    // In the write case the bytes had already been read, so the count covers only what reached the
    // target. It also held 10 from the pipe copy, so a failing call must reset it.
    EXPECT_EQ(copied, 0u);
    ASSERT_TRUE(faulty->Close(from).ok());
    ASSERT_TRUE(faulty->Close(to).ok());
  }
}

// ORVIK_FAULT wraps the process's file system; a mistyped one stops it.
TEST_F(RealFileSystemTest, SystemFileSystemTakesFaultsFromTheEnvironment) {
  tree_.File("a");
  const struct {
    const char* spec;
    int exitStatus;
  } cases[] = {
      {"open:2:ENOSPC", 39},  // the child exits with the DOS code of the second open
      {"open:1:exit", 99},
      {"open:1:EBOGUS", 2},
  };
  for (const auto& c : cases) {
    // Each case needs a process of its own, because the fault may end it and the parent has to
    // read the exit status.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Environment environment;
      environment.fault = c.spec;
      FileSystem& fs = SystemFileSystem(environment);
      for (int i = 0; i < 3; ++i) {
        int fd;
        Status s = fs.Open(tree_.Path("a"), kOpenRead, &fd);
        // The child must leave through _exit. Returning from the test would destroy its copy of
        // the fixture and delete the tree that the parent still uses, and a plain exit would run
        // the test program's exit handlers.
        if (!s.ok()) _exit(s.dosCode());
        static_cast<void>(fs.Close(fd));
      }
      // Reached when all three opens succeed. No case expects 0, so a spec that was ignored fails
      // the test.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << c.spec;
    EXPECT_EQ(WEXITSTATUS(status), c.exitStatus) << c.spec;
  }
}

}  // namespace
}  // namespace orvik
