// End to end: orvikgw refuses to run on a drive mapping or a command time
// limit it cannot read, saying so on standard error, before it touches the
// mail tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::MailTree;
using testing::ProgramResult;

TEST(OrvikgwEnvironmentTest, MalformedDriveMappingIsRefused) {
  MailTree tree;
  tree.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
  tree.QueueMessage("MSG00001", {"To: LIBRARY @ HQ", "From: LIBRARY @ HQ", "Subject: INDEX"}, "");
  const std::string root = tree.root();
  const std::vector<std::string> malformed = {"F", "F:" + root, "1=" + root, root,
                                              "F=" + root + ";GG"};
  for (const std::string& drives : malformed) {
    SCOPED_TRACE(drives);
    ProgramResult result = tree.RunGateway({"ORVIK_DRIVES=" + drives});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_EQ(result.err.rfind("orvikgw: ORVIK_DRIVES=" + drives + ": ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("not LETTER=DIRECTORY"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001"});
    EXPECT_EQ(tree.ListGatewayDirectory("PUBLIC"), std::vector<std::string>{"LIBRARY.DAT"});
    EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty());
  }
}

// A limit the gateway cannot read would leave its commands with one the
// administrator never meant.
TEST(OrvikgwEnvironmentTest, MalformedCommandTimeoutIsRefused) {
  MailTree tree;
  tree.WriteGatewayFile("PUBLIC/LIBRARY.DAT", "; index\r\n");
  tree.QueueMessage("MSG00001", {"To: LIBRARY @ HQ", "From: LIBRARY @ HQ", "Subject: INDEX"}, "");
  for (const std::string timeout : {"0", "ten", "1.5", "-3"}) {
    SCOPED_TRACE(timeout);
    ProgramResult result = tree.RunGateway({"ORVIK_COMMAND_TIMEOUT=" + timeout});
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_EQ(result.err.rfind("orvikgw: ORVIK_COMMAND_TIMEOUT=" + timeout + ": ", 0), 0u)
        << result.err;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001"});
    EXPECT_TRUE(tree.ListGatewayDirectory("IN").empty());
  }
}

}  // namespace
}  // namespace orvik
