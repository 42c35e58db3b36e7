// End to end: one file operation of a run fails as a failing disk makes it
// fail (a table of operation kinds and errors, at every call of that kind in
// turn), and a clean run follows. A failure of the file system is no fault
// of the message: it is never set aside for it, never answered wrongly
// ("missing template", "not found", keywords taken from a direct request),
// and after the clean run every request is answered exactly once, with the
// answers a run without faults gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

// Each answer with the unique name of its attachment replaced by the
// attachment's bytes, sorted: what the recipients get, in any order.
std::vector<std::string> Delivered(const MailTree& tree) {
  std::vector<std::string> answers;
  for (const std::string& name : VisibleDosNames(tree.ListGatewayDirectory("IN"))) {
    std::string text = tree.ReadGatewayFile("IN/" + name);
    const std::string key = "\r\nAttachment: ";
    const size_t at = text.find(key);
    if (at != std::string::npos) {
      const size_t start = at + key.size();
      const size_t end = text.find("\r\n", start);
      text.replace(start, end - start,
                   "<" + tree.ReadGatewayFile("IPARCEL/" + text.substr(start, end - start)) + ">");
    }
    answers.push_back(text);
  }
  std::sort(answers.begin(), answers.end());
  return answers;
}

void Prepare(const MailTree& tree) {
  tree.InstallKitFiles();
  tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "zebra42\r\n");
  tree.QueueMessage("REQUEST1", {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"}, "");
  tree.QueueMessage("REQUEST2",
                    {"To: LIBRARY @ HQ", "From: ann @ hq", "Subject: zebra42 = LIBRARY.HLP"}, "");
}

const std::vector<std::string>& Reference() {
  static const std::vector<std::string> reference = [] {
    MailTree tree;
    Prepare(tree);
    EXPECT_EQ(tree.RunGateway().exitStatus, 0);
    return Delivered(tree);
  }();
  return reference;
}

// The clean run after a failed or killed one: every request answered once,
// as a run without faults answers it, and nothing left half done.
ProgramResult CleanRunAnswersOnce(const MailTree& tree, const std::string& fault) {
  ProgramResult next = tree.RunGateway();
  EXPECT_EQ(next.exitStatus, 0) << fault << next.err;
  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << fault;
  EXPECT_EQ(Delivered(tree), Reference()) << fault;
  for (const char* dir : {"IN", "IPARCEL", "PUBLIC"}) {
    std::vector<std::string> all = tree.ListGatewayDirectory(dir);
    EXPECT_EQ(VisibleDosNames(all), all) << fault << ": temporary files left in " << dir;
  }
  EXPECT_EQ(tree.ListGatewayDirectory("IPARCEL").size(), 2u) << fault << ": orphan copies";
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/COMMIT.DAT")) << fault;
  return next;
}

struct FailureCase {
  const char* op;
  const char* error;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.op << ":" << c.error; }

class TransientFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(TransientFailureTest, EveryRequestIsAnsweredOnceAfterAFailedRun) {
  const FailureCase& c = GetParam();
  ASSERT_EQ(Reference().size(), 2u);
  bool failedOnce = false;
  bool ranThrough = false;
  for (int n = 1; n <= 400 && !ranThrough; ++n) {
    const std::string fault = std::string(c.op) + ":" + std::to_string(n) + ":" + c.error;
    MailTree tree;
    Prepare(tree);
    ProgramResult failed = tree.RunGateway({"ORVIK_FAULT=" + fault});
    ASSERT_EQ(failed.exitStatus, 0) << fault << failed.err;
    if (failed.err.find("ORVIK_FAULT: ") == std::string::npos) {
      ranThrough = true;  // the run has fewer such calls than n
      EXPECT_EQ(Delivered(tree), Reference()) << fault;
      continue;
    }
    failedOnce = true;
    for (const std::string& name : tree.ListGatewayDirectory("OUT")) {
      EXPECT_EQ(name.find(".BAD"), std::string::npos) << fault << ": " << name << " set aside";
    }

    CleanRunAnswersOnce(tree, fault);
    EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT")) << fault;
    if (::testing::Test::HasFailure()) break;  // one failing call tells enough
  }
  EXPECT_TRUE(failedOnce);
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, TransientFailureTest,
    ::testing::Values(FailureCase{"open", "EMFILE"}, FailureCase{"open", "EACCES"},
                      FailureCase{"read", "EIO"}, FailureCase{"write", "ENOSPC"},
                      FailureCase{"sync", "EIO"}, FailureCase{"close", "EIO"},
                      FailureCase{"rename", "EIO"}, FailureCase{"unlink", "EACCES"},
                      FailureCase{"readdir", "EIO"}, FailureCase{"stat", "EIO"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) {
      return std::string(info.param.op) + "_" + info.param.error;
    });

// A run over several requests killed at every call of a kind, as a kill
// (writes kept) or a power cut (what was not durable lost) ends it, among
// them the renames of its commit: the next run answers every request exactly
// once and leaves no temporary, no orphan copy and no journal.
struct KillCase {
  const char* op;
  const char* what;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.op << ":N:" << c.what; }

class KilledRunTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRunTest, EveryRequestIsAnsweredOnceAfterTheRunDied) {
  const KillCase& c = GetParam();
  ASSERT_EQ(Reference().size(), 2u);
  bool died = false;
  bool ranThrough = false;
  bool finishedACommit = false;
  for (int n = 1; n <= 400 && !ranThrough; ++n) {
    const std::string fault = std::string(c.op) + ":" + std::to_string(n) + ":" + c.what;
    MailTree tree;
    Prepare(tree);
    ProgramResult killed = tree.RunGateway({"ORVIK_FAULT=" + fault});
    if (killed.exitStatus == 0) {
      ranThrough = true;  // the run has fewer such calls than n
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << fault << killed.err;
    died = true;
    // Whatever MHS could take now is whole and answered once.
    const std::vector<std::string> early = Delivered(tree);
    for (const std::string& answer : early) {
      EXPECT_EQ(std::count(Reference().begin(), Reference().end(), answer), 1) << fault;
    }

    const ProgramResult next = CleanRunAnswersOnce(tree, fault);
    finishedACommit |= next.out.find("  Finished an earlier run's commit\n") != std::string::npos;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(ranThrough);
  // Killed among the commit's renames or deletions, the next run finishes it.
  if (std::string(c.op) == "rename" || std::string(c.op) == "unlink") {
    EXPECT_TRUE(finishedACommit);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledRunTest,
                         ::testing::Values(KillCase{"write", "exit"}, KillCase{"write", "crash"},
                                           KillCase{"sync", "exit"}, KillCase{"sync", "crash"},
                                           KillCase{"rename", "exit"}, KillCase{"rename", "crash"},
                                           KillCase{"unlink", "exit"}, KillCase{"unlink", "crash"}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                           return std::string(info.param.op) + "_" + info.param.what;
                         });

// Without room on the disk of IN for what a message may make, the run ends
// before it takes one: one LIBRARY.ERR line, the queue untouched.
TEST(FreeSpaceTest, ARunWithoutRoomTouchesNothing) {
  MailTree tree;
  Prepare(tree);
  const std::string queued = tree.ReadGatewayFile("OUT/REQUEST1");
  ProgramResult full = tree.RunGateway({"ORVIK_MIN_FREE=999999999999999999"});
  EXPECT_EQ(full.exitStatus, 0) << full.err;
  EXPECT_NE(full.out.find("needed to take REQUEST1"), std::string::npos) << full.out;
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"REQUEST1", "REQUEST2"}));
  EXPECT_EQ(tree.ReadGatewayFile("OUT/REQUEST1"), queued);
  EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty());
  EXPECT_TRUE(tree.ListGatewayDirectory("IPARCEL").empty());
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/INHAND.DAT"));
  EXPECT_EQ(tree.ReadGatewayFile("PUBLIC/LIBRARY.ERR"),
            "12-21-1994    16:20:05      ERROR= 39     \r\n");

  ProgramResult roomy = tree.RunGateway({"ORVIK_MIN_FREE=1"});
  EXPECT_EQ(roomy.exitStatus, 0) << roomy.err;
  EXPECT_EQ(Delivered(tree), Reference());

  ProgramResult malformed = tree.RunGateway({"ORVIK_MIN_FREE=lots"});
  EXPECT_EQ(malformed.exitStatus, 2);
  EXPECT_NE(malformed.err.find("ORVIK_MIN_FREE=lots"), std::string::npos) << malformed.err;
}

}  // namespace
}  // namespace orvik::testing
