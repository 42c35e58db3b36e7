// orvikadm's start-up failures through the real program on a mail tree:
// each message exactly, on its stream, and exit status 255; the installer
// run only when no gateway is installed and MHS is not running.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/admin/admin_tree.h"

namespace orvik::testing {
namespace {

// Runs the built program as a separate process on throwaway mail trees and compares its exit
// status and both output streams with the expected text. The first test keeps its failures in a
// table that ExpectRun works through; the second has its own table, for the installer. Each case
// prepares its tree before RunAdmin starts the program. A run that gets past the search for mail
// directory and gateway ends with the terminal message, so that message also proves the search
// succeeded.
constexpr char kNeedsTerminal[] =
    "orvikadm: standard input and output must be a terminal (and ORVIK_HEADLESS unset): "
    "the administration program is full-screen\n";

// One failing run. The env entries are NAME=value settings for that run, as in "MV=", which leaves
// MV empty. Out and err are compared whole, so an empty string means that stream must stay silent.
struct Case {
  const char* name;
  std::function<void(AdminTree&)> prepare;
  std::vector<std::string> args;
  std::vector<std::string> env;
  std::string out;
  std::string err;
};

// Builds a fresh tree for each case, so files changed or removed by one case cannot reach the
// next. A null prepare leaves the tree as constructed.
void ExpectRun(const Case& c) {
  SCOPED_TRACE(c.name);
  AdminTree tree;
  if (c.prepare) c.prepare(tree);
  ProgramResult result = tree.RunAdmin(c.args, c.env);
  EXPECT_EQ(result.exitStatus, 255);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

void Installed(AdminTree& tree) { tree.InstallGateway("LIBRARY"); }

TEST(OrvikadmStartup, FailuresGiveTheirMessagesOnTheirStreams) {
  // The DOS form of the path, as the messages print it; the cases change the same file through its
  // host path from MailPath.
  const std::string netdir = "F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB";
  std::vector<Case> cases = {
      {"MV not set",
       Installed,
       {},
       {"MV="},
       "Cannot Locate MHS, Please set MV environmental variable.\n",
       ""},
      {"MAIL alone is not enough",
       Installed,
       {},
       {"MV=", "MAIL=F:\\MHS\\MAIL"},
       "Cannot Locate MHS, Please set MV environmental variable.\n",
       ""},
      {"version letter C",
       [](AdminTree& tree) {
         // The gateway goes in first, so that the record written next is the one the program
         // finds.
         Installed(tree);
         WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"),
                       NetdirRecord("HQ", "Head", "ADMIN", 'C'));
       },
       {},
       {},
       "This version of Orvikon only supports MHS versions 1.2 thru 2.0.\n\n\a",
       ""},
      {"named gateway without LIBRARY.DAT",
       Installed,
       {"news"},
       {},
       "Gateway not found:  NEWS\n\a",
       ""},
      {"NETDIR.TAB missing",
       [](AdminTree& tree) {
         Installed(tree);
         std::remove(tree.MailPath("PUBLIC/NETDIR.TAB").c_str());
       },
       {},
       {},
       "",
       "Cannot read the MHS directory table " + netdir + ": file not found\n"},
      {"NETDIR.TAB shorter than a record",
       [](AdminTree& tree) {
         Installed(tree);
         // One byte short of a full record: 127 of 128, the nearest length that must be refused.
         WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"),
                       NetdirRecord("HQ", "Head", "ADMIN").substr(0, 127));
       },
       {},
       {},
       "",
       "The MHS directory table " + netdir +
           " holds 127 bytes, less than its first record of 128\n"},
      {"gateway argument of 24 characters",
       Installed,
       {std::string(24, 'g')},
       {},
       "",
       "Gateway name too long (at most 23 characters):  " + std::string(24, 'G') + "\n"},
      {"gateway argument of 23 characters",
       Installed,
       {std::string(23, 'g')},
       {},
       "Gateway not found:  " + std::string(23, 'G') + "\n\a",
       ""},
      {"mail directory of 150 characters",
       Installed,
       {},
       {"MAIL=F:\\" + std::string(146, 'M')},
       "",
       "The mail directory F:\\" + std::string(146, 'M') + "\\ is longer than 149 characters\n"},
      {"found, but no terminal", Installed, {"library"}, {}, "", kNeedsTerminal},
      {"found, but headless", Installed, {}, {"ORVIK_HEADLESS=1"}, "", kNeedsTerminal},
  };
  for (const Case& c : cases) ExpectRun(c);

