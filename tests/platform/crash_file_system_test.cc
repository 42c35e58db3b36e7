// The crash journal: after Forget the tree holds what a power cut would
// leave, no more (a missing fsync or directory sync loses the change) and no
// less (what was synced stays).
#include "platform/crash_file_system.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/dos_files.h"
#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;
using Tree = std::map<std::string, std::string>;

// Marks a directory in a Tree, so that it differs from an empty file, whose value is "".
constexpr const char* kDirectory = "<dir>";

// Every entry below the root: a file's content, or kDirectory.
Tree Contents(const HostTree& tree) {
  Tree contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.root())) {
    // Keys are relative to the root, so the expected trees can say "d/x" wherever the host tree
    // lies.
    std::string relative = std::filesystem::relative(entry.path(), tree.root()).string();
    contents[relative] = entry.is_directory() ? kDirectory : tree.Read(relative);
  }
  return contents;
}

// Writes a whole file, fsynced when `sync`.
void Put(FileSystem& fs, const std::string& path, const std::string& text, bool sync) {
  int fd;
  ASSERT_TRUE(fs.Open(path, kOpenWrite | kOpenCreate | kOpenTruncate, &fd).ok()) << path;
  ASSERT_TRUE(fs.Write(fd, text.data(), text.size()).ok());
  // This makes the content durable but not the name: a new file also needs SyncDirectory on the
  // directory that holds it.
  if (sync) {
    ASSERT_TRUE(fs.Sync(fd).ok());
  }
  ASSERT_TRUE(fs.Close(fd).ok());
}

// Syncs through a descriptor of the directory itself. Plain Sync makes the names in that one
// directory durable; with wholeFileSystem, everything changed so far becomes durable, wherever it
// lies.
void SyncDirectory(FileSystem& fs, const std::string& dir, bool wholeFileSystem = false) {
  int fd;
  ASSERT_TRUE(fs.Open(dir, kOpenRead | kOpenDirectory, &fd).ok()) << dir;
  ASSERT_TRUE((wholeFileSystem ? fs.SyncFileSystem(fd) : fs.Sync(fd)).ok());
  ASSERT_TRUE(fs.Close(fd).ok());
}

// Gives each test a host tree with a file "a" and a directory "d" holding "x". The tests build
// their CrashFileSystem over real_ only once the tree is ready, so that what is set up beforehand
// is not part of its journal.
class CrashFileSystemTest : public ::testing::Test {
 protected:
  CrashFileSystemTest() : real_(NewRealFileSystem()) {
    // What was there before the run counts as durable.
    tree_.File("a", "old");
    tree_.File("d/x", "keep");
  }
  std::string P(const std::string& relative) const { return tree_.Path(relative); }

  HostTree tree_;
  std::unique_ptr<FileSystem> real_;
};

