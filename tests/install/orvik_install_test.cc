// ORVIK end to end: the kit's ORVIK.EXE installing a gateway into a real
// mail tree with its answers on standard input, the tables it leaves, a
// second run that changes nothing, Global MHS mode, the launcher started as
// MHS starts it, and every failure with its stream and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

namespace fs = std::filesystem;

constexpr size_t kRecord = 128;

// Builds one 128-byte table record filled with NULs: the kind in byte 0, the name from byte 1, and
// the description and host at the offsets given. A hostAt of 0 means no host, which is unambiguous
// because byte 0 holds the kind. Each text has to end within the record, since replace would
// otherwise make it longer than 128 bytes and shift the records after it.
std::string Record(char kind, const std::string& name, size_t descriptionAt,
                   const std::string& description, size_t hostAt = 0,
                   const std::string& host = "") {
  std::string record(kRecord, '\0');
  record[0] = kind;
  record.replace(1, name.size(), name);
  record.replace(descriptionAt, description.size(), description);
  if (hostAt != 0) record.replace(hostAt, host.size(), host);
  return record;
}
std::string HostRecord(const std::string& name, const std::string& description = "Orvikon") {
  return Record(4, name, 12, description);
}
// A gateway record has its description at byte 10, two bytes earlier than a host record, and names
// at byte 35 the host it belongs to.
std::string GatewayRecord(const std::string& name, const std::string& host) {
  return Record(8, name, 10, "Orvikon", 35, host);
}
// A queue header: version F, byte 71 zero (128-byte records), `count` records.
std::string QueueHeader(int count) {
  std::string header(kRecord, '\0');
  header[0] = 'F';
  header[10] = static_cast<char>(count);
  return header;
}

std::string KitProgram() { return std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE"; }

int64_t ModifiedSeconds(const std::string& hostPath) {
  struct stat info {};
  if (stat(hostPath.c_str(), &info) != 0) return -1;
  return info.st_mtime;
}

// Each test gets its own mail tree with a directory table and an empty queue, runs ORVIK.EXE with
// its answers typed ahead, and compares what is left with records built by the helpers above.
// ALPHA, OMEGA and the gateway X are there so that new records have neighbours to be placed
// between.
class OrvikInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first_ = NetdirRecord("HQ", "Head Office", "ADMIN");
    WriteTables(first_ + HostRecord("ALPHA") + HostRecord("OMEGA") + GatewayRecord("X", "OMEGA"),
                QueueHeader(0));
  }

  void WriteTables(const std::string& table, const std::string& queue) const {
    WriteHostFile(tree_.MailPath("PUBLIC/NETDIR.TAB"), table);
    WriteHostFile(tree_.MailPath("PUBLIC/NETMGR.QUE"), queue);
  }
  std::string Table() const { return ReadHostFile(tree_.MailPath("PUBLIC/NETDIR.TAB")); }
  std::string Queue() const { return ReadHostFile(tree_.MailPath("PUBLIC/NETMGR.QUE")); }

  // The keys are fed on standard input in the order the prompts take them, so a test has to know
  // which prompts its run will reach: "\rn" is Enter for the host name and n for the password
  // program.
  ProgramResult Orvik(const std::vector<std::string>& args, const std::string& keys,
                      const std::vector<std::string>& extraEnv = {},
                      const std::string& program = KitProgram()) const {
    return RunProgramWithInput(program, args, tree_.Environment(extraEnv), keys);
  }

  std::string Public(const std::string& gateway, const std::string& file) const {
    return tree_.MailPath("GATES/" + gateway + "/PUBLIC/" + file);
  }

  MailTree tree_;
  std::string first_;
};

