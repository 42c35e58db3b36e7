#include "gateway/core/gateway_paths.h"

#include <gtest/gtest.h>

namespace orvik {
namespace {

// The subdirectories are built once and kept in the setup: they follow a
// gateway directory that changes, and a copy of the setup keeps its own.
TEST(GatewayPathsTest, SubdirectoriesFollowTheGatewayDirectory) {
  GatewaySetup setup;
  EXPECT_EQ(OutDirectory(setup), "\\OUT\\");
  setup.gatewayDir = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\";
  EXPECT_EQ(OutDirectory(setup), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\");
  EXPECT_EQ(InDirectory(setup), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\IN\\");
  EXPECT_EQ(OutParcelDirectory(setup), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\OPARCEL\\");
  EXPECT_EQ(InParcelDirectory(setup), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\IPARCEL\\");
  EXPECT_EQ(PublicDirectory(setup), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\");
  EXPECT_EQ(QueueFile(setup, "AB12CD34"), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\OUT\\AB12CD34");
  EXPECT_EQ(PublicFile(setup, kInHandFile), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\INHAND.DAT");

  GatewaySetup copy = setup;
  setup.gatewayDir = "G:\\GW";
  EXPECT_EQ(InDirectory(setup), "G:\\GW\\IN\\");
  EXPECT_EQ(PublicFile(setup, kCommitJournalFile), "G:\\GW\\PUBLIC\\COMMIT.DAT");
  EXPECT_EQ(InDirectory(copy), "F:\\MHS\\MAIL\\GATES\\LIBRARY\\IN\\");
  copy.gatewayDir = "G:\\GW";
  EXPECT_EQ(InParcelDirectory(copy), "G:\\GW\\IPARCEL\\");
}

// The PUBLIC files every message names are kept with the directories and
// follow the gateway directory with them.
TEST(GatewayPathsTest, KeptPublicFilesFollowTheGatewayDirectory) {
  GatewaySetup setup;
  setup.gatewayDir = "F:\\GW\\";
  EXPECT_EQ(MessageWorkPath(setup), PublicFile(setup, kMessageWorkFile));
  setup.gatewayDir = "G:\\LIB";
  EXPECT_EQ(MessageWorkPath(setup), "G:\\LIB\\PUBLIC\\MESSAGE.WRK");
  EXPECT_EQ(LibraryIndexPath(setup), "G:\\LIB\\PUBLIC\\LIBRARY.DAT");
  EXPECT_EQ(UserHelpPath(setup), "G:\\LIB\\PUBLIC\\LIBRARY.HLP");
}

}  // namespace
}  // namespace orvik
