// End to end: orvikgw --help, as the only argument, tells a person what the
// program is and reads; with anything else on the line the gateway keeps
// its rules for the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::MailTree;
using testing::ProgramResult;

TEST(OrvikgwHelpTest, HelpAloneTellsUsageEnvironmentAndHowMhsStartsIt) {
  MailTree tree;
  tree.QueueMessage("MSG00001", {"To: LIBRARY @ HQ", "From: joe @ hq", "Subject: INDEX"}, "");
  ProgramResult help = tree.RunGatewayWith({"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("usage: orvikgw ", 0), 0u) << help.out;
  for (const char* part : {"INPOST.EXE F:\\MHS\\MAIL\\GATES\\LIBRARY\\ LIBRARY", "mhs run",
                           "ORVIK_DRIVES", "LIBPWD", "ORVIK_PASSWORD_ARGUMENT", "ORVIK_MIN_FREE",
                           "ORVIK_PATH", "ORVIK_NOW", "ORVIK_HEADLESS", "ORVIK_FAULT"}) {
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  }
  EXPECT_EQ(tree.ListGatewayDirectory("OUT"), std::vector<std::string>{"MSG00001"});
  EXPECT_TRUE(tree.ListGatewayDirectory("PUBLIC").empty());

  // Beside a gateway directory it is just another word of the line.
  ProgramResult run = tree.RunGatewayWith({"--help", tree.GatewayDirDos(), "LIBRARY"});
  EXPECT_EQ(run.out.find("usage:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Orvikon"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace orvik
