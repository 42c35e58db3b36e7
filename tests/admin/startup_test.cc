// Start-up in the program's own process: what it finds (mail directory,
// gateway, local host, help file name) for the ways MV, MAIL, the NetWare
// shell and the command line can point at them.
#include "admin/startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/system_platform.h"
#include "tests/admin/admin_tree.h"

namespace orvik {
namespace {

using ::orvik::testing::AdminTree;
using ::orvik::testing::NetdirRecord;
using ::orvik::testing::WriteHostFile;

struct Found {
  StartupResult result;
  AdminContext context;
  int defaultConnection = 0;  // 0 without NetWare
};

// Runs StartUp on the tree with MV (and MAIL, ORVIK_NETWARE) as given.
Found Start(const AdminTree& tree, const std::vector<std::string>& arguments, const std::string& mv,
            const std::string& mail = "", const std::string& netware = "",
            const std::string& ownPath = "/opt/orvik/ORVIKADM.EXE") {
  Environment environment = ReadEnvironment();
  environment.drives = tree.DriveMapping();
  environment.mhsRoot = mv;
  environment.mail = mail;
  environment.netware = netware;
  environment.dosSearchPath = tree.InstallerSearchPath();
  DriveMap drives;
  EXPECT_TRUE(DriveMap::Parse(environment.drives, &drives).ok());
  SystemPlatformOptions options;
  options.console = false;
  SystemPlatform system(environment, drives, options);
  Found found;
  found.context.dos = system.platform().dos;
  found.context.fs = system.platform().fs;
  found.context.shell = system.platform().shell;
  found.context.netware = system.platform().netware;
  found.result = StartUp(arguments, ownPath, environment, &found.context);
  if (found.context.netware != nullptr) {
    found.defaultConnection = found.context.netware->DefaultConnection();
  }
  found.context.dos = nullptr;
  found.context.fs = nullptr;
  found.context.shell = nullptr;
  found.context.netware = nullptr;
  return found;
}

TEST(StartUp, FindsTheMailDirectoryTheGatewayAndTheLocalHost) {
  AdminTree tree;
  tree.InstallGateway("LIBRARY");
  WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), NetdirRecord("hq", "Head Office", "ADMIN"));
  Found found = Start(tree, {}, "F:\\");
  ASSERT_TRUE(found.result.ok) << found.result.message;
  EXPECT_EQ(found.context.mailDir, "F:\\MHS\\MAIL\\");
  EXPECT_EQ(found.context.gatewayName, "LIBRARY");
  EXPECT_EQ(found.context.defaultHost, "HQ");
  EXPECT_EQ(found.context.helpFileName, "/opt/orvik/ORVIKADM.HLP");

  EXPECT_EQ(Start(tree, {}, "f:", "F:\\MHS\\MAIL").context.mailDir, "F:\\MHS\\MAIL\\");
  EXPECT_EQ(Start(tree, {}, "F:\\ X").context.mailDir, "F:\\MHS\\MAIL\\");
  EXPECT_EQ(Start(tree, {}, "F:\\", "", "", "/usr/bin/orvikadm").context.helpFileName,
            "/usr/bin/orvikadm.HLP");
}

TEST(StartUp, TheFirstGatewayUnlessTheCommandLineNamesOne) {
  AdminTree tree;
  tree.InstallGateway("LIBRARY");
  tree.InstallGateway("ALPHA");
  EXPECT_EQ(Start(tree, {}, "F:\\").context.gatewayName, "ALPHA");
  EXPECT_EQ(Start(tree, {"library"}, "F:\\").context.gatewayName, "LIBRARY");
  // Only the first argument is looked at.
  EXPECT_EQ(Start(tree, {"Library", "ALPHA"}, "F:\\").context.gatewayName, "LIBRARY");
}

TEST(StartUp, ALocalHostNameStopsAtItsNulOrTheRecordsEnd) {
  AdminTree tree;
  tree.InstallGateway("LIBRARY");
  std::string record = NetdirRecord("", "Head Office", "ADMIN");
  WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), record);
  EXPECT_EQ(Start(tree, {}, "F:\\").context.defaultHost, "");
  record.replace(118, 10, "branch1234");
  WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), record + std::string(128, 'x'));
  EXPECT_EQ(Start(tree, {}, "F:\\").context.defaultHost, "BRANCH1234");
}

// The mail tree lies on file server FS1 as SYS:MHS\MAIL.
AdminTree::Options OnServer() {
  AdminTree::Options options;
  options.mailPath = "SYS\\MHS\\MAIL";
  return options;
}

TEST(StartUp, AVolumePathNamesTheDefaultServer) {
  AdminTree tree(OnServer());
  tree.InstallGateway("LIBRARY");
  Found found = Start(tree, {}, "SYS:", "", "FS1=" + tree.root());
  ASSERT_TRUE(found.result.ok) << found.result.message;
  EXPECT_EQ(found.context.mailDir, "\\\\FS1\\SYS\\MHS\\MAIL\\");
  EXPECT_EQ(found.context.gatewayName, "LIBRARY");
  EXPECT_EQ(found.context.defaultHost, "HQ");
}

TEST(StartUp, TheServerOfTheTableBecomesThePreferredOne) {
  AdminTree tree(OnServer());
  tree.InstallGateway("LIBRARY");
  ::orvik::testing::AdminTree elsewhere;
  const std::string servers = "OTHER=" + elsewhere.root() + ";FS1=" + tree.root();
  // Drive F is on FS1, connection 2: the table's server and the mail
  // directory's are both connection 2.
  Found found = Start(tree, {}, "F:\\SYS", "", servers);
  ASSERT_TRUE(found.result.ok) << found.result.message;
  EXPECT_EQ(found.defaultConnection, 2);
  // A volume path is looked for on the default server first: OTHER,
  // connection 1, which has no SYS volume.
  Found byVolume = Start(tree, {}, "SYS:", "", servers);
  EXPECT_FALSE(byVolume.result.ok);
  EXPECT_EQ(byVolume.result.message,
            "Cannot read the MHS directory table \\\\OTHER\\SYS\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: "
            "path not found\n");
}

TEST(StartUp, TheInstallerRunsThroughTheCommandInterpreter) {
  AdminTree tree;
  tree.WriteMhsMarker();
  tree.WriteInstaller({"mkdir -p F:\\MHS\\MAIL\\GATES\\NEWGW\\PUBLIC",
                       "touch F:\\MHS\\MAIL\\GATES\\NEWGW\\PUBLIC\\LIBRARY.DAT"});
  Found found = Start(tree, {}, "F:\\");
  ASSERT_TRUE(found.result.ok) << found.result.message;
  EXPECT_EQ(found.context.gatewayName, "NEWGW");
}

}  // namespace
}  // namespace orvik
