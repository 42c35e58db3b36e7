#include "platform/held_directories.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;

class HeldFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs_ = NewRealFileSystem();
    fs_->HoldDirectories();
  }

  // Writes `bytes` to a new file at path through the file system.
  void Create(const std::string& path, const std::string& bytes) {
    int fd = -1;
    ASSERT_TRUE(fs_->Open(path, kOpenWrite | kOpenCreate | kOpenExclusive, &fd).ok()) << path;
    ASSERT_TRUE(fs_->Write(fd, bytes.data(), bytes.size()).ok());
    ASSERT_TRUE(fs_->Close(fd).ok());
  }
  uint64_t SizeOf(const std::string& path) {
    HostFileInfo info;
    Status s = fs_->Stat(path, &info);
    return s.ok() ? info.size : 0;
  }
  bool Exists(const std::string& path) {
    HostFileInfo info;
    return fs_->Stat(path, &info).ok();
  }

  HostTree tree_;
  std::unique_ptr<FileSystem> fs_;
};

// Every call on a path goes through the held directory once it is held and
// does what the call on the whole path does.
TEST_F(HeldFileSystemTest, CallsInHeldDirectoriesActOnTheirPaths) {
  tree_.Dir("IN");
  tree_.Dir("OUT");
  const std::string in = tree_.Path("IN");
  const std::string out = tree_.Path("OUT");
  for (int round = 0; round < 3; ++round) {
    const std::string n = std::to_string(round);
    Create(in + "/A" + n, "abc");
    EXPECT_EQ(tree_.Read("IN/A" + n), "abc");
    EXPECT_EQ(SizeOf(in + "/A" + n), 3u);
    Create(out + "/B" + n, "b");
    EXPECT_EQ(fs_->RenameNoReplace(out + "/B" + n, in + "/A" + n).code(), StatusCode::kExists);
    ASSERT_TRUE(fs_->RenameNoReplace(in + "/A" + n, out + "/C" + n).ok());
    ASSERT_TRUE(fs_->Rename(out + "/B" + n, out + "/C" + n).ok());
    EXPECT_EQ(tree_.Read("OUT/C" + n), "b");
    EXPECT_FALSE(tree_.Exists("IN/A" + n));
    ASSERT_TRUE(fs_->SetMode(out + "/C" + n, 0600).ok());
    ASSERT_TRUE(fs_->SetModifiedTime(out + "/C" + n, 1000000000).ok());
    HostFileInfo info;
    ASSERT_TRUE(fs_->Stat(out + "/C" + n, &info).ok());
    EXPECT_EQ(info.mode, 0600u);
    EXPECT_EQ(info.modifiedSeconds, 1000000000);
    ASSERT_TRUE(fs_->MakeDirectory(in + "/D" + n).ok());
    EXPECT_TRUE(fs_->Stat(in + "/D" + n, &info).ok() && info.isDirectory);
    ASSERT_TRUE(fs_->RemoveDirectory(in + "/D" + n).ok());
    ASSERT_TRUE(fs_->Unlink(out + "/C" + n).ok());
    EXPECT_TRUE(fs_->Stat(out + "/C" + n, &info).IsNotFound());
    EXPECT_TRUE(fs_->Unlink(out + "/C" + n).IsNotFound());
    uint64_t free = 0;
    EXPECT_TRUE(fs_->FreeSpaceAt(in, &free).ok());
    EXPECT_GT(free, 0u);
  }
  Create(in + "/E", "12345");
  std::vector<HostEntryDetails> details;
  ASSERT_TRUE(fs_->StatEntries(in, {"E", "GONE"}, "", &details).ok());
  ASSERT_EQ(details.size(), 2u);
  EXPECT_TRUE(details[0].found);
  EXPECT_EQ(details[0].info.size, 5u);
  EXPECT_FALSE(details[1].found);
  std::vector<HostDirEntry> entries;
  ASSERT_TRUE(fs_->ListDirectory(in, &entries).ok());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "E");
  // A missing directory fails as the whole path does.
  HostFileInfo missing;
  EXPECT_TRUE(fs_->Stat(tree_.Path("NONE/X"), &missing).IsNotFound());
  EXPECT_TRUE(fs_->Stat(tree_.Path("NONE/X"), &missing).IsNotFound());
}

