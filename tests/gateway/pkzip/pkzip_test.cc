// pkzip end to end: the real program on a temporary drive, its archives read
// back with Debian's unzip and zipinfo. Names, contents, dates, what is left
// out, the archive name rule, and that a failure leaves no archive and no
// temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>
#include <vector>

#include "gateway/pkzip/archiver.h"
#include "tests/platform/dos_fixture.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::BinPath;
using testing::ProgramResult;

// Commands run as a separate process through Pkzip, while tree_ and dos_ let a test prepare and
// inspect the same drive from this process. SetUp lays the drive out afresh before each test, so a
// test may lock, hide or delete files without upsetting the next.
class PkzipTest : public testing::DosTest {
 protected:
  void SetUp() override {
    tree_.File("f/LIB/REPORT.TXT", "the annual report\r\n");
    // With its line end the file holds 70002 bytes, more than a 16-bit size could express. The
    // archives are expected to list it as A.TXT.
    tree_.File("f/LIB/a.txt", std::string(70000, 'a') + "\r\n");  // a lower-case host name
    tree_.File("f/LIB/EMPTY.DAT", "");
    // Seventeen characters stand before the dot where a DOS name has room for eight, so the *.*
    // and *.TXT patterns below must pass it by.
    tree_.File("f/LIB/this-name-is-long.txt", "no DOS program sees this\r\n");
    tree_.Dir("f/LIB/SUB");
    tree_.Dir("f/OUT");
    // The odd second matters: a DOS time counts in steps of two seconds, so rounding shows in the
    // archive's stamp.
    SetTime("f/LIB/REPORT.TXT", 981173107);  // 2001-02-03 04:05:07 UTC
  }

  // Sets access and modification time alike. A failed ASSERT returns from this helper alone, so
  // the calling test goes on with the failure recorded.
  void SetTime(const std::string& relative, time_t seconds) {
    utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(tree_.Path(relative).c_str(), &times), 0);
  }

  // Runs the program with F: mapped to the tree's f directory. TZ is fixed because a DOS stamp is
  // local time without a zone, and the expected stamps would otherwise depend on the machine. A
  // test's own settings, such as ORVIK_FAULT, come after these two.
  ProgramResult Pkzip(const std::vector<std::string>& args,
                      const std::vector<std::string>& env = {}) {
    std::vector<std::string> all = {"ORVIK_DRIVES=F=" + tree_.Path("f"), "TZ=UTC0"};
    all.insert(all.end(), env.begin(), env.end());
    return testing::RunProgram(BinPath("pkzip"), args, all);
  }
  static ProgramResult Unzip(const std::vector<std::string>& args) {
    return testing::RunProgram("/usr/bin/unzip", args, {"TZ=UTC0"});
  }
  // The archive's member names, one per line, in archive order.
  static std::string Names(const std::string& archive) { return Unzip({"-Z1", archive}).out; }
};

