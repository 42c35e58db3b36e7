// Finding MHS: canonical network paths, the mail directory from MV and
// MAIL, the first installed gateway, the file server of a path and the
// first record of NETDIR.TAB with the preferred-server rule.
#include "mail/mail_directory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/dos_fixture.h"

namespace orvik {
namespace {

// Drive F lies on server FS2, drive G on no server; FS1 is connection 1.
class MailDirectoryTest : public ::orvik::testing::DosTest {
 protected:
  // The servers are given as name=directory pairs parted by semicolons. Drive F points below the
  // directory of FS2, which is what puts it on that server; the directory of drive G lies below
  // neither.
  MailDirectoryTest() {
    tree_.Dir("fs1/SYS");
    tree_.Dir("fs2/VOL");
    tree_.Dir("local");
    MapDrive('F', tree_.Path("fs2/VOL"));
    MapDrive('G', tree_.Path("local"));
    environment_.netware = "FS1=" + tree_.Path("fs1") + ";FS2=" + tree_.Path("fs2");
    netware_ = NewNetWare(environment_, drives_, *fs_);
  }

  // NormalizeNetPath changes its argument in place, so the case's path is copied first. A null
  // netware stands for a machine without the shell.
  std::string Normalized(const std::string& path, const NetWare* netware) {
    std::string text = path;
    NormalizeNetPath(&text, netware);
    return text;
  }

