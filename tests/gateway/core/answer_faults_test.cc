// End to end: the real orvikgw answers an INDEX request (an answer in IN
// with the catalogue attached in IPARCEL) while the file-system seam kills
// it (keeping its writes, or forgetting what was not durable as a power cut
// does), or fails a call, at every write, rename, unlink and sync of the run
// in turn. Whatever happens, MHS never finds a partial file in IN or IPARCEL,
// the request is never lost (it stays in OUT, is set aside as .BAD, or is
// gone only with its answer complete), and the next run cleans up and
// answers it exactly once, leaving no attachment without its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::MailTree;
using testing::ProgramResult;
using testing::VisibleDosNames;

const std::vector<std::string> kRequest = {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"};

// The answer with its attachment's unique name blanked out.
std::string Normalized(std::string answer) {
  size_t at = answer.find("\r\nAttachment: ");
  if (at != std::string::npos) answer.replace(at + 14, 8, "########");
  return answer;
}

std::string AttachmentName(const std::string& answer) {
  size_t at = answer.find("\r\nAttachment: ");
  return at == std::string::npos ? std::string() : answer.substr(at + 14, 8);
}

struct Reference {
  std::string answer;      // normalized
  std::string attachment;  // the catalogue's bytes
};

void Prepare(const MailTree& tree) {
  tree.InstallKitFiles();
  tree.QueueMessage("REQUEST1", kRequest, "");
}

Reference CleanRun() {
  MailTree tree;
  Prepare(tree);
  ProgramResult result = tree.RunGateway();
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  std::vector<std::string> in = tree.ListGatewayDirectory("IN");
  EXPECT_EQ(in.size(), 1u) << result.out;
  Reference reference;
  if (in.size() != 1) return reference;
  std::string answer = tree.ReadGatewayFile("IN/" + in[0]);
  reference.answer = Normalized(answer);
  reference.attachment = tree.ReadGatewayFile("IPARCEL/" + AttachmentName(answer));
  EXPECT_FALSE(reference.attachment.empty());
  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty());
  return reference;
}

// What MHS may take is complete, and the request is not lost.
void CheckNothingPartial(const MailTree& tree, const Reference& reference, const std::string& why) {
  std::vector<std::string> in = VisibleDosNames(tree.ListGatewayDirectory("IN"));
  for (const std::string& name : in) {
    EXPECT_EQ(Normalized(tree.ReadGatewayFile("IN/" + name)), reference.answer) << why;
  }
  for (const std::string& name : VisibleDosNames(tree.ListGatewayDirectory("IPARCEL"))) {
    EXPECT_EQ(tree.ReadGatewayFile("IPARCEL/" + name), reference.attachment) << why;
  }
  bool queued =
      tree.GatewayFileExists("OUT/REQUEST1") || tree.GatewayFileExists("OUT/REQUEST1.BAD");
  EXPECT_TRUE(queued || !in.empty()) << why << ": the request is gone without its answer";
}

// How a sweep ends the run at the Nth call of one kind of operation: "exit"
// keeps every write, "crash" first forgets what a power cut would lose.
struct KillCase {
  const char* op;
  const char* what;
  // Some deaths must fall while the answer and while the copy are written
  // (only where a killed run leaves their temporaries behind).
  bool diesWhileWriting;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.op << ":N:" << c.what; }

const KillCase kKillCases[] = {
    {"write", "exit", true},    {"write", "crash", false}, {"rename", "exit", true},
    {"rename", "crash", false}, {"unlink", "exit", false}, {"unlink", "crash", false},
    {"sync", "exit", true},     {"sync", "crash", false},
};

// Attachments in IPARCEL that no answer in IN (or more than one) names.
std::vector<std::string> Orphans(const MailTree& tree) {
  std::map<std::string, int> owners;
  for (const std::string& name : VisibleDosNames(tree.ListGatewayDirectory("IN"))) {
    ++owners[AttachmentName(tree.ReadGatewayFile("IN/" + name))];
  }
  std::vector<std::string> orphans;
  for (const std::string& name : VisibleDosNames(tree.ListGatewayDirectory("IPARCEL"))) {
    if (owners[name] != 1) orphans.push_back(name);
  }
  return orphans;
}

class KilledAnswerTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledAnswerTest, KilledAtEveryCall) {
  const KillCase& kill = GetParam();
  const Reference reference = CleanRun();
  ASSERT_FALSE(reference.answer.empty());
  bool ranThrough = false;
  bool diedWritingAnswer = false, diedWritingCopy = false;
  for (int n = 1; n <= 200 && !ranThrough; ++n) {
    const std::string spec = std::string(kill.op) + ":" + std::to_string(n) + ":" + kill.what;
    const std::string why = "killed at " + spec;
    MailTree tree;
    Prepare(tree);
    ProgramResult killed = tree.RunGateway({"ORVIK_FAULT=" + spec});
    if (killed.exitStatus == 0) {
      ranThrough = true;  // the run has fewer such calls than n
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << why << killed.err;
    CheckNothingPartial(tree, reference, why);
    diedWritingAnswer |= tree.ListGatewayDirectory("IN").size() >
                         VisibleDosNames(tree.ListGatewayDirectory("IN")).size();
    diedWritingCopy |= tree.ListGatewayDirectory("IPARCEL").size() >
                       VisibleDosNames(tree.ListGatewayDirectory("IPARCEL")).size();
    const size_t answersBefore = VisibleDosNames(tree.ListGatewayDirectory("IN")).size();
    const bool requestLeft = tree.GatewayFileExists("OUT/REQUEST1");

    // The next run removes what the killed one left half-written and
    // answers the request if it is still queued.
    ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << why << next.err;
    for (const char* dir : {"IN", "IPARCEL", "PUBLIC"}) {
      std::vector<std::string> all = tree.ListGatewayDirectory(dir);
      EXPECT_EQ(VisibleDosNames(all), all) << why << ": temporary files left in " << dir;
    }
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1")) << why;
    const size_t answers = VisibleDosNames(tree.ListGatewayDirectory("IN")).size();
    // A request left in OUT is answered by the next run unless its answers
    // were already out, which that run only finishes.
    EXPECT_EQ(answers, std::max<size_t>(answersBefore, requestLeft ? 1 : 0)) << why;
    EXPECT_EQ(answers, 1u) << why << ": not answered exactly once";
    CheckNothingPartial(tree, reference, why);
    const std::vector<std::string> orphans = Orphans(tree);
    EXPECT_TRUE(orphans.empty()) << why << ": orphan attachments "
                                 << ::testing::PrintToString(orphans);
  }
  EXPECT_TRUE(ranThrough);
  if (kill.diesWhileWriting) {
    EXPECT_TRUE(diedWritingAnswer);
    EXPECT_TRUE(diedWritingCopy);
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledAnswerTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) {
                           return std::string(info.param.op) + "_" + info.param.what;
                         });

// How a sweep fails the Nth call of one kind of operation, and how the run
// reports it.
struct FailCase {
  const char* op;
  const char* error;
  const char* shown;  // the start of the run's last line
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.op << ":N:" << c.error; }

const FailCase kFailCases[] = {
    {"write", "ENOSPC", "Error 39: "},
    {"rename", "EIO", "Error 31: "},
    {"unlink", "EIO", "Error 31: "},
    {"sync", "EIO", "Error 29: "},
};

class FailedAnswerTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailedAnswerTest, FailedAtEveryCall) {
  const FailCase& fail = GetParam();
  const Reference reference = CleanRun();
  ASSERT_FALSE(reference.answer.empty());
  bool ranThrough = false;
  for (int n = 1; n <= 200 && !ranThrough; ++n) {
    const std::string spec = std::string(fail.op) + ":" + std::to_string(n) + ":" + fail.error;
    const std::string why = "failed at " + spec;
    MailTree tree;
    Prepare(tree);
    ProgramResult failed = tree.RunGateway({"ORVIK_FAULT=" + spec});
    EXPECT_EQ(failed.exitStatus, 0) << why;
    if (!tree.GatewayFileExists("PUBLIC/LIBRARY.ERR")) {
      ranThrough = failed.out.find(fail.shown) == std::string::npos;
      if (ranThrough) continue;
    }
    CheckNothingPartial(tree, reference, why);
    for (const char* dir : {"IN", "IPARCEL"}) {
      std::vector<std::string> all = tree.ListGatewayDirectory(dir);
      EXPECT_EQ(VisibleDosNames(all), all) << why << ": temporary files left in " << dir;
    }
    // The request waits in the queue (or, when only the bookkeeping after
    // its answer failed, is gone): the next run answers it exactly once.
    ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << why << next.err;
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1")) << why;
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1.BAD")) << why;
    EXPECT_EQ(VisibleDosNames(tree.ListGatewayDirectory("IN")).size(), 1u) << why;
    CheckNothingPartial(tree, reference, why);
    const std::vector<std::string> orphans = Orphans(tree);
    EXPECT_TRUE(orphans.empty()) << why << ": orphan attachments "
                                 << ::testing::PrintToString(orphans);
  }
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(Operations, FailedAnswerTest, ::testing::ValuesIn(kFailCases),
                         [](const auto& info) {
                           return std::string(info.param.op) + "_" + info.param.error;
                         });

}  // namespace
}  // namespace orvik
