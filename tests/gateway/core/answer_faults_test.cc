// End to end: the real orvikgw answers an INDEX request (an answer in IN
// with the catalogue attached in IPARCEL) while the file-system seam kills
// it, or fails a write, at every write of the run in turn. Whatever happens,
// MHS never finds a partial file in IN or IPARCEL, the request is never lost
// (it stays in OUT, is set aside as .BAD, or is gone only with its answer
// complete), and the next run cleans up and answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::MailTree;
using testing::ProgramResult;

const std::vector<std::string> kRequest = {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"};

std::vector<std::string> Visible(const std::vector<std::string>& names) {
  std::vector<std::string> visible;
  for (const std::string& name : names) {
    if (IsValidDosName(name)) visible.push_back(name);
  }
  return visible;
}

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
  std::vector<std::string> in = Visible(tree.ListGatewayDirectory("IN"));
  for (const std::string& name : in) {
    EXPECT_EQ(Normalized(tree.ReadGatewayFile("IN/" + name)), reference.answer) << why;
  }
  for (const std::string& name : Visible(tree.ListGatewayDirectory("IPARCEL"))) {
    EXPECT_EQ(tree.ReadGatewayFile("IPARCEL/" + name), reference.attachment) << why;
  }
  bool queued =
      tree.GatewayFileExists("OUT/REQUEST1") || tree.GatewayFileExists("OUT/REQUEST1.BAD");
  EXPECT_TRUE(queued || !in.empty()) << why << ": the request is gone without its answer";
}

TEST(AnswerFaultsTest, KilledAtEveryWrite) {
  const Reference reference = CleanRun();
  ASSERT_FALSE(reference.answer.empty());
  bool ranThrough = false;
  // Some deaths must fall while the answer and while the copy are written.
  bool diedWritingAnswer = false, diedWritingCopy = false;
  for (int n = 1; n <= 200 && !ranThrough; ++n) {
    const std::string why = "killed at write " + std::to_string(n);
    MailTree tree;
    Prepare(tree);
    ProgramResult killed = tree.RunGateway({"ORVIK_FAULT=write:" + std::to_string(n) + ":exit"});
    if (killed.exitStatus == 0) {
      ranThrough = true;  // the run has fewer writes than n
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << why << killed.err;
    CheckNothingPartial(tree, reference, why);
    diedWritingAnswer |=
        tree.ListGatewayDirectory("IN").size() > Visible(tree.ListGatewayDirectory("IN")).size();
    diedWritingCopy |= tree.ListGatewayDirectory("IPARCEL").size() >
                       Visible(tree.ListGatewayDirectory("IPARCEL")).size();
    const size_t answersBefore = Visible(tree.ListGatewayDirectory("IN")).size();
    const bool requestLeft = tree.GatewayFileExists("OUT/REQUEST1");

    // The next run removes what the killed one left half-written and
    // answers the request if it is still queued.
    ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << why << next.err;
    for (const char* dir : {"IN", "IPARCEL", "PUBLIC"}) {
      std::vector<std::string> all = tree.ListGatewayDirectory(dir);
      EXPECT_EQ(Visible(all), all) << why << ": temporary files left in " << dir;
    }
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1")) << why;
    EXPECT_EQ(Visible(tree.ListGatewayDirectory("IN")).size(),
              answersBefore + (requestLeft ? 1 : 0))
        << why;
    CheckNothingPartial(tree, reference, why);
  }
  EXPECT_TRUE(ranThrough);
  EXPECT_TRUE(diedWritingAnswer);
  EXPECT_TRUE(diedWritingCopy);
}

TEST(AnswerFaultsTest, DiskFullAtEveryWrite) {
  const Reference reference = CleanRun();
  ASSERT_FALSE(reference.answer.empty());
  bool ranThrough = false;
  for (int n = 1; n <= 200 && !ranThrough; ++n) {
    const std::string why = "disk full at write " + std::to_string(n);
    MailTree tree;
    Prepare(tree);
    ProgramResult failed = tree.RunGateway({"ORVIK_FAULT=write:" + std::to_string(n) + ":ENOSPC"});
    EXPECT_EQ(failed.exitStatus, 0) << why;
    if (!tree.GatewayFileExists("PUBLIC/LIBRARY.ERR")) {
      ranThrough = failed.out.find("Error 39: ") == std::string::npos;
      if (ranThrough) continue;
    }
    CheckNothingPartial(tree, reference, why);
    for (const char* dir : {"IN", "IPARCEL"}) {
      std::vector<std::string> all = tree.ListGatewayDirectory(dir);
      EXPECT_EQ(Visible(all), all) << why << ": temporary files left in " << dir;
    }
    // The request waits in the queue (or, when only the bookkeeping after
    // its answer failed, is gone): the next run answers it exactly once.
    ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << why << next.err;
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1")) << why;
    EXPECT_FALSE(tree.GatewayFileExists("OUT/REQUEST1.BAD")) << why;
    EXPECT_EQ(Visible(tree.ListGatewayDirectory("IN")).size(), 1u) << why;
    CheckNothingPartial(tree, reference, why);
  }
  EXPECT_TRUE(ranThrough);
}

}  // namespace
}  // namespace orvik
