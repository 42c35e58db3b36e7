// The message-in-hand record: what a run that died leaves behind is found by
// the next run, counts add up across runs, and a damaged record is no
// obstacle.
#include "gateway/core/message_in_hand.h"

#include <gtest/gtest.h>

#include "tests/support/gateway_harness.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::GatewayHarness;
using testing::MailTree;

class MessageInHandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_.SetUpLikeStartUp();
    for (const char* name : {"AAA", "BBB"}) tree_.WriteGatewayFile(std::string("OUT/") + name, "x");
  }
  MessageInHand Load() {
    MessageInHand record;
    EXPECT_TRUE(record.Load(harness_.dos(), harness_.setup()).ok());
    return record;
  }
  MailTree tree_;
  GatewayHarness harness_{tree_};
};

TEST_F(MessageInHandTest, DeathsAddUpAcrossRuns) {
  for (int run = 1; run <= 3; ++run) {
    MessageInHand record = Load();
    EXPECT_EQ(record.DeathsOf("AAA"), run - 1);
    ASSERT_TRUE(record.TakeInHand("AAA").ok());  // and the run dies here
  }
  MessageInHand record = Load();
  record.Forget("AAA");
  ASSERT_TRUE(record.Finish().ok());
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/INHAND.DAT"));
  EXPECT_EQ(Load().DeathsOf("AAA"), 0);
}

TEST_F(MessageInHandTest, ReleaseKeepsEarlierDeathsOnly) {
  ASSERT_TRUE(Load().TakeInHand("AAA").ok());  // one run died on AAA
  MessageInHand record = Load();
  ASSERT_TRUE(record.TakeInHand("BBB").ok());  // another run took BBB first
  ASSERT_TRUE(record.TakeInHand("AAA").ok());
  record.Release("AAA");  // ESC: this run did not die on AAA
  record.Forget("BBB");
  ASSERT_TRUE(record.Finish().ok());
  MessageInHand next = Load();
  EXPECT_EQ(next.DeathsOf("AAA"), 1);
  EXPECT_EQ(next.DeathsOf("BBB"), 0);
}

TEST_F(MessageInHandTest, DamagedOrStaleEntriesAreIgnored) {
  tree_.WriteGatewayFile("PUBLIC/INHAND.DAT", "AAA 2\r\ngarbage\r\nGONE 5\r\nBBB x\r\n~TMP 3\r\n" +
                                                  std::string(3, '\0') + "\r\nbbb 1");
  MessageInHand record = Load();
  EXPECT_EQ(record.DeathsOf("AAA"), 2);
  EXPECT_EQ(record.DeathsOf("BBB"), 1);
  EXPECT_EQ(record.DeathsOf("GONE"), 0);  // no longer queued
}

}  // namespace
}  // namespace orvik
