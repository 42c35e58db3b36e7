// The NetWare shell stand-in: absent by default; with ORVIK_NETWARE its
// connections, drive and name tables, default server and UNC names.

#include "platform/netware.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using ::orvik::testing::WriteHostFile;

// Covers an empty value, one of only blanks and semicolons, an entry without "=", and one server
// listed twice. For all four NewNetWare gives a null pointer and both UNC helpers return false, so
// a list that cannot be parsed acts like no list at all.
TEST(NetWareAbsent, NoShellUnlessServersAreListed) {
  std::unique_ptr<FileSystem> fs = NewRealFileSystem();
  for (const std::string value : {"", " ; ", "FS1", "FS1=/a;FS1=/b"}) {
    Environment environment;
    environment.netware = value;
    EXPECT_EQ(NewNetWare(environment, DriveMap(), *fs), nullptr) << value;
    std::string root, rest, host;
    EXPECT_FALSE(SplitUncPath(environment, "\\\\FS1\\SYS", &root, &rest));
    EXPECT_FALSE(ResolveUncPath(environment, *fs, "\\\\FS1", &host));
  }
}

TEST(ParseFileServersTest, AcceptsListsAndRejectsMalformedEntries) {
  std::vector<FileServer> servers;
  // Blanks around names and roots are dropped, names are put in capitals and roots are normalized:
  // "/srv/fs1/" loses its last slash and "/srv//x/../fs2" folds to "/srv/fs2". The closing ";"
  // adds no third entry.
  ASSERT_TRUE(ParseFileServers(" fs1=/srv/fs1/ ; FS2 = /srv//x/../fs2;", &servers).ok());
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].name, "FS1");
  EXPECT_EQ(servers[0].hostRoot, "/srv/fs1");
  EXPECT_EQ(servers[1].name, "FS2");
  EXPECT_EQ(servers[1].hostRoot, "/srv/fs2");

  // Builds "S1=/s1;S2=/s2;" and so on up to S9. Each entry is well formed and distinct, so only
  // their number can get this list refused.
  std::string nine;
  for (int i = 1; i <= 9; ++i) nine += "S" + std::to_string(i) + "=/s" + std::to_string(i) + ";";
  // The pair "fs1=/a;FS1=/b" is a duplicate only once case is ignored, and the name of 48 letters
  // fails by its length alone.
  for (const std::string& bad :
       {std::string("FS1"), std::string("=/srv"), std::string("FS1="), std::string("F S=/x"),
        std::string("A\\B=/x"), std::string("fs1=/a;FS1=/b"), std::string(48, 'N') + "=/x", nine}) {
    EXPECT_EQ(ParseFileServers(bad, &servers).code(), StatusCode::kInvalidArgument) << bad;
  }
}

// Lays out two server directories and, beside them, "local" and "fs10", which belong to no server.
// The environment and the drive map are filled in SetUp because both need the root of the
// temporary tree.
class NetWareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = tree_.root();
    for (const char* dir :
         {"fs1/sys/Mhs/mail", "fs1/sys/longdirectoryname", "fs10/sys", "fs2/vol1", "local"}) {
      std::filesystem::create_directories(root_ + "/" + dir);
    }
    // The mixed case is deliberate: the UNC tests ask for this file in capitals and expect this
    // spelling back.
    WriteHostFile(root_ + "/fs1/sys/Mhs/mail/NetDir.tab", "x");
    WriteHostFile(root_ + "/fs1/sys/noext", "x");
    // The order of this list fixes the connection numbers: fs1 is connection 1 and FS2 is
    // connection 2.
    environment_.netware = "fs1=" + root_ + "/fs1;FS2=" + root_ + "/fs2";
    ASSERT_TRUE(DriveMap::Parse("F=" + root_ + "/fs1/sys;g=" + root_ + "/fs2/;H=" + root_ +
                                    "/local;I=" + root_ + "/fs10/sys",
                                &drives_)
                    .ok());
  }

  // The result is null when the list yields no servers, so tests assert on it before the first
  // use.
  std::unique_ptr<NetWare> Present() { return NewNetWare(environment_, drives_, *fs_); }

  ::orvik::testing::MailTree tree_;
  std::string root_;
  Environment environment_;
  DriveMap drives_;
  std::unique_ptr<FileSystem> fs_ = NewRealFileSystem();
};

