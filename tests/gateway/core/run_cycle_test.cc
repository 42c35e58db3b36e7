// The run cycle in process, where the test steers what a real run cannot:
// the operator's ESC at a chosen status line, and a queue file that another
// program removes while the run goes on.
#include "gateway/core/run_cycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/gateway_harness.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::GatewayHarness;
using testing::MailTree;
using testing::SmfMessage;

// Messages the gateway itself sent: set aside without being answered.
const std::vector<std::string> kFromItself = {"To: LIBRARY @ HQ", "From: LIBRARY @ HQ",
                                              "Subject: INDEX"};

class RunCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
    for (const char* name : {"AAA", "BBB", "CCC"}) tree_.QueueMessage(name, kFromItself, "x\r\n");
  }
  int Run() {
    return RunGateway(harness_.gateway(), harness_.requests(), tree_.GatewayDirDos(), "");
  }
  // ESC arrives with the status line number `line` (1 = the first).
  void PressEscapeAt(int line) {
    for (int i = 1; i < line; ++i) harness_.keyboard().Push({Key::kChar, 'x'});
    harness_.keyboard().Push({Key::kEscape, 0});
  }
  std::vector<std::string> Out() { return tree_.ListGatewayDirectory("OUT"); }

  MailTree tree_;
  GatewayHarness harness_{tree_};
};

