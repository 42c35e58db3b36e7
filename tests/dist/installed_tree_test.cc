// Installing on Linux: `cmake --install` of this build into a temporary
// prefix lays out the programs, the kit, the manual pages and the systemd
// unit, and the installed programs work from there: orvikgw --help, every
// manual page renders without a warning (man -l), the unit passes
// systemd-analyze verify where that tool exists, and the installed mhs runs
// the installed gateway on a mail tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

namespace fs = std::filesystem;

// A host program found in PATH; empty when there is none.
std::string FindTool(const std::string& name) {
  const std::string path = ReadEnvironment().hostSearchPath;
  // Walks the colon-separated list by offsets. For "/bin::/usr/bin" the entries are 0 to 4, 5 to 5
  // and 6 to 14; start then becomes 15, past the size of 14, and the loop ends.
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string candidate = path.substr(start, end - start) + "/" + name;
    struct stat info {};
    // An empty entry is passed over, because its candidate would be "/" plus the name, a file in
    // the root directory.
    if (end > start && stat(candidate.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0) {
      return candidate;
    }
    start = end + 1;
  }
  return "";
}

// The install runs once for the whole suite and its tests share the resulting tree, so a test must
// not change anything under Prefix(). The test that runs mail makes a MailTree of its own for
// that.
class InstalledTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Has to come before the install: Prefix() reads the root through this pointer.
    prefix_ = new MailTree();  // only its temporary directory is used
    installed_ =
        RunProgram(ORVIK_CMAKE_COMMAND, {"--install", ORVIK_BUILD_DIR, "--prefix", Prefix()});
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  static std::string Prefix() { return prefix_->root() + "/usr"; }
  static std::string At(const std::string& relative) { return Prefix() + "/" + relative; }

  // A fatal failure here keeps the test body from running, so after a failed install each test
  // shows the installer's output instead of a string of missing files.
  void SetUp() override { ASSERT_EQ(installed_.exitStatus, 0) << installed_.out << installed_.err; }

  // Set only between SetUpTestSuite and TearDownTestSuite; Prefix() and At() may not be called
  // outside that span.
  static MailTree* prefix_;
  static ProgramResult installed_;
};

MailTree* InstalledTreeTest::prefix_ = nullptr;
ProgramResult InstalledTreeTest::installed_;

TEST_F(InstalledTreeTest, LaysOutProgramsKitManualPagesAndUnit) {
  for (const char* program :
       {"orvikgw", "orvikadm", "orvik", "mhs", "password", "pkzip", "orvikbridge"}) {
    // Zeroed, so that a failed stat leaves no mode bits and the second check fails as well instead
    // of reading leftover memory.
    struct stat info {};
    EXPECT_EQ(stat(At(std::string("bin/") + program).c_str(), &info), 0) << program;
    EXPECT_NE(info.st_mode & S_IXUSR, 0u) << program;
  }
  std::vector<std::string> kit = ListHostDirectory(At("share/orvikon/kit"));
  // These four are looked for by name only; the loop below compares contents, and only for what
  // the source kit directory holds.
  for (const char* program : {"ORVIK.EXE", "ORVIK.OVR", "ORVIKADM.EXE", "PASSWORD.EXE"}) {
    EXPECT_NE(std::find(kit.begin(), kit.end(), program), kit.end()) << program;
  }
  // Every data file of the source kit, as it stands.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(std::string(ORVIK_SOURCE_DIR) + "/kit")) {
    const std::string name = entry.path().filename().string();
    if (name == "CMakeLists.txt" || name[0] == '.') continue;
    EXPECT_EQ(ReadHostFile(At("share/orvikon/kit/" + name)), ReadHostFile(entry.path().string()))
        << name;
  }
  // The whole listing is compared, in order, so a page added to the install or dropped from it
  // fails here until this list is changed too.
  EXPECT_EQ(
      ListHostDirectory(At("share/man/man1")),
      (std::vector<std::string>{"mhs.1", "orvik.1", "orvikadm.1", "orvikbridge.1", "orvikgw.1"}));

  const std::string unit = ReadHostFile(At("lib/systemd/system/orvikon-watch.service"));
  // The newlines at both ends make this match a complete line, and the path shows that the unit
  // names the prefix given at install time.
  EXPECT_NE(unit.find("\nExecStart=" + At("bin/mhs") + " watch\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nRestart=on-failure\n"), std::string::npos) << unit;
  EXPECT_NE(unit.find("\nEnvironmentFile=" + At("etc/orvikon/orvikon.env") + "\n"),
            std::string::npos)
      << unit;
  const std::string example = ReadHostFile(At("share/orvikon/orvikon.env.example"));
  EXPECT_NE(example.find(At("etc/orvikon/orvikon.env")), std::string::npos) << example;
  // With the C++ escapes undone, the line in the file is MV='F:\' with a single backslash.
  EXPECT_NE(example.find("\nMV='F:\\'\n"), std::string::npos) << example;
}