TEST_F(NetWareTest, ServersAreConnectionsInOrder) {
  std::unique_ptr<NetWare> netware = Present();
  ASSERT_NE(netware, nullptr);
  EXPECT_NE(netware->ConnectionNumber(), 0);
  // The table has a fixed size. Slot i names the server of connection i + 1, and unused slots hold
  // empty strings.
  std::array<std::string, kMaxFileServers> names = netware->FileServerNameTable();
  EXPECT_EQ(names[0], "FS1");
  EXPECT_EQ(names[1], "FS2");
  for (size_t i = 2; i < names.size(); ++i) EXPECT_EQ(names[i], "") << i;
}

TEST_F(NetWareTest, DrivesUnderAServerAreConnectedToIt) {
  std::unique_ptr<NetWare> netware = Present();
  ASSERT_NE(netware, nullptr);
  // One byte per drive letter with A at index 0, so F is index 5 and G index 6. The value is the
  // connection number, counted from 1, and 0 means that the drive is on no server.
  std::array<uint8_t, 26> table = netware->DriveConnectionTable();
  for (int letter = 0; letter < 26; ++letter) {
    int expected = 0;
    if (letter == 'F' - 'A') expected = 1;
    if (letter == 'G' - 'A') expected = 2;
    // H is local; I lies in fs10, which only shares a prefix with fs1.
    EXPECT_EQ(table[letter], expected) << static_cast<char>('A' + letter);
  }
  // A server's own root counts as being on it. Dots are folded before the comparison, so
  // "/fs1/../local/X" becomes "/local/X" and gives 0, although the text starts with the root of
  // fs1.
  EXPECT_EQ(netware->ConnectionOfHostPath(root_ + "/fs2/vol1/X"), 2);
  EXPECT_EQ(netware->ConnectionOfHostPath(root_ + "/fs1"), 1);
  EXPECT_EQ(netware->ConnectionOfHostPath(root_ + "/fs1/../local/X"), 0);
  EXPECT_EQ(netware->ConnectionOfHostPath(root_ + "/fs10/sys/X"), 0);
}

TEST_F(NetWareTest, DefaultConnectionFollowsThePreferredOne) {
  std::unique_ptr<NetWare> netware = Present();
  ASSERT_NE(netware, nullptr);
  EXPECT_EQ(netware->DefaultConnection(), 1);
  netware->SetPreferredConnection(2);
  EXPECT_EQ(netware->DefaultConnection(), 2);
  // With two servers none of these numbers is a connection. Setting one is ignored and does not
  // clear the earlier choice, so the default stays 2.
  for (int unused : {3, 8, 9, -1}) {
    netware->SetPreferredConnection(unused);
    EXPECT_EQ(netware->DefaultConnection(), 2) << unused;
  }
  // Zero withdraws the preference, and the default falls back to the first connection.
  netware->SetPreferredConnection(0);
  EXPECT_EQ(netware->DefaultConnection(), 1);
}

TEST_F(NetWareTest, ServerFileCopyIsNeverDone) {
  std::unique_ptr<NetWare> netware = Present();
  ASSERT_NE(netware, nullptr);
  DosFile source, destination;
  // Starts at 99 so that the zero below proves the failing call wrote the count itself.
  uint64_t copied = 99;
  EXPECT_FALSE(netware->FileServerFileCopy(source, destination, 10, &copied).ok());
  EXPECT_EQ(copied, 0u);
}