  // Drives it cannot see are no place to look for MHS.
  AdminTree tree;
  // A drive letter with no directory mapped to it. The run stops at this setting, so the empty
  // tree needs no gateway.
  ProgramResult result = tree.RunAdmin({}, {"ORVIK_DRIVES=F"});
  EXPECT_EQ(result.exitStatus, 255);
  // A search with rfind from position 0 can match only at the start, so this pins the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(result.err.rfind("orvikadm: ORVIK_DRIVES=F: ", 0), 0u) << result.err;
}

TEST(OrvikadmStartup, TheInstallerRunsOnlyWhenNoGatewayIsThereAndMhsIsStopped) {
  // Leaves the file RAN in the root of drive F, the evidence that the installer was run.
  const std::vector<std::string> installer = {"touch F:\\RAN"};
  const std::string pleaseExit = "\aPlease exit MHS on your MHS server to continue.\n";
  // A null prepare here means a tree without the marker, which gives the same answer as a marker
  // that is held: the installer must not run.
  struct InstallerCase {
    const char* name;
    std::function<void(AdminTree&)> prepare;
    std::string err;
    bool installerRan;
  } cases[] = {
      {"MHS holds its marker", [](AdminTree& tree) { ASSERT_TRUE(tree.HoldMhsMarker()); },
       pleaseExit, false},
      {"the marker is missing", nullptr, pleaseExit, false},
      {"the installer installs nothing", [](AdminTree& tree) { tree.WriteMhsMarker(); },
       "Orvikon Gateway is not installed.\nPlease execute ORVIK.EXE to install.\n", true},
      {"a directory without LIBRARY.DAT is no gateway",
       [](AdminTree& tree) {
         // With the marker written, the installer is allowed to run; what this case tests is that
         // CONFIG.LIB alone does not make OTHER a gateway.
         tree.WriteMhsMarker();
         WriteHostFile(tree.MailPath("GATES/OTHER/PUBLIC/CONFIG.LIB"), "");
       },
       "Orvikon Gateway is not installed.\nPlease execute ORVIK.EXE to install.\n", true},
  };
  for (const InstallerCase& c : cases) {
    SCOPED_TRACE(c.name);
    AdminTree tree;
    // Present in every case, so a missing RAN means that start-up chose not to run it, not that
    // there was nothing to run.
    tree.WriteInstaller(installer);
    if (c.prepare) c.prepare(tree);
    ProgramResult result = tree.RunAdmin({});
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(HostFileExists(tree.HostPath("RAN")), c.installerRan);
  }
}

// Start-up has to look for a gateway again after the installer returns: none exists before, and
// NEWGW must be accepted afterwards.
TEST(OrvikadmStartup, AGatewayTheInstallerMakesIsTaken) {
  AdminTree tree;
  tree.WriteMhsMarker();
  tree.WriteInstaller({"mkdir -p F:\\MHS\\MAIL\\GATES\\NEWGW\\PUBLIC",
                       "touch F:\\MHS\\MAIL\\GATES\\NEWGW\\PUBLIC\\LIBRARY.DAT"});
  ProgramResult result = tree.RunAdmin({});
  // Start-up got as far as the screen, which needs a terminal.
  EXPECT_EQ(result.exitStatus, 255);
  // Had NEWGW not been found, the text here would be the one saying the gateway is not installed.
  EXPECT_EQ(result.err, kNeedsTerminal);
  EXPECT_TRUE(HostFileExists(tree.MailPath("GATES/NEWGW/PUBLIC/LIBRARY.DAT")));
}

TEST(OrvikadmStartup, HelpTellsTheUsageAndTheEnvironment) {
  AdminTree tree;
  // An empty MV would otherwise end the run with status 255, so status 0 shows that help is
  // answered before MHS is looked for.
  ProgramResult result = tree.RunAdmin({"--help"}, {"MV="});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind("usage: orvikadm [gateway]\n", 0), 0u);
  for (const char* variable :
       {"MV ", "MAIL ", "ORVIK_DRIVES ", "ORVIK_NETWARE ", "ORVIK_PATH ", "TERM "}) {
    // The line break and two blanks before the name, and the blank after it, make this match an
    // entry of the list and not a mention within a sentence.
    EXPECT_NE(result.out.find(std::string("\n  ") + variable), std::string::npos) << variable;
  }
}

}  // namespace
}  // namespace orvik::testing
