// Where the gateway does not write: to an address on its own host, which MHS
// routes straight back into its OUT, and to no usable address at all; and
// what it leaves behind once a message has gone.
#include "gateway/core/reply_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/mhs/mhs_tree.h"
#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

TEST(ReplyAddressTest, GatewayHostAndUsableAddresses) {
  GatewaySetup setup;
  setup.gatewayName = "LIBRARY";
  struct Case {
    const char* address;
    bool onGatewayHost;
    bool usable;
  } cases[] = {
      {"ALICE @ LIBRARY", true, true},
      {"LIBRARY.X @ library {ext} (Alice)", true, true},
      {"alice @ hq", false, true},
      {"LIBRARY @ HQ", false, true},  // the local host is an ordinary host
      {"alice @ LIBRARYX", false, true},
      {"", false, false},
      {"alice", false, false},
      {"alice @ ", false, false},
      {" @ hq", false, false},
      {"F:\\USERS\\ALICE @ HQ", false, false},
      {"alice @ \\\\FS1\\SYS", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsOnGatewayHost(setup, c.address), c.onGatewayHost) << c.address;
    EXPECT_EQ(IsUsableReplyAddress(c.address), c.usable) << c.address;
    // The one-reading check gives what the two tests give, unusable first.
    const ReplyAddressCheck expected = !c.usable         ? ReplyAddressCheck::kUnusable
                                       : c.onGatewayHost ? ReplyAddressCheck::kOnGatewayHost
                                                         : ReplyAddressCheck::kUsable;
    EXPECT_EQ(CheckReplyAddress(setup, c.address), expected) << c.address;
    EXPECT_EQ(MayWriteTo(setup, c.address), expected == ReplyAddressCheck::kUsable) << c.address;
  }
  setup.gatewayName.clear();
  EXPECT_FALSE(IsOnGatewayHost(setup, "alice @ "));
  EXPECT_EQ(CheckReplyAddress(setup, "ALICE @ LIBRARY"), ReplyAddressCheck::kUsable);
}

class MailLoopTest : public MhsTest {};

// A forged sender on the gateway's own host: each round would answer the
// answer of the round before, for ever.
TEST_F(MailLoopTest, AForgedSenderOnTheGatewayHostGetsNoAnswer) {
  for (const char* from : {"ALICE @ LIBRARY", "LIBRARY.X @ LIBRARY"}) {
    ProgramResult sent =
        Mhs({"send", "--to", "LIBRARY @ LIBRARY", "--from", from, "--subject", "INDEX"});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  }
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(Mhs({"run", "LIBRARY"}).exitStatus, 0);
    ASSERT_EQ(Mhs({"deliver"}).exitStatus, 0);
  }
  for (const char* queue : {"OUT", "IN", "IPARCEL"}) {
    EXPECT_TRUE(List(std::string("GATES/LIBRARY/") + queue).empty()) << queue;
  }
  const std::string log = Read("GATES/LIBRARY/PUBLIC/LIBRARY.LOG");
  EXPECT_NE(log.find("         ERROR: Can't send message to ALICE @ LIBRARY on the gateway's own "
                     "host\r\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ERROR: Can't send message to LIBRARY.X @ LIBRARY on"), std::string::npos);
}

class UndeliverableReplyTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteTestTemplates(tree_); }
  LibraryTree tree_;
};

TEST_F(UndeliverableReplyTest, NoUsableReplyAddressIsSetAsideUnanswered) {
  const std::vector<std::vector<std::string>> senders = {
      {"From: F:\\USERS\\PAT"}, {"From: "}, {}, {"From: pat"}, {"From: pat", "Sender: nobody"}};
  int n = 0;
  for (const std::vector<std::string>& sender : senders) {
    const std::string name = "MSG" + std::to_string(++n);
    std::vector<std::string> headers = {"To: LIBRARY @ HQ", "Subject: INDEX",
                                        "Attachment: P" + std::to_string(n)};
    headers.insert(headers.end(), sender.begin(), sender.end());
    tree_.QueueMessage(name, headers, "");
    tree_.WriteGatewayFile("OPARCEL/P" + std::to_string(n), "attached");
  }
  tree_.RunOnce();
  EXPECT_TRUE(tree_.ListGatewayDirectory("IN").empty());
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"),
            (std::vector<std::string>{"MSG1.BAD", "MSG2.BAD", "MSG3.BAD", "MSG4.BAD", "MSG5.BAD"}));
  // A message set aside keeps its attachment beside it.
  EXPECT_EQ(tree_.ListGatewayDirectory("OPARCEL").size(), senders.size());
  const std::string log = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  // Without an "@" in From the Sender line is the reply address.
  EXPECT_NE(log.find("         ERROR: No usable reply address: \"nobody\"\r\n"), std::string::npos)
      << log;
  size_t entries = 0;
  for (size_t at = log.find("ERROR: No usable reply address: "); at != std::string::npos;
       at = log.find("ERROR: No usable reply address: ", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, senders.size()) << log;
}

TEST_F(UndeliverableReplyTest, AHandledMessageTakesItsAttachmentAlong) {
  tree_.Public("LIBRARY.DAT", {"; index"});
  tree_.Request("MSG1", "INDEX", {"Attachment: P1", "Attachment-Name: NOTE.TXT"});
  tree_.WriteGatewayFile("OPARCEL/P1", "attached");
  tree_.WriteGatewayFile("OPARCEL/OTHER", "not ours");
  tree_.RunOnce();
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
  EXPECT_EQ(tree_.ListGatewayDirectory("OPARCEL"), std::vector<std::string>{"OTHER"});
  EXPECT_EQ(tree_.Answers().size(), 1u);
}

}  // namespace
}  // namespace orvik::testing