TEST_F(OrvikInstallTest, InstallsTheDefaultGatewayBetweenItsNeighboursAndSecondRunChangesNothing) {
  // Enter takes the default name; "n" declines the password program.
  ProgramResult installed = Orvik({}, "\rn");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  EXPECT_EQ(installed.out.rfind("\nOrvikon v2.10\n", 0), 0u) << installed.out;
  EXPECT_NE(installed.out.find("Adding host LIBRARY to NETDIR.TAB.\n"), std::string::npos);
  EXPECT_NE(installed.out.find("Updating Gateway SHOWLIST.MSG\nUpdating Gateway DVASSIST.MSG\n"
                               "Updating Gateway INPOST.EXE\nUpdating Gateway INPOST.OVR\n"
                               "\nOrvikon is installed.\n"),
            std::string::npos)
      << installed.out;
  EXPECT_NE(installed.err.find("Enter MHS host name for LIBRARY Gateway (default is LIBRARY): \n"),
            std::string::npos)
      << installed.err;
  EXPECT_NE(installed.err.find(" default password generating program?  (Y/N)  N\n"),
            std::string::npos);

  // Records stand by kind and then by name: LIBRARY goes between ALPHA and OMEGA among the hosts
  // and before X among the gateways.
  EXPECT_EQ(Table(), first_ + HostRecord("ALPHA") + HostRecord("LIBRARY") + HostRecord("OMEGA") +
                         GatewayRecord("LIBRARY", "LIBRARY") + GatewayRecord("X", "OMEGA"));
  const std::string queue = Queue();
  // The header and one record make 256 bytes, and the count in byte 10 has to agree. A queue
  // record starts with the name, without a kind byte before it.
  ASSERT_EQ(queue.size(), 2 * kRecord);
  EXPECT_EQ(queue[10], 1);
  EXPECT_EQ(queue.substr(kRecord, 8), std::string("LIBRARY\0", 8));

  for (const char* dir : {"", "/IN", "/OUT", "/OPARCEL", "/IPARCEL", "/PUBLIC"}) {
    const std::string flag = tree_.MailPath(std::string("GATES/LIBRARY") + dir + "/MAIL.FLG");
    ASSERT_TRUE(HostFileExists(flag)) << flag;
    struct stat info {};
    ASSERT_EQ(stat(flag.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(info.st_mode & S_IWUSR, 0u) << flag << " is not read-only";
  }
  // The index stays the empty file made for it; the templates come from the kit.
  EXPECT_EQ(ReadHostFile(Public("LIBRARY", "LIBRARY.DAT")), "");
  EXPECT_EQ(ReadHostFile(Public("LIBRARY", "SHOWLIST.MSG")),
            ReadHostFile(std::string(ORVIK_KIT_DIR) + "/SHOWLIST.MSG"));
  EXPECT_FALSE(HostFileExists(Public("LIBRARY", "PASSWORD.EXE")));
  // The programs keep the kit's date (to DOS's two seconds) and stay runnable.
  EXPECT_EQ(ModifiedSeconds(Public("LIBRARY", "INPOST.EXE")) / 2,
            ModifiedSeconds(KitProgram()) / 2);
  EXPECT_EQ(access(Public("LIBRARY", "INPOST.OVR").c_str(), X_OK), 0);

  const std::string table = Table();
  // The gateway is found this time, so no host name is asked and n is the one key needed.
  ProgramResult again = Orvik({}, "n");
  ASSERT_EQ(again.exitStatus, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("LIBRARY Gateway is installed as host LIBRARY.\n"), std::string::npos);
  EXPECT_EQ(again.out.find("Updating Gateway"), std::string::npos) << again.out;
  EXPECT_EQ(again.out.find("Adding host"), std::string::npos);
  EXPECT_EQ(Table(), table);
  EXPECT_EQ(Queue(), queue);
}

TEST_F(OrvikInstallTest, ChangedDescriptionIsRewrittenWithoutQueueRecord) {
  // The host is registered already, but its gateway is missing: the description is brought up to
  // date and the gateway record added, while the queue stays empty because no host is new.
  WriteTables(first_ + HostRecord("LIBRARY", "Old library"), QueueHeader(0));
  ProgramResult installed = Orvik({"library"}, "yn");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  EXPECT_NE(installed.out.find("Gateway library does not exist.\nCreate this gateway? (Y/N)  Y\n"),
            std::string::npos)
      << installed.out;
  EXPECT_EQ(installed.out.find("Adding host"), std::string::npos);
  // The description is written with its NUL over the old one's first bytes.
  std::string rewritten = HostRecord("LIBRARY", "Old library");
  // Eight bytes, NUL included, replace "Old libr", so the field holds Orvikon, a NUL and the
  // leftover "ary".
  rewritten.replace(12, 8, std::string("Orvikon\0", 8));
  EXPECT_EQ(Table(), first_ + rewritten + GatewayRecord("LIBRARY", "LIBRARY"));
  EXPECT_EQ(Queue(), QueueHeader(0));
}

TEST_F(OrvikInstallTest, NineCharacterArgumentIsNoGatewayName) {
  // Nine characters are one more than a gateway name may have, so the argument is passed over and
  // the host name is asked as if none had been given. The typed sales is stored in capitals.
  ProgramResult installed = Orvik({"LIBRARY12"}, "sales\rn");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  EXPECT_EQ(installed.out.find("LIBRARY12"), std::string::npos) << installed.out;
  EXPECT_NE(installed.err.find("(default is LIBRARY): sales\n"), std::string::npos)
      << installed.err;
  EXPECT_TRUE(HostFileExists(Public("SALES", "INPOST.EXE")));
  EXPECT_NE(Table().find(HostRecord("SALES")), std::string::npos);
}

TEST_F(OrvikInstallTest, DecliningANamedGatewayFallsBackToTheInstalledOne) {
  ASSERT_EQ(Orvik({}, "\rn").exitStatus, 0);
  // The first n declines SALES, the second the password program of the LIBRARY gateway fallen back
  // to.
  ProgramResult again = Orvik({"SALES"}, "nn");
  ASSERT_EQ(again.exitStatus, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("Create this gateway? (Y/N)  N\n"
                           "LIBRARY Gateway is installed as host LIBRARY.\n"),
            std::string::npos)
      << again.out;
  EXPECT_FALSE(fs::exists(tree_.MailPath("GATES/SALES")));
}

TEST_F(OrvikInstallTest, EditedTemplateSurvivesAReinstallAndThePasswordProgramIsOffered) {
  ASSERT_EQ(Orvik({}, "\rn").exitStatus, 0);
  // A template already in place is kept, though its text now differs from the kit's; CopyFails
  // below shows that the installer tries to replace a changed program.
  WriteHostFile(Public("LIBRARY", "ATTACHED.MSG"), "Our own answer\r\n");
  ProgramResult again = Orvik({"LIBRARY"}, "y");
  ASSERT_EQ(again.exitStatus, 0) << again.out << again.err;
  EXPECT_EQ(ReadHostFile(Public("LIBRARY", "ATTACHED.MSG")), "Our own answer\r\n");
  EXPECT_NE(again.out.find("Updating Gateway PASSWORD.EXE\n"), std::string::npos) << again.out;
  EXPECT_EQ(ReadHostFile(Public("LIBRARY", "PASSWORD.EXE")),
            ReadHostFile(std::string(ORVIK_KIT_DIR) + "/PASSWORD.EXE"));
}

TEST_F(OrvikInstallTest, GlobalMhsWritesOnlyTheGatewayRecord) {
  // first_ is set anew as well, because the expected table below starts with it. With this G
  // record the host record, the queue record and the MAIL.FLG files are left out, while the
  // program files are still copied.
  first_ = NetdirRecord("HQ", "Head Office", "ADMIN", 'G');
  WriteTables(first_ + HostRecord("ALPHA"), QueueHeader(0));
  ProgramResult installed = Orvik({"LIBRARY"}, "yn");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  EXPECT_EQ(Table(), first_ + HostRecord("ALPHA") + GatewayRecord("LIBRARY", "LIBRARY"));
  EXPECT_EQ(Queue(), QueueHeader(0));
  EXPECT_FALSE(HostFileExists(tree_.MailPath("GATES/LIBRARY/MAIL.FLG")));
  EXPECT_FALSE(HostFileExists(Public("LIBRARY", "MAIL.FLG")));
  EXPECT_TRUE(HostFileExists(Public("LIBRARY", "INPOST.OVR")));
}

TEST_F(OrvikInstallTest, LauncherRunsTheGatewayProgramWithItsArgumentsAndWaits) {
  ASSERT_EQ(Orvik({}, "\rn").exitStatus, 0);
  const std::string overlay = Public("LIBRARY", "INPOST.OVR");
  // The overlay is replaced by a script that sleeps for a second before it writes ARGS.TXT.
  // Finding the file complete as soon as the launcher returns shows that the launcher waited for
  // it.
  WriteHostFile(overlay,
                "#!/bin/sh\n"
                "sleep 1\n"
                "printf '%s|' \"$@\" > \"$(dirname \"$0\")/ARGS.TXT\"\n"
                "exit 7\n");
  ASSERT_EQ(chmod(overlay.c_str(), 0755), 0);
  const std::vector<std::string> args = {"DEBUG", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "X"};
  ProgramResult launched = RunProgram(Public("LIBRARY", "INPOST.EXE"), args, tree_.Environment());
  // The script exits with 7 and the launcher with 0: the program's own status is not handed on.
  EXPECT_EQ(launched.exitStatus, 0) << launched.out << launched.err;
  EXPECT_EQ(ReadHostFile(Public("LIBRARY", "ARGS.TXT")),
            "DEBUG|F:\\MHS\\MAIL\\GATES\\LIBRARY\\|X|");
  // The launcher is ORVIK.EXE installed under another name, so it must not go on to install when
  // started with these arguments.
  EXPECT_EQ(launched.out.find("Orvikon is installed"), std::string::npos) << launched.out;
}

// A kit copied elsewhere, with one file taken out.
std::string KitWithout(const std::string& root, const std::string& missing) {
  const std::string kit = root + "/KIT";
  fs::create_directories(kit);
  for (const auto& entry : fs::directory_iterator(ORVIK_KIT_DIR)) {
    if (entry.path().filename() == missing) continue;
    fs::copy(entry.path(), kit / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  // The copied ORVIK.EXE is the one to run: SourceFileMissing expects the missing file to be named
  // under /KIT, so the program looks for its files beside itself.
  return kit + "/ORVIK.EXE";
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  // Sets the tree up; gives the program to run (the kit's when empty).
  std::string (*prepare)(OrvikInstallTest& test, const MailTree& tree);
  std::vector<std::string> extraEnv;
  std::string out;  // a part of standard output ("" for none expected)
  std::string err;  // a part of standard error
  int exitStatus;
};

class OrvikFailureTest : public OrvikInstallTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OrvikFailureTest, SaysWhatFailedOnItsStreamAndExits) {
  const FailureCase& failure = GetParam();
  std::string program = failure.prepare ? failure.prepare(*this, tree_) : "";
  if (program.empty()) program = KitProgram();
  ProgramResult result = Orvik(failure.args, failure.keys, failure.extraEnv, program);
  EXPECT_EQ(result.exitStatus, failure.exitStatus) << result.out << result.err;
  EXPECT_NE(result.out.find(failure.out), std::string::npos) << result.out;
  EXPECT_NE(result.err.find(failure.err), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("Orvikon is installed"), std::string::npos) << result.out;
}

// Gives a case a finished installation to damage; GatewayProgramMissing and CopyFails call it
// before they remove or lock a file. A failed installation is reported here but does not stop the
// case.
std::string Installed(OrvikInstallTest&, const MailTree& tree) {
  ProgramResult result =
      RunProgramWithInput(KitProgram(), {}, tree.Environment(), std::string("\rn"));
  EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
  return "";
}

// Failures that end with status 255 are looked for on standard output, those with 1 on standard
// error. CopyFails and TableClosedToTheGatewayRecord work through file modes, which do not hold
// back root, so they need an ordinary user.
const FailureCase kFailures[] = {
    {"InvalidGatewayName",
     {"F:\\MHS\\MAIL\\GATES\\TOOLONGNAME\\", "X"},
     "",
     nullptr,
     {},
     "",
     "\aInvalid Gateway Name:  TOOLONGNAME!!!",
     1},
    {"MvNotSet",
     {},
     "\rn",
     nullptr,
     {"MV="},
     "Cannot Locate MHS, Please set MV environmental "
     "variable.\n",
     "",
     255},
    {"NoDirectoryTable",
     {},
     "\rn",
     [](OrvikInstallTest&, const MailTree& tree) {
       fs::remove(tree.MailPath("PUBLIC/NETDIR.TAB"));
       return std::string();
     },
     {},
     "Error opening F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB\a\n",
     "",
     255},
    {"UnsupportedVersion",
     {},
     "\rn",
     [](OrvikInstallTest&, const MailTree& tree) {
       WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), NetdirRecord("HQ", "Head", "ADMIN", 'C'));
       return std::string();
     },
     {},
     "This version of Orvikon only supports MHS versions 1.2 thru 2.0.\n\n\a",
     "",
     255},
    {"GatewayProgramMissing",
     {"DEBUG", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "X"},
     "",
     [](OrvikInstallTest& test, const MailTree& tree) {
       // The launcher has to exist before its overlay can be missing, so the installation comes
       // first; the path returned makes the case run the installed INPOST.EXE instead of the kit's
       // program.
       Installed(test, tree);
       fs::remove(tree.MailPath("GATES/LIBRARY/PUBLIC/INPOST.OVR"));
       return tree.MailPath("GATES/LIBRARY/PUBLIC/INPOST.EXE");
     },
     {},
     "",
     "Error Executing ",
     1},
    {"HostNameCancelled", {}, "LIB\x1b", nullptr, {}, "", "(default is LIBRARY): LIB\n", 1},
    {"GlobalMhsGatewayMissing",
     {"SALES"},
     "yn",
     [](OrvikInstallTest&, const MailTree& tree) {
       WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), NetdirRecord("HQ", "Head", "ADMIN", 'G'));
       return std::string();
     },
     {},
     "\n\aPLEASE DEFINE THE ORVIKON GATEWAY TO NETWARE GLOBAL MHS!\a\n",
     "",
     255},
    {"SourceFileMissing",
     {},
     "\rn",
     [](OrvikInstallTest&, const MailTree& tree) { return KitWithout(tree.root(), "BADKEYS.MSG"); },
     {},
     "/KIT/BADKEYS.MSG.\n\aOrvikon not installed!\n",
     "",
     255},
    {"CopyFails",
     {"LIBRARY"},
     "n",
     [](OrvikInstallTest& test, const MailTree& tree) {
       Installed(test, tree);
       const std::string inpost = tree.MailPath("GATES/LIBRARY/PUBLIC/INPOST.EXE");
       // Writing the file gives the launcher a date unlike the kit's, which makes the installer
       // want to copy it again; the mode set next then stops the copy.
       WriteHostFile(inpost, "old launcher");
       chmod(inpost.c_str(), 0444);
       return std::string();
     },
     {},
     "\aError installing Orvikon Gateway.\nPlease verify that you have the necessary rights.\n",
     "",
     255},
    {"TableClosedToTheGatewayRecord",
     {"LIBRARY"},
     "yn",
     [](OrvikInstallTest&, const MailTree& tree) {
       // The table can still be read, so the run gets past the checks that NoDirectoryTable and
       // UnsupportedVersion fail on and stops where it needs to write.
       chmod(tree.MailPath("PUBLIC/NETDIR.TAB").c_str(), 0444);
       return std::string();
     },
     {},
     "Error opening F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB, gateway cannot be installed!\n\a",
     "",
     255},
};

// The case name becomes part of the test name, so names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, OrvikFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrvikHelpTest, HelpPrintsTheUsage) {
  ProgramResult help = RunProgram(KitProgram(), {"--help"});
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("usage: ORVIK [gateway name]\n", 0), 0u) << help.out;
}

}  // namespace
}  // namespace orvik::testing
