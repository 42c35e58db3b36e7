// Templates kept for the run: handed out only while the file is the one that
// was read, so an edit or a replacement during a run shows at the next use.
#include "gateway/core/template_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "gateway/core/gateway_paths.h"
#include "tests/support/gateway_harness.h"
#include "tests/support/library_tree.h"

namespace orvik {
namespace {

using testing::GatewayHarness;
using testing::LibraryTree;

// Pins when TemplateCache::Find hands back the bytes that Keep stored. A test writes a template
// through tree_, keeps it under its DOS path with the HostFileInfo that stat reports, and then
// asks Find through the harness's DOS layer. One file thus goes by two names: Dos() gives the
// cache's key, Host() the path the test changes behind its back. Info has to be taken after the
// write and before the change, because it says which file the kept bytes belong to.
class TemplateCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { harness_.SetUpLikeStartUp(); }

  std::string Dos(const char* name) { return PublicFile(harness_.setup(), name); }
  std::string Host(const char* name) { return tree_.GatewayPath(std::string("PUBLIC/") + name); }
  HostFileInfo Info(const char* name) {
    // Zeroed first, so that after a failed stat, which is recorded without stopping the test, the
    // info describes an empty, non-regular file and not stray memory.
    struct stat st {};
    EXPECT_EQ(stat(Host(name).c_str(), &st), 0);
    HostFileInfo info;
    info.isRegular = S_ISREG(st.st_mode);
    info.size = static_cast<uint64_t>(st.st_size);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.modifiedSeconds = st.st_mtim.tv_sec;
    info.modifiedNanoseconds = st.st_mtim.tv_nsec;
    return info;
  }
  void SetModifiedTime(const std::string& hostPath, timespec time) {
    // utimensat takes the access time first and the modification time second; both get the same
    // value, to the nanosecond.
    const timespec times[2] = {time, time};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, 0), 0);
  }
  timespec ModifiedTime(const char* name) {
    struct stat st {};
    EXPECT_EQ(stat(Host(name).c_str(), &st), 0);
    return st.st_mtim;
  }

  // Declared before harness_, which is built from it and so must also be destroyed first.
  LibraryTree tree_;
  GatewayHarness harness_{tree_};
};

TEST_F(TemplateCacheTest, KeptBytesOnlyWhileTheFileIsTheOneRead) {
  struct Case {
    const char* name;
    std::function<void()> change;
    bool kept;
  } cases[] = {
      {"unchanged", [] {}, true},
      {"edited in place, same size, newer time",
       [&] {
         // Both spellings are nine characters long, so the size gives nothing away. Adding a full
         // second makes the times differ however quickly the edit follows the first write.
         const timespec before = ModifiedTime("ATTACHED.MSG");
         tree_.Public("ATTACHED.MSG", {"%KEYWORD%"});
         SetModifiedTime(Host("ATTACHED.MSG"), {before.tv_sec + 1, before.tv_nsec});
       },
       false},
      {"edited in place, larger, same time",
       [&] {
         // Putting the old time back leaves the larger size to reveal the edit.
         const timespec before = ModifiedTime("ATTACHED.MSG");
         tree_.Public("ATTACHED.MSG", {"%keyword% and more"});
         SetModifiedTime(Host("ATTACHED.MSG"), before);
       },
       false},
      {"replaced by another file of the same size and time",
       [&] {
         // The new file is written while the old one still exists, so the two cannot share an
         // inode. With size and time made equal, the inode is what tells them apart after the
         // rename.
         const timespec before = ModifiedTime("ATTACHED.MSG");
         tree_.Public("ATTACHED.NEW", {"%KEYWORD%"});
         SetModifiedTime(Host("ATTACHED.NEW"), before);
         ASSERT_EQ(std::rename(Host("ATTACHED.NEW").c_str(), Host("ATTACHED.MSG").c_str()), 0);
       },
       false},
      {"removed", [&] { std::remove(Host("ATTACHED.MSG").c_str()); }, false},
      {"a directory in its place",
       [&] {
         // The file has to go before a directory can take its name.
         std::remove(Host("ATTACHED.MSG").c_str());
         tree_.WriteGatewayFile("PUBLIC/ATTACHED.MSG/X", "");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // std::remove cannot delete a directory that still holds X, so X goes first. When neither
    // exists, the calls fail without effect and their results are ignored.
    std::remove(Host("ATTACHED.MSG/X").c_str());
    std::remove(Host("ATTACHED.MSG").c_str());
    tree_.Public("ATTACHED.MSG", {"%keyword%"});
    TemplateCache cache;
    // A new cache knows nothing yet, so the file's presence on disk alone must not produce a
    // result.
    EXPECT_EQ(cache.Find(harness_.dos(), Dos("ATTACHED.MSG")), nullptr);
    const std::string* kept =
        cache.Keep(Dos("ATTACHED.MSG"), Info("ATTACHED.MSG"), "%keyword%\r\n");
    c.change();
    const std::string* found = cache.Find(harness_.dos(), Dos("ATTACHED.MSG"));
    // Compares addresses, not text: a hit must be the very string that Keep returned.
    EXPECT_EQ(found, c.kept ? kept : nullptr);
  }
}

TEST_F(TemplateCacheTest, KeepingAnotherTemplateLeavesTheFirstInPlace) {
  tree_.Public("ATTACHED.MSG", {"found"});
  tree_.Public("NOTFOUND.MSG", {"not found"});
  TemplateCache cache;
  const std::string* attached = cache.Keep(Dos("ATTACHED.MSG"), Info("ATTACHED.MSG"), "found\r\n");
  // A hundred further keys, ending in 0 to 99, make the cache grow; the pointer handed out before
  // must survive that.
  for (int i = 0; i < 100; ++i) {
    (void)cache.Keep(Dos("NOTFOUND.MSG") + std::to_string(i), Info("NOTFOUND.MSG"), "x");
  }
  // Checked first, so that attached is read below only once Find has returned the same address.
  ASSERT_EQ(cache.Find(harness_.dos(), Dos("ATTACHED.MSG")), attached);
  EXPECT_EQ(*attached, "found\r\n");
}

}  // namespace
}  // namespace orvik