TEST_F(RunCycleTest, EscapeLeavesTheMessageInHandQueued) {
  // Lines 1-7 are start-up up to "Processing Message 1"; 9 is "  Reading message".
  PressEscapeAt(9);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(harness_.statusLines.back(), "  Terminated By User");
  EXPECT_TRUE(harness_.Showed("  Opening AAA"));
  EXPECT_EQ(Out(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/INHAND.DAT"));
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/LIBRARY.ERR"));
  EXPECT_TRUE(harness_.console().screen().cursorVisible);
}

TEST_F(RunCycleTest, EscapeKeepsTheDeathsOfEarlierRuns) {
  tree_.WriteGatewayFile("PUBLIC/INHAND.DAT", "AAA 1\r\n");
  PressEscapeAt(9);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Out(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/INHAND.DAT"), "AAA 1\r\n");
}

TEST_F(RunCycleTest, OtherKeysChangeNothing) {
  for (int i = 0; i < 200; ++i) harness_.keyboard().Push({Key::kChar, 'q'});
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(harness_.Showed("Orvikon - 3 Messages Processed on 12-21-1994 at 16:20:05"));
  EXPECT_EQ(Out(), (std::vector<std::string>{"AAA.BAD", "BBB.BAD", "CCC.BAD"}));
}

// The run sizes a message up from its first 64 KB and the reader goes on
// from there: a header and a text that reach past them are read whole.
TEST_F(RunCycleTest, MessagesLongerThanTheirSizeUpAreReadWhole) {
  std::string text;
  for (int i = 0; text.size() < 150000; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::vector<std::string> header = {"X-Filler: " + std::string(70000, 'f')};
  header.insert(header.end(), kFromItself.begin(), kFromItself.end());
  tree_.QueueMessage("DDD", header, text);
  tree_.QueueMessage("EEE", kFromItself, text);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(
      std::count(harness_.statusLines.begin(), harness_.statusLines.end(), "  From: LIBRARY @ HQ"),
      5);
  // The reader ends the text with an empty line of its own.
  const std::string work = tree_.ReadGatewayFile("PUBLIC/MESSAGE.WRK");
  EXPECT_EQ(work.size(), text.size() + 2);
  EXPECT_TRUE(work == text + "\r\n");
  EXPECT_EQ(Out(),
            (std::vector<std::string>{"AAA.BAD", "BBB.BAD", "CCC.BAD", "DDD.BAD", "EEE.BAD"}));
}

// Removes OUT\BBB behind the run's back as soon as the run opens OUT\AAA.
class VanishingFileSystem : public testing::SwitchableFileSystem {
 public:
  VanishingFileSystem(FileSystem* real, std::string trigger, std::string victim)
      : SwitchableFileSystem(real), real_(real), trigger_(trigger), victim_(victim) {}
  Status Open(const std::string& path, unsigned flags, int* fd) override {
    if (path == trigger_) (void)real_->Unlink(victim_);
    return SwitchableFileSystem::Open(path, flags, fd);
  }

 private:
  FileSystem* real_;
  std::string trigger_, victim_;
};

TEST_F(RunCycleTest, QueueFileVanishingDuringTheRun) {
  VanishingFileSystem vanishing(&harness_.realFileSystem(), tree_.GatewayPath("OUT/AAA"),
                                tree_.GatewayPath("OUT/BBB"));
  harness_.UseFileSystem(&vanishing);
  EXPECT_EQ(Run(), 0);
  harness_.UseFileSystem(nullptr);
  EXPECT_EQ(harness_.statusLines.back().rfind("Error 2: ", 0), 0u) << harness_.statusLines.back();
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 2      \r\n");
  EXPECT_EQ(Out(), (std::vector<std::string>{"AAA.BAD", "CCC"}));
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/INHAND.DAT"));
}

// Fails every read of OUT\AAA as a damaged disk would.
class UnreadableFileSystem : public testing::SwitchableFileSystem {
 public:
  UnreadableFileSystem(FileSystem* real, std::string path)
      : SwitchableFileSystem(real), path_(path) {}
  Status Open(const std::string& path, unsigned flags, int* fd) override {
    Status opened = SwitchableFileSystem::Open(path, flags, fd);
    if (opened.ok() && path == path_) fd_ = *fd;
    return opened;
  }
  Status Read(int fd, void* buffer, size_t n, size_t* got) override {
    if (fd == fd_) return Status::IoError("read fault");
    return SwitchableFileSystem::Read(fd, buffer, n, got);
  }
  Status Close(int fd) override {
    if (fd == fd_) fd_ = -1;
    return SwitchableFileSystem::Close(fd);
  }

 private:
  std::string path_;
  int fd_ = -1;
};

TEST_F(RunCycleTest, UnreadableQueueFile) {
  UnreadableFileSystem unreadable(&harness_.realFileSystem(), tree_.GatewayPath("OUT/AAA"));
  harness_.UseFileSystem(&unreadable);
  EXPECT_EQ(Run(), 0);
  harness_.UseFileSystem(nullptr);
  EXPECT_EQ(harness_.statusLines.back().rfind("Error 29: ", 0), 0u) << harness_.statusLines.back();
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 29     \r\n");
  // A failing disk is no fault of the message: it waits for the next run,
  // which counts this one as a run that ended on it.
  EXPECT_EQ(Out(), (std::vector<std::string>{"AAA", "BBB", "CCC"}));
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/INHAND.DAT"), "AAA 1\r\n");
}

// ESC while an answer and its attachment are being written: neither reaches
// IN or IPARCEL, and the request stays queued for the next run.
TEST(RunCycleEscapeTest, EscapeWhileAnsweringLeavesNothingBehind) {
  const std::vector<std::string> request = {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"};
  for (const char* target :
       {"    COPY From: LIBRARY.LST", "  Building message from ATTACHED.MSG"}) {
    int line = 0;
    {
      MailTree tree;
      tree.InstallKitFiles();
      tree.QueueMessage("AAA", request, "");
      GatewayHarness harness(tree);
      ASSERT_EQ(RunGateway(harness.gateway(), harness.requests(), tree.GatewayDirDos(), ""), 0);
      auto at = std::find(harness.statusLines.begin(), harness.statusLines.end(), target);
      ASSERT_NE(at, harness.statusLines.end()) << target;
      line = static_cast<int>(at - harness.statusLines.begin()) + 1;
    }
    MailTree tree;
    tree.InstallKitFiles();
    tree.QueueMessage("AAA", request, "");
    GatewayHarness harness(tree);
    for (int i = 1; i < line; ++i) harness.keyboard().Push({Key::kChar, 'x'});
    harness.keyboard().Push({Key::kEscape, 0});
    EXPECT_EQ(RunGateway(harness.gateway(), harness.requests(), tree.GatewayDirDos(), ""), 0);
    EXPECT_EQ(harness.statusLines.back(), "  Terminated By User") << target;
    EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty()) << target;
    EXPECT_TRUE(tree.ListGatewayDirectory("IPARCEL").empty()) << target;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"AAA"}) << target;
    EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT")) << target;
  }
}

// Notes, in order, the renames into IN, the flushes to disk and the removal
// of queue files.
class RecordingFileSystem : public testing::SwitchableFileSystem {
 public:
  explicit RecordingFileSystem(FileSystem* real) : SwitchableFileSystem(real) {}
  Status Sync(int fd) override {
    events.push_back("sync");
    return SwitchableFileSystem::Sync(fd);
  }
  Status SyncFileSystem(int fd) override {
    events.push_back("sync");
    return SwitchableFileSystem::SyncFileSystem(fd);
  }
  Status RenameNoReplace(const std::string& from, const std::string& to) override {
    if (to.find("/IN/") != std::string::npos) events.push_back("publish");
    return SwitchableFileSystem::RenameNoReplace(from, to);
  }
  Status Unlink(const std::string& path) override {
    if (path.find("/OUT/") != std::string::npos) events.push_back("delete request");
    return SwitchableFileSystem::Unlink(path);
  }
  std::vector<std::string> events;
};

TEST_F(RunCycleTest, AnswersAreOnDiskBeforeTheRequestLeavesTheQueue) {
  tree_.InstallKitFiles();
  for (const char* name : {"BBB", "CCC"}) {
    std::remove(tree_.GatewayPath(std::string("OUT/") + name).c_str());
  }
  tree_.QueueMessage("AAA", {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"}, "");
  RecordingFileSystem recording(&harness_.realFileSystem());
  harness_.UseFileSystem(&recording);
  EXPECT_EQ(Run(), 0);
  harness_.UseFileSystem(nullptr);
  const std::vector<std::string>& events = recording.events;
  auto deleted = std::find(events.begin(), events.end(), "delete request");
  ASSERT_NE(deleted, events.end()) << "the request was not answered";
  auto published = std::find(std::make_reverse_iterator(deleted), events.rend(), "publish");
  ASSERT_NE(published, events.rend());
  EXPECT_NE(std::find(published.base(), deleted, "sync"), deleted)
      << "nothing was flushed between publishing the answer and deleting the request";
}

// A clock whose every look at the time finds `step` milliseconds passed.
class HurriedClock : public Clock {
 public:
  explicit HurriedClock(int64_t step) : step_(step) {}
  DateTime Now() override { return DateTime{1994, 12, 21, 16, 20, 5, 3}; }
  int64_t ElapsedMilliseconds() override { return now_ += step_; }

 private:
  int64_t step_;
  int64_t now_ = 0;
};

// The whole run is one commit; a long one commits every two seconds, so the
// answers of its first messages do not wait for the last.
TEST(RunCycleCommitTest, OneCommitPerRunAndOneEveryTwoSecondsOfALongOne) {
  struct Case {
    int64_t step;
    long publishedBeforeTheFirstRequestLeaves;
  } cases[] = {{1, 3}, {3000, 1}};
  for (const Case& c : cases) {
    MailTree tree;
    tree.InstallKitFiles();
    for (const char* name : {"AAA", "BBB", "CCC"}) {
      tree.QueueMessage(name, {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: HELP"}, "");
    }
    GatewayHarness harness(tree);
    HurriedClock clock(c.step);
    harness.gateway().platform.clock = &clock;
    RecordingFileSystem recording(&harness.realFileSystem());
    harness.UseFileSystem(&recording);
    ASSERT_EQ(RunGateway(harness.gateway(), harness.requests(), tree.GatewayDirDos(), ""), 0);
    harness.UseFileSystem(nullptr);
    EXPECT_EQ(tree.ListGatewayDirectory("IN").size(), 3u) << c.step;
    EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << c.step;
    const std::vector<std::string>& events = recording.events;
    EXPECT_EQ(std::count(events.begin(), events.end(), "publish"), 3) << c.step;
    const auto firstLeaves = std::find(events.begin(), events.end(), "delete request");
    EXPECT_EQ(std::count(events.begin(), firstLeaves, "publish"),
              c.publishedBeforeTheFirstRequestLeaves)
        << c.step;
  }
}

}  // namespace
}  // namespace orvik