  Environment environment_;
  std::unique_ptr<NetWare> netware_;
};

// A volume without a server gets the default server, a blank or tab ends the path, and the result
// ends in one backslash. Slashes become backslashes in a path with a volume, but "F:/MHS" keeps
// its slash.
TEST_F(MailDirectoryTest, NormalizeNetPathGivesOneCanonicalForm) {
  struct Case {
    const char* path;
    const char* normalized;
  } cases[] = {
      {"SYS:MHS/MAIL", "\\\\FS1\\SYS\\MHS\\MAIL\\"},
      {"FS1/SYS:MHS", "\\\\FS1\\SYS\\MHS\\"},
      {"fs2/vol:", "\\\\FS2\\VOL\\"},
      {"SYS:/MHS//MAIL\\\\", "\\\\FS1\\SYS\\MHS\\MAIL\\"},
      {"F:\\", "F:\\"},
      {"F:", "F:\\"},
      {"f:\\mhs\\\\\\", "F:\\MHS\\"},
      {"F:\\ X", "F:\\"},
      {"F:\\A\tB", "F:\\A\\"},
      {"F:/MHS", "F:/MHS\\"},
      {"\\\\FS1\\SYS", "\\\\FS1\\SYS\\"},
      {"MHS\\MAIL", "MHS\\MAIL\\"},
      {"", "\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(Normalized(c.path, netware_.get()), c.normalized) << c.path;

  // The default server follows the preferred connection; without a shell
  // there is no server name at all.
  netware_->SetPreferredConnection(2);
  EXPECT_EQ(Normalized("SYS:MHS", netware_.get()), "\\\\FS2\\SYS\\MHS\\");
  // The empty server name stays between the separators, hence three backslashes before SYS.
  EXPECT_EQ(Normalized("SYS:MHS", nullptr), "\\\\\\SYS\\MHS\\");
}

TEST_F(MailDirectoryTest, ResolveMailDirectoryFromMvAndMail) {
  struct Case {
    const char* mv;
    const char* mail;
    const char* mailDir;  // null: refused
  } cases[] = {
      {"G:\\", "", "G:\\MHS\\MAIL\\"},
      {"g:", "", "G:\\MHS\\MAIL\\"},
      {"G:\\", "G:\\MHS\\MAIL", "G:\\MHS\\MAIL\\"},
      {"F:", "g:\\post\\", "G:\\POST\\"},
      {"F:\\ X", "", "F:\\MHS\\MAIL\\"},
      {"SYS:", "", "\\\\FS1\\SYS\\MHS\\MAIL\\"},
      {"", "G:\\POST", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mv);
    Environment environment;
    environment.mhsRoot = c.mv;
    environment.mail = c.mail;
    // A mark that shows whether a refused call wrote to its result.
    std::string mailDir = "unchanged";
    Status status = ResolveMailDirectory(environment, netware_.get(), &mailDir);
    if (c.mailDir == nullptr) {
      EXPECT_TRUE(status.IsNotFound());
      EXPECT_EQ(mailDir, "unchanged");
    } else {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_EQ(mailDir, c.mailDir);
    }
  }
}

TEST_F(MailDirectoryTest, AMailDirectoryOver149CharactersIsRefused) {
  Environment environment;
  // MAIL decides the directory in the first call, but MV must be set for it to be accepted at all.
  environment.mhsRoot = "F:\\X";
  // 140 characters of MV and "MHS\MAIL\" make 149: the most there is room for.
  std::string directory = "G:\\" + std::string(136, 'D');
  // The directory has 3 + 136 = 139 characters, and the backslash added at its end makes the 140
  // expected below.
  environment.mail = directory;
  std::string mailDir;
  EXPECT_TRUE(ResolveMailDirectory(environment, nullptr, &mailDir).ok());
  EXPECT_EQ(mailDir.size(), 140u);
  environment.mail.clear();
  environment.mhsRoot = directory;
  EXPECT_TRUE(ResolveMailDirectory(environment, nullptr, &mailDir).ok());
  EXPECT_EQ(mailDir.size(), 149u);
  // One more character gives 150, the first length refused; the message shows the whole path that
  // was too long.
  environment.mhsRoot = directory + "E";
  Status status = ResolveMailDirectory(environment, nullptr, &mailDir);
  EXPECT_EQ(status.code(), StatusCode::kInvalidArgument);
  EXPECT_EQ(status.message(), "The mail directory " + directory + "E\\MHS\\MAIL\\" +
                                  " is longer than 149 characters");
}

TEST_F(MailDirectoryTest, FindGatewayDirectoryTakesTheFirstThatHoldsLibraryDat) {
  std::string gateway = "kept";
  EXPECT_FALSE(FindGatewayDirectory(*dos_, "G:\\MHS\\MAIL\\", &gateway));  // no GATES
  tree_.Dir("local/MHS/MAIL/GATES/ALPHA/PUBLIC");
  // Neither entry qualifies: ALPHA has a PUBLIC directory without LIBRARY.DAT, and ZETA is a file.
  tree_.File("local/MHS/MAIL/GATES/ZETA", "a file, not a directory");
  EXPECT_FALSE(FindGatewayDirectory(*dos_, "G:\\MHS\\MAIL\\", &gateway));
  EXPECT_EQ(gateway, "kept");
  // gamma is made before BETA, yet BETA must be found, so the order of creation does not count.
  // The lower-case library.dat is accepted too.
  tree_.File("local/MHS/MAIL/GATES/gamma/PUBLIC/LIBRARY.DAT");
  tree_.File("local/MHS/MAIL/GATES/BETA/PUBLIC/library.dat");
  EXPECT_TRUE(FindGatewayDirectory(*dos_, "G:\\MHS\\MAIL\\", &gateway));
  EXPECT_EQ(gateway, "BETA");
}

// Connection 0 means no server: a local or unmapped drive, a server not attached, or a path with
// neither drive letter nor server. A server name alone is enough, as "\\fs2" shows.
TEST_F(MailDirectoryTest, FileServerIdForPathFromTheShellsTables) {
  struct Case {
    const char* path;
    int connection;
  } cases[] = {
      {"F:\\MHS\\MAIL\\", 2},
      {"f:", 2},
      {"G:\\MHS", 0},
      {"H:\\", 0},
      {"\\\\FS1\\SYS\\MHS", 1},
      {"\\\\fs2", 2},
      {"\\\\FS3\\SYS", 0},
      {"MHS\\MAIL", 0},
      {"\\MHS", 0},
      {"", 0},
      {"1:\\X", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileServerIdForPath(netware_.get(), c.path), c.connection) << c.path;
  }
  EXPECT_EQ(FileServerIdForPath(nullptr, "F:\\MHS"), 0);
}

TEST_F(MailDirectoryTest, ReadNetDirHeaderPrefersTheServerThatHoldsTheTable) {
  tree_.File("fs2/VOL/MHS/MAIL/PUBLIC/NETDIR.TAB", std::string(300, 'x'));
  std::string header;
  ASSERT_TRUE(ReadNetDirHeader(*dos_, netware_.get(), "F:\\MHS\\MAIL\\", &header).ok());
  // The header is the first 128 bytes of the 300 in the table.
  EXPECT_EQ(header, std::string(128, 'x'));
  // Reading a table through drive F makes FS2 the preferred server, so volumes named without a
  // server now mean that one.
  EXPECT_EQ(netware_->DefaultConnection(), 2);

  tree_.File("local/MHS/MAIL/PUBLIC/NETDIR.TAB", "short");
  // Taking the preference back returns the default to connection 1, so the check after the local
  // read can tell whether it was changed.
  netware_->SetPreferredConnection(0);
  ASSERT_TRUE(ReadNetDirHeader(*dos_, netware_.get(), "G:\\MHS\\MAIL\\", &header).ok());
  // A table shorter than 128 bytes is no error here; the caller gets what there is and must check
  // the length.
  EXPECT_EQ(header, "short");
  EXPECT_EQ(netware_->DefaultConnection(), 1);  // a local table changes nothing

  Status missing = ReadNetDirHeader(*dos_, netware_.get(), "G:\\POST\\", &header);
  EXPECT_TRUE(missing.IsNotFound());
  EXPECT_EQ(missing.message(), "G:\\POST\\PUBLIC\\NETDIR.TAB: path not found");
}

TEST(IsSupportedMhsVersion, OnlyTheLettersOfMhs12To20) {
  for (char c : std::string("ABFG")) EXPECT_TRUE(IsSupportedMhsVersion(c)) << c;
  // The explicit length keeps the zero byte inside the string, where the constructor would
  // otherwise stop, so that byte and the blank are tried as well.
  for (char c : std::string("CDEHafg\x00 ", 10)) EXPECT_FALSE(IsSupportedMhsVersion(c)) << c;
}

}  // namespace
}  // namespace orvik