// Each case makes its changes through a fresh CrashFileSystem, calls Forget and compares the whole
// tree, so that a leftover entry fails as surely as a missing one.
TEST_F(CrashFileSystemTest, ForgetsWhatIsNotDurable) {
  using Steps = std::function<void(FileSystem&, const HostTree&)>;
  // Both the starting tree of every case and the expected result where all changes are lost.
  const Tree before = {{"a", "old"}, {"d", kDirectory}, {"d/x", "keep"}};
  const struct {
    const char* what;
    Steps steps;
    Tree after;
  } cases[] = {
      {"a write without fsync is lost",
       [](FileSystem& fs, const HostTree& t) { Put(fs, t.Path("a"), "new", false); }, before},
      {"a write with fsync is kept",
       [](FileSystem& fs, const HostTree& t) { Put(fs, t.Path("a"), "new", true); },
       {{"a", "new"}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"an append or a truncation without fsync is lost",
       [](FileSystem& fs, const HostTree& t) {
         // Without the crash "a" would hold "old+" and "d/x" would hold "k"; both must return to
         // their full former content.
         int fd;
         ASSERT_TRUE(fs.Open(t.Path("a"), kOpenWrite | kOpenAppend, &fd).ok());
         ASSERT_TRUE(fs.Write(fd, "+", 1).ok());
         ASSERT_TRUE(fs.Close(fd).ok());
         ASSERT_TRUE(fs.Open(t.Path("d/x"), kOpenWrite, &fd).ok());
         ASSERT_TRUE(fs.Truncate(fd, 1).ok());
         ASSERT_TRUE(fs.Close(fd).ok());
       },
       before},
      {"a new file without a directory sync is gone",
       [](FileSystem& fs, const HostTree& t) { Put(fs, t.Path("b"), "b", true); }, before},
      {"a new file with a directory sync but no fsync of its own is empty",
       [](FileSystem& fs, const HostTree& t) {
         // The directory sync keeps the name "b", but its data was never synced, so the file
         // survives with no content.
         Put(fs, t.Path("b"), "b", false);
         SyncDirectory(fs, t.Path(""));
       },
       {{"a", "old"}, {"b", ""}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"a new file synced and with its directory synced is kept",
       [](FileSystem& fs, const HostTree& t) {
         Put(fs, t.Path("b"), "b", true);
         // The directory is spelt with a slash here, where the case before passes an empty name;
         // the sync must count for the directory of "b" all the same.
         SyncDirectory(fs, t.Path("/"));
       },
       {{"a", "old"}, {"b", "b"}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"a rename without a directory sync is undone",
       [](FileSystem& fs, const HostTree& t) {
         ASSERT_TRUE(fs.RenameNoReplace(t.Path("a"), t.Path("b")).ok());
       },
       before},
      {"a rename with a directory sync is kept",
       [](FileSystem& fs, const HostTree& t) {
         ASSERT_TRUE(fs.RenameNoReplace(t.Path("a"), t.Path("b")).ok());
         SyncDirectory(fs, t.Path(""));
       },
       {{"b", "old"}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"a rename over a file brings both back, with their durable data",
       [](FileSystem& fs, const HostTree& t) {
         // The unsynced "new" must not travel with the rename: "a" comes back as "old" and the
         // overwritten "d/x" as "keep". The doubled slash in the target must still mean "d/x".
         Put(fs, t.Path("a"), "new", false);
         ASSERT_TRUE(fs.Rename(t.Path("a"), t.Path("d//x")).ok());
       },
       before},
      {"a directory sync makes only its own names durable",
       [](FileSystem& fs, const HostTree& t) {
         // Only the new name in "d" is synced, not the removal of "a" from the root, so the file
         // is found under both names.
         ASSERT_TRUE(fs.RenameNoReplace(t.Path("a"), t.Path("d/y")).ok());
         SyncDirectory(fs, t.Path("d"));
       },
       {{"a", "old"}, {"d", kDirectory}, {"d/x", "keep"}, {"d/y", "old"}}},
      {"an unlink without a directory sync is undone",
       [](FileSystem& fs, const HostTree& t) { ASSERT_TRUE(fs.Unlink(t.Path("d/x")).ok()); },
       before},
      {"an unlink with a directory sync is kept",
       [](FileSystem& fs, const HostTree& t) {
         ASSERT_TRUE(fs.Unlink(t.Path("d/x")).ok());
         SyncDirectory(fs, t.Path("d/"));
       },
       {{"a", "old"}, {"d", kDirectory}}},
      {"a new directory not yet durable goes with what it holds",
       [](FileSystem& fs, const HostTree& t) {
         // "f" and the names in "e" are synced, but the name "e" in the root is not, so the whole
         // directory goes.
         ASSERT_TRUE(fs.MakeDirectory(t.Path("e")).ok());
         Put(fs, t.Path("e/f"), "f", true);
         SyncDirectory(fs, t.Path("e"));
       },
       before},
      {"a removed directory comes back with its file",
       [](FileSystem& fs, const HostTree& t) {
         // Neither "d" nor the root is synced, so both removals are undone; "d" has to exist again
         // before "x" can be put back in it.
         ASSERT_TRUE(fs.Unlink(t.Path("d/x")).ok());
         ASSERT_TRUE(fs.RemoveDirectory(t.Path("d")).ok());
       },
       before},
      {"a syncfs keeps everything before it",
       [](FileSystem& fs, const HostTree& t) {
         // None of these steps is synced by itself. The one syncfs, though opened on "d", also
         // keeps the changes made in the root: the new content of "a" and the directory "e".
         Put(fs, t.Path("a"), "new", false);
         Put(fs, t.Path("b"), "b", false);
         ASSERT_TRUE(fs.RenameNoReplace(t.Path("b"), t.Path("d/b")).ok());
         ASSERT_TRUE(fs.Unlink(t.Path("d/x")).ok());
         ASSERT_TRUE(fs.MakeDirectory(t.Path("e")).ok());
         SyncDirectory(fs, t.Path("d"), true);
       },
       {{"a", "new"}, {"d", kDirectory}, {"d/b", "b"}, {"e", kDirectory}}},
      {"what follows a syncfs is forgotten again",
       [](FileSystem& fs, const HostTree& t) {
         Put(fs, t.Path("a"), "new", false);
         SyncDirectory(fs, t.Path(""), true);
         // The state to return to is that of the syncfs, so "a" comes back as "new", not as the
         // "old" it held at the start.
         Put(fs, t.Path("a"), "newer", false);
         ASSERT_TRUE(fs.RenameNoReplace(t.Path("a"), t.Path("b")).ok());
       },
       {{"a", "new"}, {"d", kDirectory}, {"d/x", "keep"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one tree and leave it changed, so it is rebuilt directly on the host, before
    // the journal of the next case begins.
    tree_.File("a", "old");
    std::filesystem::remove_all(P("b"));
    std::filesystem::remove_all(P("e"));
    std::filesystem::remove_all(P("d"));
    tree_.File("d/x", "keep");
    // Stops here if the rebuilding missed something, which would otherwise look like a failure of
    // the case.
    ASSERT_EQ(Contents(tree_), before);
    CrashFileSystem crash(real_.get());
    // A failed ASSERT inside the steps leaves only the lambda; the loop still goes on to Forget
    // and the comparison.
    c.steps(crash, tree_);
    ASSERT_TRUE(crash.Forget().ok());
    EXPECT_EQ(Contents(tree_), c.after);
  }
}

// A file brought back keeps its permission bits and time.
TEST_F(CrashFileSystemTest, BroughtBackWithModeAndTime) {
  ASSERT_TRUE(real_->SetModifiedTime(P("d/x"), 1000000000).ok());
  ASSERT_TRUE(real_->SetMode(P("d/x"), 0444).ok());
  CrashFileSystem crash(real_.get());
  ASSERT_TRUE(crash.Unlink(P("d/x")).ok());
  // The directory was not synced after Unlink, so the file must return; one merely written anew
  // would have the present time and a default mode.
  ASSERT_TRUE(crash.Forget().ok());
  HostFileInfo info;
  ASSERT_TRUE(real_->Stat(P("d/x"), &info).ok());
  EXPECT_EQ(info.mode, 0444u);
  EXPECT_EQ(info.modifiedSeconds, 1000000000);
  EXPECT_EQ(tree_.Read("d/x"), "keep");
}

// PendingFile's promise: Publish is durable when it returns; a deferred
// unique name needs the caller's syncfs.
TEST_F(CrashFileSystemTest, PendingFilesSurviveOnlyWhenSynced) {
  DriveMap drives;
  drives.Set('F', P("d"));
  const struct {
    const char* what;
    PendingFile::DirectorySync sync;  // for PublishUnique; Publish always syncs
    bool unique;
    bool syncfs;
    // Files expected in the directory after Forget. Counting them also shows that no temporary
    // file is left beside the published one.
    size_t kept;
  } cases[] = {
      {"published", PendingFile::DirectorySync::kNow, false, false, 1},
      {"published unique", PendingFile::DirectorySync::kNow, true, false, 1},
      {"deferred, never synced", PendingFile::DirectorySync::kDeferred, true, false, 0},
      {"deferred, then syncfs", PendingFile::DirectorySync::kDeferred, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(P("d"));
    tree_.Dir("d");
    CrashFileSystem crash(real_.get());
    Dos dos(crash, drives);
    PendingFile file;
    ASSERT_TRUE(file.Begin(dos, "F:\\").ok());
    ASSERT_TRUE(file.WriteLine("SMF-70").ok());
    std::string name = "ANSWER";
    ASSERT_TRUE(
        (c.unique ? file.PublishUnique("F:\\", &name, c.sync) : file.Publish("F:\\ANSWER")).ok());
    // The sync must go through crash, as the journal would not learn of one made on real_.
    if (c.syncfs) SyncDirectory(crash, P("d"), true);
    ASSERT_TRUE(crash.Forget().ok());
    EXPECT_EQ(tree_.List("d").size(), c.kept);
    if (c.kept == 1) {
      // The name is read back from the variable given to PublishUnique, and WriteLine has ended
      // the line with CR LF.
      EXPECT_EQ(tree_.Read("d/" + name), "SMF-70\r\n");
    }
  }
}

// Through ORVIK_FAULT: "crash" ends the process as "exit" does, but only
// "crash" forgets; the call named is not made.
TEST_F(CrashFileSystemTest, CrashFaultForgetsAndExitKeeps) {
  // The child renames "b" to "c" (rename 1), syncs the root, overwrites "a" unsynced and tries
  // rename 2. A crash there keeps "c", already synced, but returns "a" to "old"; an exit leaves
  // "new". With sync:2 the root is never synced, so "c" is gone too.
  const struct {
    const char* spec;
    Tree after;
  } cases[] = {
      {"rename:2:crash", {{"a", "old"}, {"c", "b"}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"rename:2:exit", {{"a", "new"}, {"c", "b"}, {"d", kDirectory}, {"d/x", "keep"}}},
      {"sync:2:crash", {{"a", "old"}, {"d", kDirectory}, {"d/x", "keep"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    // Only "c" and "a" can differ after a case: the rename onto "d/x" is the call that is never
    // made.
    std::filesystem::remove_all(P("c"));
    tree_.File("a", "old");
    // The fault ends the process it strikes in, so the steps run in a child and the parent
    // inspects the tree.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::unique_ptr<FileSystem> faulty;
      // _exit skips destructors and exit handlers, which belong to the parent's test run. The
      // codes 0, 1 and 2 mean that the fault did not strike as planned; its own code is 99.
      if (!NewFaultFileSystem(real_.get(), c.spec, &faulty).ok()) _exit(1);
      Put(*faulty, P("b"), "b", true);  // sync 1
      if (!faulty->RenameNoReplace(P("b"), P("c")).ok()) _exit(2);
      SyncDirectory(*faulty, P(""));  // sync 2
      Put(*faulty, P("a"), "new", false);
      if (!faulty->Rename(P("a"), P("d/x")).ok()) _exit(2);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 99);
    EXPECT_EQ(Contents(tree_), c.after);
  }
}

}  // namespace
}  // namespace orvik