TEST_F(PkzipTest, WildcardArchivesEveryVisibleFileUnderItsDosName) {
  const std::string archive = tree_.Path("f/OUT/ALL.ZIP");
  ProgramResult result = Pkzip({"F:\\OUT\\ALL", "F:\\LIB\\*.*"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // The order is by name, although REPORT.TXT was created first. SUB and the long-named file are
  // missing from the list, and neither causes a warning.
  EXPECT_EQ(Names(archive), "A.TXT\nEMPTY.DAT\nREPORT.TXT\n");
  // With -t unzip unpacks the members and compares their checksums; exit status 0 means that all
  // of them passed.
  EXPECT_EQ(Unzip({"-tq", archive}).exitStatus, 0);
  EXPECT_EQ(Unzip({"-p", archive, "A.TXT"}).out, tree_.Read("f/LIB/a.txt"));
  EXPECT_EQ(Unzip({"-p", archive, "REPORT.TXT"}).out, "the annual report\r\n");
  // Deflated, and stamped with the DOS time: seconds rounded down to even.
  const std::string info =
      testing::RunProgram("/usr/bin/zipinfo", {"-T", "-l", archive}, {"TZ=UTC0"}).out;
  // With -T zipinfo prints the time as yyyymmdd.hhmmss, and defN marks normal deflation. Second 7
  // is stored as 7 / 2 = 3 and read back as 3 * 2 = 6, hence 040506 for 04:05:07.
  EXPECT_NE(info.find("defN 20010203.040506 REPORT.TXT"), std::string::npos) << info;
  EXPECT_EQ(tree_.List("f/OUT"), std::vector<std::string>{"ALL.ZIP"});
}

TEST_F(PkzipTest, HiddenAndSystemFilesAndDirectoriesAreLeftOut) {
  if (!SupportsXattrs()) GTEST_SKIP() << "no extended attributes here";
  tree_.File("f/LIB/HIDDEN.TXT", "hidden\r\n");
  tree_.File("f/LIB/SYSTEM.TXT", "system\r\n");
  tree_.File("f/LIB/RO.TXT", "read-only\r\n");
  // HIDDEN.TXT and SYSTEM.TXT carry one excluding bit apiece, so either bit must be enough by
  // itself. RO.TXT is the counterpart: read-only must not keep a file out.
  ASSERT_TRUE(dos_->SetAttributes("F:\\LIB\\HIDDEN.TXT", kAttrHidden | kAttrArchive).ok());
  ASSERT_TRUE(dos_->SetAttributes("F:\\LIB\\SYSTEM.TXT", kAttrSystem).ok());
  ASSERT_TRUE(dos_->SetAttributes("F:\\LIB\\RO.TXT", kAttrReadOnly | kAttrArchive).ok());
  ProgramResult result = Pkzip({"F:\\OUT\\ALL", "F:\\LIB\\*.TXT", "F:\\LIB\\SUB"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Names(tree_.Path("f/OUT/ALL.ZIP")), "A.TXT\nREPORT.TXT\nRO.TXT\n");
  // A specification that finds nothing is a warning as long as another one supplies a member, so
  // the exit status stays 0. On its own the same specification fails the run, as
  // FailuresLeaveNoArchiveBehind checks.
  EXPECT_EQ(result.err, "pkzip: F:\\LIB\\SUB: no files found\n");
  EXPECT_NE(Pkzip({"--help"}).out.find("hidden and system files and directories are left out"),
            std::string::npos);
}

TEST_F(PkzipTest, HostPathsAreSearchedAsDos) {
  // As the command interpreter hands on DOS paths: host directories, the
  // last part as written (a pattern, a trailing "." of the archive name).
  const std::string lib = tree_.Path("f/LIB");
  // The trailing dot asks for a name without extension, so the result is ABCD1234 and not
  // ABCD1234.ZIP. Case is ignored in both directions: A.* finds a.txt, and report.txt finds
  // REPORT.TXT.
  ProgramResult result = Pkzip({tree_.Path("f/OUT/ABCD1234."), lib + "/A.*", lib + "/report.txt"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Names(tree_.Path("f/OUT/ABCD1234")), "A.TXT\nREPORT.TXT\n");
  // "DIR\" is every file of it; one file through two specifications is stored once.
  result = Pkzip({tree_.Path("f/OUT/TWO"), lib + "/", lib + "/REPORT.TXT"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  // Meeting the same file twice is silent, unlike meeting a different file whose name is taken.
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Names(tree_.Path("f/OUT/TWO.ZIP")), "A.TXT\nEMPTY.DAT\nREPORT.TXT\n");
}

// Members are stored without their directory, so files from two directories can claim one name.
// The file of the earlier specification keeps it, and the run still succeeds with a warning.
TEST_F(PkzipTest, ADifferentFileOfATakenNameIsLeftOut) {
  tree_.File("f/SUB2/REPORT.TXT", "another report\r\n");
  ProgramResult result = Pkzip({"F:\\OUT\\R", "F:\\LIB\\REPORT.TXT", "F:\\SUB2\\*.TXT"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err,
            "pkzip: F:\\SUB2\\REPORT.TXT: left out, the archive holds a file named REPORT.TXT "
            "already\n");
  EXPECT_EQ(Unzip({"-p", tree_.Path("f/OUT/R.ZIP"), "REPORT.TXT"}).out, "the annual report\r\n");
}

// The extension is looked for in the last part of the path: the dot in /tmp/x.y/NAME belongs to a
// directory, so .ZIP is still added. A final dot is dropped and suppresses .ZIP, and an extension
// already given is kept.
TEST(ArchiveNameTest, TheNameRule) {
  const struct {
    const char* given;
    const char* name;
  } cases[] = {
      {"F:\\OUT\\ALL", "F:\\OUT\\ALL.ZIP"},
      {"F:\\OUT\\ALL.", "F:\\OUT\\ALL"},
      {"F:\\OUT\\ALL.ARC", "F:\\OUT\\ALL.ARC"},
      {"/tmp/x.y/NAME", "/tmp/x.y/NAME.ZIP"},
      {"F:ALL", "F:ALL.ZIP"},
      {"OUT", "OUT.ZIP"},
  };
  for (const auto& c : cases) EXPECT_EQ(ArchiveName(c.given), c.name) << c.given;
}

TEST_F(PkzipTest, FailuresLeaveNoArchiveBehind) {
  // OLD.ZIP is the target of some cases and a bystander in the others. Either way it must survive
  // unchanged and alone in the directory.
  tree_.File("f/OUT/OLD.ZIP", "an older archive");
  const std::string lib = tree_.Path("f/LIB");
  // Another program has REPORT.TXT open, denying everybody else.
  DosFile locked;
  // The lock is held by this process and must be respected by the pkzip process. It stays in force
  // for the whole table, so a case that reads REPORT.TXT fails on it. The two cases with a bad
  // archive path also name *.*, yet must report the archive, so that failure has to surface before
  // the locked member's.
  ASSERT_TRUE(
      dos_->Open("F:\\LIB\\REPORT.TXT", DosAccess::kRead, DosShare::kExclusive, &locked).ok());
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    // The beginning of the expected error output. Where it ends in a colon and a space, the reason
    // that follows is left unchecked.
    std::string message;
  } cases[] = {
      {"nothing matches",
       {"F:\\OUT\\NEW", "F:\\LIB\\*.XYZ"},
       {},
       "pkzip: F:\\LIB\\*.XYZ: no files found\npkzip: F:\\OUT\\NEW.ZIP: no files to archive\n"},
      {"a missing directory",
       {"F:\\OUT\\NEW", "F:\\NODIR\\*.*"},
       {},
       "pkzip: F:\\NODIR\\*.*: no files found\npkzip: F:\\OUT\\NEW.ZIP: no files to archive\n"},
      {"only a directory",
       {"F:\\OUT\\OLD", "F:\\LIB\\SUB"},
       {},
       "pkzip: F:\\LIB\\SUB: no files found\npkzip: F:\\OUT\\OLD.ZIP: no files to archive\n"},
      {"an unreadable file among many",
       {"F:\\OUT\\OLD", lib + "/*.*"},
       {},
       "pkzip: " + lib + "/REPORT.TXT: "},
      {"a failing disk",
       {"F:\\OUT\\OLD", "F:\\LIB\\A.TXT"},
       {"ORVIK_FAULT=read:1:EIO"},
       "ORVIK_FAULT: read:1 failed\npkzip: F:\\LIB\\A.TXT: "},
      {"no archive directory",
       {"F:\\NODIR\\NEW", "F:\\LIB\\*.*"},
       {},
       "pkzip: F:\\NODIR\\NEW.ZIP: "},
      {"an archive name DOS cannot give",
       {"F:\\OUT\\LONG-ARCHIVE", "F:\\LIB\\*.*"},
       {},
       "pkzip: F:\\OUT\\LONG-ARCHIVE.ZIP: "},
  };
  for (const auto& c : cases) {
    ProgramResult result = Pkzip(c.args, c.env);
    EXPECT_EQ(result.exitStatus, 1) << c.name;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for a prefix.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << c.name << ": " << result.err;
    EXPECT_EQ(tree_.List("f/OUT"), std::vector<std::string>{"OLD.ZIP"}) << c.name;
    EXPECT_EQ(tree_.Read("f/OUT/OLD.ZIP"), "an older archive") << c.name;
  }
  // Written whole, an archive replaces the one of its name.
  ASSERT_TRUE(locked.Close().ok());
  ProgramResult result = Pkzip({"F:\\OUT\\OLD", "F:\\LIB\\REPORT.TXT"});
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(Names(tree_.Path("f/OUT/OLD.ZIP")), "REPORT.TXT\n");
}

// Collecting and writing are called directly here, because the file has to disappear between the
// two steps and a separate process could not be stopped at that point.
TEST_F(PkzipTest, AFileThatVanishesBeforeItIsReadFailsTheArchive) {
  std::vector<ArchiveMember> members;
  std::vector<std::string> warnings;
  ASSERT_TRUE(AddMatchingFiles(*dos_, "F:\\LIB\\*.*", "F:\\LIB\\*.*", &members, &warnings).ok());
  ASSERT_EQ(members.size(), 3u);
  ASSERT_EQ(unlink(tree_.Path("f/LIB/REPORT.TXT").c_str()), 0);
  Status written = WriteArchive(*dos_, "F:\\OUT\\X.ZIP", "OUT\\X.ZIP", members);
  EXPECT_EQ(written.code(), StatusCode::kNotFound);
  // The error names the member that could not be read, not the archive being written.
  EXPECT_EQ(written.message().rfind("F:\\LIB\\REPORT.TXT: ", 0), 0u) << written.message();
  EXPECT_TRUE(tree_.List("f/OUT").empty());
}

TEST_F(PkzipTest, WrongCommandLinesAreRefused) {
  // The first element spells out its type so that the type of the list can be deduced; the braced
  // ones after it convert to it. The cases are no arguments, an archive without files, and a
  // switch that is not accepted.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"F:\\OUT\\X"}, {"-r", "F:\\OUT\\X", "F:\\LIB\\*.*"}}) {
    ProgramResult result = Pkzip(args);
    // Status 2 tells a wrong command line from a run that failed, which gives 1.
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("Usage: PKZIP archive[.] filespec..."), std::string::npos);
  }
  EXPECT_TRUE(tree_.List("f/OUT").empty());
  EXPECT_EQ(Pkzip({"--help"}).exitStatus, 0);
}

}  // namespace
}  // namespace orvik