// This process's own renames and removals of a directory, or of one above
// it, leave no call going into the directory that used to have the name.
TEST_F(HeldFileSystemTest, OwnDirectoryChangesAreFollowed) {
  const struct {
    const char* name;
    const char* used;  // the directory the calls go into
    // What is done to it, or to a directory above it, before it is made anew.
    std::function<Status(FileSystem&, const HostTree&)> change;
  } cases[] = {
      {"renamed", "A",
       [](FileSystem& fs, const HostTree& t) { return fs.Rename(t.Path("A"), t.Path("OLD")); }},
      {"renamed without replacing", "A",
       [](FileSystem& fs, const HostTree& t) {
         return fs.RenameNoReplace(t.Path("A"), t.Path("OLD"));
       }},
      {"parent renamed", "P/A",
       [](FileSystem& fs, const HostTree& t) { return fs.Rename(t.Path("P"), t.Path("OLD")); }},
      {"removed", "A",
       [](FileSystem& fs, const HostTree& t) {
         Status s = fs.Unlink(t.Path("A/F"));
         if (s.ok()) s = fs.Unlink(t.Path("A/G"));
         return s.ok() ? fs.RemoveDirectory(t.Path("A")) : s;
       }},
      {"replaced by a rename", "A",
       [](FileSystem& fs, const HostTree& t) {
         Status s = fs.Unlink(t.Path("A/F"));
         if (s.ok()) s = fs.Unlink(t.Path("A/G"));
         if (s.ok()) s = fs.MakeDirectory(t.Path("NEW"));
         return s.ok() ? fs.Rename(t.Path("NEW"), t.Path("A")) : s;
       }},
  };
  for (const auto& c : cases) {
    HostTree tree;
    tree.Dir(c.used);
    const std::string dir = tree.Path(c.used);
    Create(dir + "/F", "old");
    Create(dir + "/G", "old");  // the directory is held from here on
    ASSERT_TRUE(c.change(*fs_, tree).ok()) << c.name;
    if (!tree.Exists(c.used)) tree.Dir(c.used);
    EXPECT_FALSE(Exists(dir + "/F")) << c.name;
    Create(dir + "/H", "new");
    EXPECT_EQ(tree.Read(std::string(c.used) + "/H"), "new") << c.name;
  }
}

// Another program's changes are not seen until the held directories are
// dropped; after that the calls follow the paths again.
TEST_F(HeldFileSystemTest, DroppingFollowsChangesMadeElsewhere) {
  tree_.Dir("A");
  const std::string dir = tree_.Path("A");
  Create(dir + "/F", "old");
  EXPECT_TRUE(Exists(dir + "/F"));
  ASSERT_EQ(std::rename(dir.c_str(), tree_.Path("OLD").c_str()), 0);
  tree_.Dir("A");
  fs_->DropHeldDirectories();
  EXPECT_FALSE(Exists(dir + "/F"));
  Create(dir + "/H", "new");
  EXPECT_EQ(tree_.Read("A/H"), "new");
}

// More directories than are held at once: the ones given up are opened
// again when needed, and every call still lands where its path says.
TEST_F(HeldFileSystemTest, ManyDirectoriesTakeTurns) {
  constexpr int kDirectories = 80;
  for (int i = 0; i < kDirectories; ++i) tree_.Dir("D" + std::to_string(i));
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < kDirectories; ++i) {
      Create(tree_.Path("D" + std::to_string(i)) + "/F" + std::to_string(round),
             std::string(static_cast<size_t>(i + 1), 'x'));
    }
  }
  for (int i = 0; i < kDirectories; ++i) {
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(SizeOf(tree_.Path("D" + std::to_string(i)) + "/F" + std::to_string(round)),
                static_cast<uint64_t>(i + 1));
    }
  }
}

// Forgetting a path drops what is held at it and below it, and only that.
TEST(HeldDirectoriesTest, ForgetDropsOnlyThePathAndBelow) {
  HostTree tree;
  for (const char* dir : {"ab", "ab/c", "abc"}) tree.Dir(dir);
  HeldDirectories held;
  held.TurnOn();
  auto heldFd = [&](const std::string& dir) {
    const char* name;
    held.At(tree.Path(dir) + "/x", &name);  // the first use only notes it
    return held.At(tree.Path(dir) + "/x", &name);
  };
  const int ab = heldFd("ab");
  const int abc = heldFd("abc");
  const int abC = heldFd("ab/c");
  ASSERT_GE(ab, 0);
  ASSERT_GE(abc, 0);
  ASSERT_GE(abC, 0);
  held.Forget(tree.Path("ab") + "/");
  const char* name;
  // "abc" is still held (the same descriptor); "ab" and "ab/c" are not.
  const std::string inAbc = tree.Path("abc") + "/x";
  EXPECT_EQ(held.At(inAbc, &name), abc);
  EXPECT_STREQ(name, "x");
  EXPECT_EQ(held.At(tree.Path("ab") + "/x", &name), AT_FDCWD);
  EXPECT_EQ(held.At(tree.Path("ab/c") + "/x", &name), AT_FDCWD);
  // Paths that are not absolute, or end in "/", are never held.
  const std::string relative = "ab/x";
  EXPECT_EQ(held.At(relative, &name), AT_FDCWD);
  EXPECT_EQ(held.At(relative, &name), AT_FDCWD);
  EXPECT_EQ(name, relative.c_str());
  const std::string directory = tree.Path("abc") + "/";
  EXPECT_EQ(held.At(directory, &name), AT_FDCWD);
}

}  // namespace
}  // namespace orvik