TEST_F(NetWareTest, UncNamesResolveWithoutRegardToCase) {
  std::unique_ptr<NetWare> netware = Present();
  ASSERT_NE(netware, nullptr);
  struct Case {
    std::string unc;
    StatusCode code;
    std::string expected;  // below root_
  };
  // The directory of 17 letters exists on the host but does not fit a DOS 8.3 name, so it is not
  // found. "NOEXT." names a file without an extension. In the row with "..", fs2 is looked up
  // inside fs1, where there is none. Three leading backslashes leave the server name empty, which
  // is a malformed name and not a missing one.
  const std::vector<Case> cases = {
      {"\\\\FS1\\SYS\\MHS\\MAIL\\NETDIR.TAB", StatusCode::kOk, "/fs1/sys/Mhs/mail/NetDir.tab"},
      {"\\\\fs1\\sys\\mhs\\mail\\", StatusCode::kOk, "/fs1/sys/Mhs/mail"},
      {"//Fs2/VOL1", StatusCode::kOk, "/fs2/vol1"},
      {"\\\\FS1", StatusCode::kOk, "/fs1"},
      {"\\\\FS1\\SYS\\NOEXT.", StatusCode::kOk, "/fs1/sys/noext"},
      {"\\\\FS1\\SYS\\.\\MHS\\..\\MHS", StatusCode::kOk, "/fs1/sys/Mhs"},
      // ".." stops at the server's directory.
      {"\\\\FS1\\..\\..\\fs2\\VOL1", StatusCode::kNotFound, ""},
      {"\\\\FS1\\SYS\\LONGDIRECTORYNAME", StatusCode::kNotFound, ""},
      {"\\\\FS1\\SYS\\MISSING", StatusCode::kNotFound, ""},
      {"\\\\FS3\\SYS", StatusCode::kNotFound, ""},
      {"F:\\SYS", StatusCode::kInvalidArgument, ""},
      {"\\SYS", StatusCode::kInvalidArgument, ""},
      {"\\\\\\SYS", StatusCode::kInvalidArgument, ""},
  };
  for (const Case& c : cases) {
    std::string hostPath;
    Status status = netware->ResolveUnc(c.unc, &hostPath);
    EXPECT_EQ(status.code(), c.code) << c.unc << ": " << status.message();
    if (status.ok()) {
      EXPECT_EQ(hostPath, root_ + c.expected) << c.unc;
    }
  }
}

TEST_F(NetWareTest, HooksForTheDosLayerTakeTheServersOfTheEnvironment) {
  std::string serverRoot, rest, hostPath;
  // The rest comes back without a leading backslash and in the caller's own case. No file system
  // is passed in, so nothing here depends on whether X.TXT exists.
  ASSERT_TRUE(SplitUncPath(environment_, "\\\\FS2\\Vol1\\X.TXT", &serverRoot, &rest));
  EXPECT_EQ(serverRoot, root_ + "/fs2");
  EXPECT_EQ(rest, "Vol1\\X.TXT");
  ASSERT_TRUE(SplitUncPath(environment_, "\\\\fs1", &serverRoot, &rest));
  EXPECT_EQ(rest, "");
  EXPECT_FALSE(SplitUncPath(environment_, "\\\\FS9\\X", &serverRoot, &rest));
  EXPECT_FALSE(SplitUncPath(environment_, "F:\\X", &serverRoot, &rest));
  // Unlike the split, this looks at the disk: it returns the host's spelling, "Mhs" for "MHS", and
  // fails when a component is missing.
  ASSERT_TRUE(ResolveUncPath(environment_, *fs_, "\\\\FS1\\SYS\\MHS", &hostPath));
  EXPECT_EQ(hostPath, root_ + "/fs1/sys/Mhs");
  EXPECT_FALSE(ResolveUncPath(environment_, *fs_, "\\\\FS1\\SYS\\NOPE", &hostPath));
}

}  // namespace
}  // namespace orvik