TEST_F(InstalledTreeTest, InstalledGatewayTellsItsUsage) {
  ProgramResult help = RunProgram(At("bin/orvikgw"), {"--help"});
  EXPECT_EQ(help.exitStatus, 0) << help.err;
  // Searching backwards from position 0 can match only at the very start, so this is a test for a
  // prefix.
  EXPECT_EQ(help.out.rfind("usage: orvikgw ", 0), 0u) << help.out;
}

TEST_F(InstalledTreeTest, EveryManualPageRenders) {
  const std::string man = FindTool("man");
  // A missing man fails the test, whereas a missing systemd-analyze only skips its own.
  ASSERT_FALSE(man.empty()) << "man is not installed (scripts/deps.sh installs man-db)";
  for (const char* page : {"orvikgw", "orvikadm", "orvik", "mhs", "orvikbridge"}) {
    // The width and locale are fixed so the host's settings do not alter the output.
    // MAN_KEEP_FORMATTING is emptied because kept formatting could split up the words searched for
    // below.
    ProgramResult shown =
        RunProgram(man, {"--warnings", "-l", At(std::string("share/man/man1/") + page + ".1")},
                   {"MANWIDTH=80", "MAN_KEEP_FORMATTING=", "LANG=C.UTF-8"});
    EXPECT_EQ(shown.exitStatus, 0) << page << ": " << shown.err;
    // Warnings go to standard error and need not change the exit status, so this is the check that
    // catches them.
    EXPECT_EQ(shown.err, "") << page;
    EXPECT_NE(shown.out.find("NAME"), std::string::npos) << page << ": " << shown.out;
    EXPECT_NE(shown.out.find(page), std::string::npos) << page;
    EXPECT_NE(shown.out.find("SEE ALSO"), std::string::npos) << page;
  }
}

TEST_F(InstalledTreeTest, UnitPassesSystemdAnalyzeVerify) {
  const std::string analyze = FindTool("systemd-analyze");
  if (analyze.empty()) GTEST_SKIP() << "systemd-analyze is not installed";
  // Its Documentation= pages are looked up among the installed ones.
  ProgramResult verified =
      RunProgram(analyze, {"verify", At("lib/systemd/system/orvikon-watch.service")},
                 {"MANPATH=" + At("share/man")});
  EXPECT_EQ(verified.exitStatus, 0) << verified.out << verified.err;
  EXPECT_EQ(verified.err, "");
}

TEST_F(InstalledTreeTest, InstalledMhsRunsTheInstalledGateway) {
  MailTree tree(EmptyTreeOptions());
  // The same environment goes to each mhs call below, so that they all work on this one tree.
  const std::vector<std::string> env = tree.Environment();
  // The order of the steps matters: init names the gateway and the user BOB, the kit files go in,
  // send queues the request, watch runs the gateway on it, and only then can BOB's mailbox hold
  // the answer.
  ProgramResult init =
      RunProgram(At("bin/mhs"), {"init", "--gateway", "LIBRARY", "--user", "BOB"}, env);
  ASSERT_EQ(init.exitStatus, 0) << init.err;
  for (const std::string& name : ListHostDirectory(At("share/orvikon/kit"))) {
    if (name.find(".EXE") == std::string::npos && name.find(".OVR") == std::string::npos) {
      tree.WriteGatewayFile("PUBLIC/" + name, ReadHostFile(At("share/orvikon/kit/" + name)));
    }
  }
  ProgramResult sent = RunProgram(
      At("bin/mhs"),
      {"send", "--to", "LIBRARY @ LIBRARY", "--from", "BOB @ HQ", "--subject", "HELP"}, env);
  ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  ProgramResult watched = RunProgram(At("bin/mhs"), {"watch", "--once"}, env);
  EXPECT_EQ(watched.exitStatus, 0) << watched.err;
  // The full installed path is required, so a gateway started from the build directory would not
  // pass.
  EXPECT_NE(watched.err.find("running " + At("bin/orvikgw") + " in its place"), std::string::npos)
      << watched.err;
  ProgramResult mailbox = RunProgram(At("bin/mhs"), {"mailbox", "BOB"}, env);
  EXPECT_NE(mailbox.out.find("Subject: HELP: How to use the library by mail"), std::string::npos)
      << mailbox.out;
}

}  // namespace
}  // namespace orvik::testing
