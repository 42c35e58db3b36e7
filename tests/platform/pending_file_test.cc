/*
 * Runs the writing of a file that stays out of sight until it is complete, against a real
 * temporary directory. A file is begun under a temporary name, written, and then published under
 * its real name, or removed if it is abandoned or destroyed first. The same path is also taken in
 * separate steps, through a directory resolved once and the temporary's name. The closing tests
 * make single steps fail or end the process there, and look at what is left on the host.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;

// Drive F is the host directory "f", with an empty IN below it. Tests make their own Dos, since
// some need it on a faulty file system or with listings kept.
class PendingFileTest : public ::testing::Test {
 protected:
  PendingFileTest() : fs_(NewRealFileSystem()) {
    tree_.Dir("f/IN");
    drives_.Set('F', tree_.Path("f"));
  }

  // What a DOS search of IN shows.
  std::string Visible(Dos& dos) {
    // Hidden and system files are asked for too, so a temporary cannot pass as invisible through
    // its attributes. A failed search gives "error", which no test expects, and so is not mistaken
    // for an empty directory.
    std::vector<DosDirEntry> entries;
    if (!dos.Search("F:\\IN\\*.*", kAttrHidden | kAttrSystem, &entries).ok()) return "error";
    std::string names;
    for (const DosDirEntry& e : entries) names += (names.empty() ? "" : " ") + e.name;
    return names;
  }

  HostTree tree_;
  DriveMap drives_;
  std::unique_ptr<FileSystem> fs_;
};

TEST_F(PendingFileTest, InvisibleUntilPublished) {
  Dos dos(*fs_, drives_);
  PendingFile file;
  ASSERT_TRUE(file.Begin(dos, "F:\\IN").ok());
  ASSERT_TRUE(file.WriteLine("SMF-70").ok());
  EXPECT_EQ(tree_.List("f/IN").size(), 1u);  // the temporary is there...
  EXPECT_EQ(Visible(dos), "");               // ...but no search shows it
  // The name is given in lower case and arrives on the host in capitals. WriteLine has ended the
  // text with CR LF.
  ASSERT_TRUE(file.Publish("F:\\IN\\answer").ok());
  EXPECT_FALSE(file.active());
  EXPECT_EQ(tree_.List("f/IN"), std::vector<std::string>({"ANSWER"}));
  EXPECT_EQ(tree_.Read("f/IN/ANSWER"), "SMF-70\r\n");
}

TEST_F(PendingFileTest, PublishNeverReplaces) {
  // The host name is in lower case and the publish below uses capitals. On a host that tells case
  // apart a plain rename would see no clash, so the check has to go by DOS rules.
  tree_.File("f/IN/answer", "someone else's");
  Dos dos(*fs_, drives_);
  PendingFile file;
  ASSERT_TRUE(file.Begin(dos, "F:\\IN").ok());
  ASSERT_TRUE(file.Write("mine").ok());
  EXPECT_EQ(file.Publish("F:\\IN\\ANSWER").code(), StatusCode::kExists);
  EXPECT_EQ(tree_.Read("f/IN/answer"), "someone else's");
  // Still pending: another name can be taken.
  ASSERT_TRUE(file.active());
  ASSERT_TRUE(file.Publish("F:\\IN\\ANSWER2").ok());
  EXPECT_EQ(tree_.Read("f/IN/ANSWER2"), "mine");
}

TEST_F(PendingFileTest, AbandonedWhenDestroyedOrOnRequest) {
  Dos dos(*fs_, drives_);
  {
    PendingFile file;
    ASSERT_TRUE(file.Begin(dos, "F:\\IN").ok());
    ASSERT_TRUE(file.Write("half").ok());
    // The move hands over the temporary. `file` has nothing left to clean up, and `moved` removes
    // it at the end of the block.
    PendingFile moved = std::move(file);
    EXPECT_FALSE(file.active());
    EXPECT_TRUE(moved.active());
  }
  PendingFile other;
  ASSERT_TRUE(other.Begin(dos, "F:\\IN").ok());
  other.Abandon();
  // The empty list accounts for both files, the one destroyed in the block and the one abandoned
  // here.
  EXPECT_EQ(tree_.List("f/IN"), std::vector<std::string>());
  EXPECT_EQ(other.Publish("F:\\IN\\X").code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(other.Begin(dos, "F:\\NODIR").code(), StatusCode::kNotFound);
}

TEST_F(PendingFileTest, PublishUniqueGivesAFreshName) {
  Dos dos(*fs_, drives_);
  PendingFile file;
  ASSERT_TRUE(file.Begin(dos, "F:\\IN").ok());
  ASSERT_TRUE(file.Write("content").ok());
  std::string name;
  ASSERT_TRUE(file.PublishUnique("F:\\IN", &name).ok());
  // The name is bare, without drive or directory, and has no extension.
  EXPECT_EQ(name.size(), 8u);
  EXPECT_EQ(tree_.List("f/IN"), std::vector<std::string>({name}));
  EXPECT_EQ(tree_.Read("f/IN/" + name), "content");
}

// A directory resolved once serves every file made in it, under the
// directory's own spelling on the host, with the failures of a resolution
// per file: a missing directory, a file where a directory should be.
TEST_F(PendingFileTest, FilesOfAResolvedDirectory) {
  tree_.Dir("f/Mixed/Sub");
  tree_.File("f/Mixed/PLAIN", "x");
  // Both passes must give the same results. With listings kept, the Lookup after publishing also
  // shows that the kept listing learns of the new file.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "directories kept" : "nothing kept");
    Dos dos(*fs_, drives_);
    if (keep) dos.KeepDirectoryListings();
    ResolvedDirectory dir;
    EXPECT_EQ(ResolveDirectoryOf(dos, "F:\\MIXED\\NONE", &dir).code(), StatusCode::kNotFound);
    EXPECT_EQ(ResolveDirectoryOf(dos, "F:\\MIXED\\PLAIN", &dir).code(), StatusCode::kNotFound);
    // Given in lower case with a trailing backslash, the path comes back in capitals without it,
    // the prefix with it, and the host directory in its own mixed case.
    ASSERT_TRUE(ResolveDirectoryOf(dos, "f:\\mixed\\sub\\", &dir).ok());
    EXPECT_EQ(dir.dosPath, "F:\\MIXED\\SUB");
    EXPECT_EQ(dir.dosPrefix, "F:\\MIXED\\SUB\\");
    EXPECT_EQ(dir.hostDir, tree_.Path("f/Mixed/Sub"));

    PendingFile file;
    ASSERT_TRUE(file.Begin(dos, dir).ok());
    ASSERT_TRUE(file.Write("answer").ok());
    std::string tempName;
    // Complete ends the writing and leaves the temporary in place under the name it returns. From
    // here the name is what counts, and the same PendingFile can begin another file.
    ASSERT_TRUE(file.Complete(&tempName).ok());
    ASSERT_TRUE(PublishTemporary(dos, dir, tempName, "reply.1").ok());
    EXPECT_EQ(tree_.Read("f/Mixed/Sub/REPLY.1"), "answer");
    bool exists = false;
    ASSERT_TRUE(dos.Lookup("F:\\MIXED\\SUB\\REPLY.1", &exists).ok());
    EXPECT_TRUE(exists);

    ASSERT_TRUE(file.Begin(dos, dir).ok());
    ASSERT_TRUE(file.Complete(&tempName).ok());
    // A refused publish leaves the temporary where it was, and the caller has to remove it.
    EXPECT_EQ(PublishTemporary(dos, dir, tempName, "REPLY.1").code(), StatusCode::kExists);
    // The source must be a temporary's name. REPLY.1 exists but is a published file, so it is
    // refused and stays.
    EXPECT_EQ(PublishTemporary(dos, dir, "REPLY.1", "OTHER").code(), StatusCode::kInvalidArgument);
    ASSERT_TRUE(RemoveTemporary(dos, dir, tempName).ok());
    ASSERT_TRUE(RemoveTemporary(dos, dir, tempName).ok());  // gone already
    EXPECT_EQ(tree_.List("f/Mixed/Sub"), std::vector<std::string>({"REPLY.1"}));
    // The second pass publishes REPLY.1 again and would otherwise meet this one.
    ASSERT_TRUE(dos.Delete("F:\\MIXED\\SUB\\REPLY.1").ok());
  }
}

// The unique names for a resolved directory are eight characters of
// 0-9A-Z, every character turning up in every place.
TEST_F(PendingFileTest, UniqueNamesOfAResolvedDirectory) {
  Dos dos(*fs_, drives_);
  dos.KeepDirectoryListings();
  ResolvedDirectory dir;
  ASSERT_TRUE(ResolveDirectoryOf(dos, "F:\\IN", &dir).ok());
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::vector<std::string> seen(8);
  // With 36 characters, each is expected about 83 times in every place over 3000 names, so a
  // missing one points to the generator and not to chance.
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    ASSERT_TRUE(NewUniqueName(dos, dir, &name).ok());
    ASSERT_EQ(name.size(), 8u);
    for (size_t place = 0; place < name.size(); ++place) {
      ASSERT_NE(chars.find(name[place]), std::string::npos) << name;
      if (seen[place].find(name[place]) == std::string::npos) seen[place] += name[place];
    }
  }
  for (const std::string& place : seen) EXPECT_EQ(place.size(), chars.size()) << place;
  EXPECT_TRUE(tree_.List("f/IN").empty());  // nothing is made
}

// A failure injected into one step of writing and publishing reaches the
// caller as an error value, and nothing is left in the directory.
TEST_F(PendingFileTest, InjectedFailuresPublishNothing) {
  // A fault reads as operation, occurrence and error. The DOS code is checked beside the status
  // because one status can carry several: kIoError comes with 29, 31 and 4 here.
  const struct {
    const char* fault;
    StatusCode code;
    int dosCode;
    bool unique;
  } cases[] = {
      {"write:1:EIO", StatusCode::kIoError, 29, false},
      {"write:2:ENOSPC", StatusCode::kNoSpace, 39, false},
      {"write:2:EDQUOT", StatusCode::kNoSpace, 39, true},
      {"sync:1:EIO", StatusCode::kIoError, 29, false},
      {"sync:1:ENOSPC", StatusCode::kNoSpace, 39, true},
      {"sync:2:EIO", StatusCode::kIoError, 29, false},  // the directory's sync
      {"close:1:EIO", StatusCode::kIoError, 29, false},
      {"rename:1:EIO", StatusCode::kIoError, 31, true},
      {"rename:1:EACCES", StatusCode::kAccessDenied, 5, false},
      {"open:1:EMFILE", StatusCode::kIoError, 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    std::unique_ptr<FileSystem> faulty;
    ASSERT_TRUE(NewFaultFileSystem(fs_.get(), c.fault, &faulty).ok());
    Dos dos(*faulty, drives_);
    Status s;
    {
      // Lives in an inner block so that its destructor has run before the directory is listed;
      // cleaning up after a failed step is part of what is tested.
      PendingFile file;
      s = file.Begin(dos, "F:\\IN");
      if (s.ok()) s = file.WriteLine("SMF-70");
      if (s.ok()) s = file.WriteLine("To: someone");
      std::string name;
      if (s.ok()) s = c.unique ? file.PublishUnique("F:\\IN", &name) : file.Publish("F:\\IN\\A");
    }
    EXPECT_EQ(s.code(), c.code) << s.message();
    EXPECT_EQ(s.dosCode(), c.dosCode) << s.message();
    // Messages must not show the host path behind the DOS name.
    EXPECT_EQ(s.message().find(tree_.root()), std::string::npos) << s.message();
    EXPECT_EQ(tree_.List("f/IN"), std::vector<std::string>());
  }
}

// A power cut (the "exit" fault, or "crash", which also forgets what is not
// durable) at any step leaves no file under a real name: at most an
// invisible temporary.
TEST_F(PendingFileTest, PowerCutPublishesNothing) {
  const char* faults[] = {"write:2:exit",  "sync:1:exit",    "close:1:exit", "rename:1:exit",
                          "write:2:crash", "rename:1:crash", "sync:2:crash"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    // The fault ends the whole process, so the steps run in a child and the test survives to look
    // at the directory.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::unique_ptr<FileSystem> faulty;
      if (!NewFaultFileSystem(fs_.get(), fault, &faulty).ok()) _exit(1);
      Dos dos(*faulty, drives_);
      PendingFile file;
      if (!file.Begin(dos, "F:\\IN").ok() || !file.WriteLine("SMF-70").ok() ||
          !file.WriteLine("To: x").ok() || !file.Publish("F:\\IN\\A").ok()) {
        _exit(2);
      }
      // Leaving by _exit keeps the child from running the destructors and exit handlers it shares
      // with the parent.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    // The child itself ends with 0, 1 or 2, so 99 shows that the fault struck and that the steps
    // neither finished nor failed in the ordinary way.
    EXPECT_EQ(WEXITSTATUS(status), 99);
    Dos dos(*fs_, drives_);
    EXPECT_EQ(Visible(dos), "");
    for (const std::string& name : tree_.List("f/IN")) {
      EXPECT_EQ(name[0], '~') << name;
      // Removed so that the next fault starts with an empty directory.
      std::filesystem::remove(tree_.Path("f/IN/" + name));
    }
  }
}

}  // namespace
}  // namespace orvik
