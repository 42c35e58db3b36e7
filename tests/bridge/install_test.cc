// orvikbridge install end to end: on a mail tree laid out by the real
// `mhs init`, the real program lays out the bridge's gateway directory,
// registers it in NETDIR.TAB, writes BRIDGE.CFG and installs itself as
// INPOST.EXE; run again it changes only what differs, and it refuses to
// take over a directory that is not its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mail/netdir_table.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/bridge/bridge_trees.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

// The record of NETDIR.TAB for a host: its name and description.
struct HostEntry {
  std::string name;
  std::string description;
};

// Takes one text field out of a fixed-width record. The text ends at the first NUL; if it fills
// the field there is none, find gives npos and substr then keeps the full width. The record must
// reach at least to the field's offset, or substr throws.
std::string FieldText(const std::string& record, NetDirField field) {
  std::string text = record.substr(field.offset, field.width);
  return text.substr(0, text.find('\0'));
}

class BridgeInstallTest : public ::testing::Test {
 protected:
  BridgeInstallTest() : tree_(EmptyTreeOptions()) {}

  // The tree starts with one gateway, LIBRARY, and no bridge. The counts of gateways and hosts in
  // the tests below build on that.
  void SetUp() override {
    ProgramResult init = tree_.Run("mhs", {"init", "--gateway", "LIBRARY", "--user", "BOB"});
    ASSERT_EQ(init.exitStatus, 0) << init.err;
  }

  // The options are taken by value because the mode is put in front of them. extraEnv is how a
  // test removes MV or makes a file operation fail.
  ProgramResult Install(std::vector<std::string> options,
                        const std::vector<std::string>& extraEnv = {}) const {
    options.insert(options.begin(), "install");
    return tree_.Run("orvikbridge", options, extraEnv);
  }
  // The domain is given in mixed case on purpose: kFirstConfig expects it in lower case. The other
  // settings are left to their defaults.
  ProgramResult FirstInstall() const {
    return Install({"--domain", "Example.ORG", "--lists-domain", "lists.example.org"});
  }

  std::string Mail(const std::string& relative) const { return tree_.MailPath(relative); }
  std::string Bridge(const std::string& relative) const { return Mail("GATES/SMTP/" + relative); }

  // Every gateway record of NETDIR.TAB, read as MHS's readers read it.
  std::vector<GatewayRecord> Gateways() const {
    // Builds its own Dos on the tree's drive mapping, separate from the program that wrote the
    // table. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<FileSystem> fs = NewRealFileSystem();
    DriveMap drives;
    EXPECT_TRUE(DriveMap::Parse(tree_.DriveMapping(), &drives).ok());
    Dos dos(*fs, drives);
    DirectoryTable table;
    EXPECT_TRUE(ReadDirectoryTable(dos, tree_.MailDirDos(), &table).ok());
    EXPECT_EQ(table.localHost.hostName, "HQ");
    return table.gateways;
  }
  // Reads the host records from the raw bytes, so it depends on the record layout and not on the
  // directory reader used by Gateways. An incomplete record at the end is left out.
  std::vector<HostEntry> Hosts() const {
    const std::string bytes = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));
    std::vector<HostEntry> hosts;
    for (size_t at = 0; at + kNetDirRecordSize <= bytes.size(); at += kNetDirRecordSize) {
      const std::string record = bytes.substr(at, kNetDirRecordSize);
      // The first byte tells the kind of record. It is cast because a plain char may be signed,
      // and a value above 127 would then never match.
      if (static_cast<uint8_t>(record[0]) != kHostKind) continue;
      hosts.push_back(
          {FieldText(record, kHostRecordName), FieldText(record, kHostRecordDescription)});
    }
    return hosts;
  }

  struct stat Stat(const std::string& hostPath) const {
    // Zeroed first, so a failed stat reports the path and returns zeros instead of leftover
    // memory.
    struct stat info {};
    EXPECT_EQ(stat(hostPath.c_str(), &info), 0) << hostPath;
    return info;
  }

  MailTree tree_;
};

// What FirstInstall leaves behind, byte for byte. The two domains come from its options and the
// other three settings are defaults; max-size is 10 * 1024 * 1024 = 10485760.
constexpr const char* kFirstConfig =
    "; Orvikon Internet bridge settings (orvikbridge(1))\r\n"
    "domain = example.org\r\n"
    "lists-domain = lists.example.org\r\n"
    "library = LIBRARY\r\n"
    "sendmail = /usr/sbin/sendmail\r\n"
    "max-size = 10485760\r\n";

// The whole output is compared, so the order of the steps is tested along with their results:
// settings and program first, then the queues, and NETDIR.TAB and NETMGR.QUE last. Moving a step
// in the installer makes this test fail even if the final tree is the same.
TEST_F(BridgeInstallTest, LaysOutRegistersConfiguresAndInstallsItself) {
  ProgramResult result = FirstInstall();
  ASSERT_EQ(result.exitStatus, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::string gateway = "F:\\MHS\\MAIL\\GATES\\SMTP\\";
  // The queues come after the program: MHS routes mail to a gateway as
  // soon as it has an OUT.
  EXPECT_EQ(result.out, "made " + gateway + "\n" +                                 //
                            "made " + gateway + "PUBLIC\\\n" +                     //
                            "wrote " + gateway + "PUBLIC\\BRIDGE.CFG\n" +          //
                            "installed " + gateway + "PUBLIC\\INPOST.EXE from " +  //
                            BinPath("orvikbridge") + "\n" +                        //
                            "made " + gateway + "IN\\\n" +                         //
                            "made " + gateway + "OUT\\\n" +                        //
                            "made " + gateway + "IPARCEL\\\n" +                    //
                            "made " + gateway + "OPARCEL\\\n" +                    //
                            "added host SMTP to F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB\n"
                            "announced host SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETMGR.QUE\n"
                            "added gateway SMTP to F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB\n");

  EXPECT_EQ(ListHostDirectory(Mail("GATES/SMTP")),
            (std::vector<std::string>{"IN", "IPARCEL", "MAIL.FLG", "OPARCEL", "OUT", "PUBLIC"}));
  // Each queue directory starts with nothing but its MAIL.FLG, which its owner may not write to.
  for (const char* queue : {"IN", "OUT", "IPARCEL", "OPARCEL"}) {
    EXPECT_EQ(ListHostDirectory(Bridge(queue)), std::vector<std::string>{"MAIL.FLG"}) << queue;
    EXPECT_EQ(Stat(Bridge(std::string(queue) + "/MAIL.FLG")).st_mode & S_IWUSR, 0u) << queue;
  }
  EXPECT_EQ(ListHostDirectory(Bridge("PUBLIC")),
            (std::vector<std::string>{"BRIDGE.CFG", "INPOST.EXE", "MAIL.FLG"}));
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")), kFirstConfig);

  // The program itself, startable, so MHS can run it.
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/INPOST.EXE")), ReadHostFile(BinPath("orvikbridge")));
  EXPECT_NE(Stat(Bridge("PUBLIC/INPOST.EXE")).st_mode & S_IXUSR, 0u);
  // Runs the copy from its place in the tree. Equal bytes and the execute bit alone would not show
  // that it starts there under its DOS name.
  ProgramResult help = RunProgram(Bridge("PUBLIC/INPOST.EXE"), {"--help"});
  EXPECT_EQ(help.exitStatus, 0) << help.err;
  EXPECT_EQ(help.out.rfind("usage: orvikbridge install", 0), 0u) << help.out;

  // LIBRARY was registered by init and SMTP is added after it. The gateway record names a host,
  // also SMTP, which is why the install adds a host record as well. The local host HQ does not
  // show up in Hosts, so one entry is expected.
  std::vector<GatewayRecord> gateways = Gateways();
  ASSERT_EQ(gateways.size(), 2u);
  EXPECT_EQ(gateways[0].name, "LIBRARY");
  EXPECT_EQ(gateways[1].name, "SMTP");
  EXPECT_EQ(gateways[1].hostName, "SMTP");
  std::vector<HostEntry> hosts = Hosts();
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].name, "SMTP");
  EXPECT_EQ(hosts[0].description, "Orvikon Internet bridge");
}

TEST_F(BridgeInstallTest, RunAgainItChangesNothing) {
  ASSERT_EQ(FirstInstall().exitStatus, 0);
  const std::string table = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));
  const std::string queue = ReadHostFile(Mail("PUBLIC/NETMGR.QUE"));
  // The inode numbers are kept for later. A file replaced by renaming a new one over it gets
  // another inode even when the bytes are equal, which a comparison of contents would miss.
  const struct stat config = Stat(Bridge("PUBLIC/BRIDGE.CFG"));
  const struct stat program = Stat(Bridge("PUBLIC/INPOST.EXE"));

  // The settings not given keep what the file holds.
  ProgramResult again = Install({"--domain", "example.org"});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_EQ(again.out,
            "F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG: unchanged\n"
            "F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\INPOST.EXE: unchanged\n"
            "F:\\MHS\\MAIL\\GATES\\SMTP\\ and its queues: unchanged\n"
            "host SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n"
            "gateway SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n");
  // The table must not gain second records for SMTP, and the queue must not gain a second
  // announcement.
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")), table);
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETMGR.QUE")), queue);
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")), kFirstConfig);
  // Not even rewritten with the same bytes.
  EXPECT_EQ(Stat(Bridge("PUBLIC/BRIDGE.CFG")).st_ino, config.st_ino);
  EXPECT_EQ(Stat(Bridge("PUBLIC/INPOST.EXE")).st_ino, program.st_ino);
}

TEST_F(BridgeInstallTest, ChangesOnlyTheSettingThatDiffers) {
  ASSERT_EQ(FirstInstall().exitStatus, 0);
  const std::string table = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));
  const struct stat program = Stat(Bridge("PUBLIC/INPOST.EXE"));

  // Only --sendmail differs from what the file holds. The output names that one setting, and
  // lists-domain survives although it is not given.
  ProgramResult changed =
      Install({"--domain", "example.org", "--sendmail", "/usr/sbin/sendmail -C /etc/pf"});
  ASSERT_EQ(changed.exitStatus, 0) << changed.err;
  EXPECT_EQ(changed.out,
            "updated F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG: sendmail\n"
            "F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\INPOST.EXE: unchanged\n"
            "F:\\MHS\\MAIL\\GATES\\SMTP\\ and its queues: unchanged\n"
            "host SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n"
            "gateway SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n");
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")),
            "; Orvikon Internet bridge settings (orvikbridge(1))\r\n"
            "domain = example.org\r\n"
            "lists-domain = lists.example.org\r\n"
            "library = LIBRARY\r\n"
            "sendmail = /usr/sbin/sendmail -C /etc/pf\r\n"
            "max-size = 10485760\r\n");
  EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")), table);
  EXPECT_EQ(Stat(Bridge("PUBLIC/INPOST.EXE")).st_ino, program.st_ino);
  // No temporary file is left behind.
  EXPECT_EQ(ListHostDirectory(Bridge("PUBLIC")),
            (std::vector<std::string>{"BRIDGE.CFG", "INPOST.EXE", "MAIL.FLG"}));

  // An empty lists domain is a setting too: back to library+LIST@DOMAIN.
  ProgramResult cleared = Install({"--domain", "example.org", "--lists-domain", ""});
  // An option left out keeps the old value, while one given as an empty string clears it. The
  // installer therefore has to tell "not given" from "given empty".
  ASSERT_EQ(cleared.exitStatus, 0) << cleared.err;
  EXPECT_NE(cleared.out.find("BRIDGE.CFG: lists-domain\n"), std::string::npos) << cleared.out;
  // The key stays in the file with an empty value, including the blank after "=".
  EXPECT_NE(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")).find("\r\nlists-domain = \r\n"),
            std::string::npos);
}

// ORVIK_FAULT names an operation, which occurrence of it fails, and the error. The three rounds
// break the replacement at the rename, at the sync and at the write. Each must leave kFirstConfig
// in place, which also gives the next round the same starting point.
TEST_F(BridgeInstallTest, AFailedReplacementLeavesTheOldFileWhole) {
  ASSERT_EQ(FirstInstall().exitStatus, 0);
  for (const char* fault : {"rename:1:EIO", "sync:1:EIO", "write:1:ENOSPC"}) {
    SCOPED_TRACE(fault);
    // The sendmail command must differ from the one in the file. With equal settings BRIDGE.CFG
    // would not be written and the fault would not meet its replacement.
    ProgramResult failed = Install({"--domain", "example.org", "--sendmail", "/bin/other"},
                                   {std::string("ORVIK_FAULT=") + fault});
    EXPECT_EQ(failed.exitStatus, 73) << failed.out << failed.err;
    EXPECT_NE(failed.err.find("orvikbridge install: "), std::string::npos) << failed.err;
    // Success must not be reported before the rename has worked.
    EXPECT_EQ(failed.out.find("updated"), std::string::npos) << failed.out;
    EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")), kFirstConfig);
    // No temporary is left behind either.
    EXPECT_EQ(ListHostDirectory(Bridge("PUBLIC")),
              (std::vector<std::string>{"BRIDGE.CFG", "INPOST.EXE", "MAIL.FLG"}));
  }
}

TEST_F(BridgeInstallTest, AnInstallCutShortLeavesNoQueueWithoutItsProgram) {
  // The second rename puts INPOST.EXE in place (the first, BRIDGE.CFG).
  ProgramResult cut = Install({"--domain", "example.org"}, {"ORVIK_FAULT=rename:2:EIO"});
  EXPECT_EQ(cut.exitStatus, 73) << cut.out << cut.err;
  // BRIDGE.CFG is in place, but the failed second rename stopped the run before the queues were
  // made. Without an OUT directory MHS does not route mail here, so no message waits for a program
  // that is not there.
  EXPECT_EQ(ListHostDirectory(Mail("GATES/SMTP")),
            (std::vector<std::string>{"MAIL.FLG", "PUBLIC"}));
  // The one gateway is LIBRARY, from init: nothing is registered until the directory is complete.
  EXPECT_EQ(Gateways().size(), 1u);
  EXPECT_TRUE(Hosts().empty());

  // The same command without the fault carries on from what is there. It says "installed" and not
  // "updated", since no INPOST.EXE existed yet.
  ProgramResult finished = Install({"--domain", "example.org"});
  ASSERT_EQ(finished.exitStatus, 0) << finished.err;
  EXPECT_NE(finished.out.find("installed F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\INPOST.EXE"),
            std::string::npos)
      << finished.out;
  EXPECT_EQ(Gateways().size(), 2u);
}

// The edited file has its own comment line and size limit and lacks library and sendmail. Absent
// keys count as their defaults, so nothing differs from what was asked for, and the file is not
// rewritten into the standard layout, which would lose the comment.
TEST_F(BridgeInstallTest, KeepsWhatTheAdministratorSetByHand) {
  ASSERT_EQ(FirstInstall().exitStatus, 0);
  const std::string edited =
      "; ours\r\ndomain = example.org\r\nlists-domain = lists.example.org\r\nmax-size = 5000\r\n";
  WriteHostFile(Bridge("PUBLIC/BRIDGE.CFG"), edited);
  ProgramResult again = Install({"--domain", "example.org"});
  ASSERT_EQ(again.exitStatus, 0) << again.err;
  EXPECT_NE(again.out.find("BRIDGE.CFG: unchanged\n"), std::string::npos) << again.out;
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/BRIDGE.CFG")), edited);
}

TEST_F(BridgeInstallTest, RepairsWhatIsMissingOrStale) {
  ASSERT_EQ(FirstInstall().exitStatus, 0);
  // Three kinds of damage: the OUT directory is gone, IN has lost its flag, and the program has
  // lost its execute bit. The flag in OUT is removed before the directory because rmdir takes only
  // an empty one.
  ASSERT_EQ(chmod(Bridge("OUT/MAIL.FLG").c_str(), 0644), 0);
  ASSERT_EQ(unlink(Bridge("OUT/MAIL.FLG").c_str()), 0);
  ASSERT_EQ(rmdir(Bridge("OUT").c_str()), 0);
  ASSERT_EQ(chmod(Bridge("IN/MAIL.FLG").c_str(), 0644), 0);
  ASSERT_EQ(unlink(Bridge("IN/MAIL.FLG").c_str()), 0);
  ASSERT_EQ(chmod(Bridge("PUBLIC/INPOST.EXE").c_str(), 0644), 0);

  ProgramResult repaired = Install({"--domain", "example.org"});
  ASSERT_EQ(repaired.exitStatus, 0) << repaired.err;
  // Each repair has its own line, and these replace the line that says the queues are unchanged. A
  // directory that is made anew brings its flag with it, so OUT takes one line and not two. A lost
  // execute bit is restored without copying the program.
  EXPECT_EQ(repaired.out,
            "F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG: unchanged\n"
            "made F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\INPOST.EXE executable\n"
            "made F:\\MHS\\MAIL\\GATES\\SMTP\\IN\\MAIL.FLG\n"
            "made F:\\MHS\\MAIL\\GATES\\SMTP\\OUT\\\n"
            "host SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n"
            "gateway SMTP in F:\\MHS\\MAIL\\PUBLIC\\NETDIR.TAB: unchanged\n");
  EXPECT_EQ(ListHostDirectory(Bridge("OUT")), std::vector<std::string>{"MAIL.FLG"});
  EXPECT_NE(Stat(Bridge("PUBLIC/INPOST.EXE")).st_mode & S_IXUSR, 0u);

  // An older program is replaced whole, keeping its name at every moment.
  WriteHostFile(Bridge("PUBLIC/INPOST.EXE"), "an older bridge");
  ProgramResult updated = Install({"--domain", "example.org"});
  ASSERT_EQ(updated.exitStatus, 0) << updated.err;
  // "updated" marks a program that was already there with other contents; a missing one is
  // reported as "installed".
  EXPECT_NE(updated.out.find("updated F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\INPOST.EXE from " +
                             BinPath("orvikbridge") + "\n"),
            std::string::npos)
      << updated.out;
  EXPECT_EQ(ReadHostFile(Bridge("PUBLIC/INPOST.EXE")), ReadHostFile(BinPath("orvikbridge")));
  EXPECT_NE(Stat(Bridge("PUBLIC/INPOST.EXE")).st_mode & S_IXUSR, 0u);
}

TEST_F(BridgeInstallTest, RefusesWithoutChangingAnything) {
  // The cases share one tree and the prepared files stay, so their order matters. The last case
  // puts an unreadable BRIDGE.CFG into GATES/SMTP; were it to run before the failing mkdir, that
  // case would find the directory there and stop at the settings instead. A fault in the setup or
  // in an existing directory ends in 78, and a directory that cannot be made ends in 73.
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> env;
    const char* prepare;  // a file written below the mail directory first, or null
    int exitStatus;
    const char* message;
  } cases[] = {
      {"no MV", {"--domain", "example.org"}, {"MV="}, nullptr, 78, "MV is not set"},
      {"no mail tree",
       {"--domain", "example.org"},
       {"MV=F:\\ELSE"},
       nullptr,
       78,
       "mail directory F:\\ELSE\\MHS\\MAIL\\ does not exist"},
      {"the Orvikon gateway's directory",
       {"--name", "library", "--library", "BOOKS", "--domain", "example.org"},
       {},
       "GATES/LIBRARY/PUBLIC/LIBRARY.DAT",
       78,
       "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ holds the Orvikon gateway"},
      {"another gateway's program",
       {"--name", "FAX", "--domain", "example.org"},
       {},
       "GATES/FAX/PUBLIC/INPOST.EXE",
       78,
       "holds another gateway"},
      {"a directory it cannot make",
       {"--domain", "example.org"},
       {"ORVIK_FAULT=mkdir:1:EACCES"},
       nullptr,
       73,
       "access denied"},
      {"settings it cannot read",
       {"--domain", "example.org"},
       {},
       "GATES/SMTP/PUBLIC/BRIDGE.CFG",
       78,
       "BRIDGE.CFG line 1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.prepare != nullptr) {
      // The file may belong to a gateway that does not exist yet, such as FAX, so its directories
      // are made first.
      std::filesystem::create_directories(std::filesystem::path(Mail(c.prepare)).parent_path());
      WriteHostFile(Mail(c.prepare), "not ours\r\n");
    }
    // The state is recorded after the preparation, so directories made for the case are not
    // mistaken for changes by the install.
    const std::string table = ReadHostFile(Mail("PUBLIC/NETDIR.TAB"));
    const std::vector<std::string> gates = ListHostDirectory(Mail("GATES"));
    ProgramResult refused = Install(c.options, c.env);
    EXPECT_EQ(refused.exitStatus, c.exitStatus) << refused.out << refused.err;
    // The message may stand anywhere in the output, as it can follow the program's name or a path.
    EXPECT_NE(refused.err.find(c.message), std::string::npos) << refused.err;
    EXPECT_EQ(ReadHostFile(Mail("PUBLIC/NETDIR.TAB")), table);
    EXPECT_EQ(ListHostDirectory(Mail("GATES")), gates);
    if (c.prepare != nullptr) {
      // The foreign file must survive as well; a refusal that came after overwriting it would be
      // too late.
      EXPECT_EQ(ReadHostFile(Mail(c.prepare)), "not ours\r\n");
    }
  }
}

TEST_F(BridgeInstallTest, MhsRoutesToTheBridgeAndStartsItsProgram) {
  // A stand-in for sendmail: nothing leaves the machine.
  const std::string sendmail = tree_.HostPath("sendmail.sh");
  // The script copies its standard input to a file beside itself, named after the script with
  // ".out" added.
  WriteHostFile(sendmail, "#!/bin/sh\ncat > \"$0.out\"\n");
  ASSERT_EQ(chmod(sendmail.c_str(), 0755), 0);
  ASSERT_EQ(Install({"--domain", "example.org", "--sendmail", sendmail}).exitStatus, 0);
  // An answer the library left in its IN for an Internet correspondent.
  WriteHostFile(
      Mail("GATES/LIBRARY/IN/ANSWER1"),
      SmfMessage({"To: JOE @ SMTP {joe@example.net}", "From: LIBRARY @ LIBRARY", "Subject: INDEX"},
                 "text\r\n"));
  // Delivery has to find the host SMTP through the records the install added and move the answer
  // from LIBRARY's IN to the bridge's OUT.
  ProgramResult delivered = tree_.Run("mhs", {"deliver"});
  ASSERT_EQ(delivered.exitStatus, 0) << delivered.err;
  std::vector<std::string> queued = VisibleDosNames(ListHostDirectory(Bridge("OUT")));
  // This must hold before the next check, which picks whichever of the two names is not MAIL.FLG
  // and would otherwise index past the end.
  ASSERT_EQ(queued.size(), 2u);  // the message and MAIL.FLG
  EXPECT_NE(ReadHostFile(Bridge("OUT/" + (queued[0] == "MAIL.FLG" ? queued[1] : queued[0])))
                .find("To: JOE @ SMTP {joe@example.net}"),
            std::string::npos);

  // mhs watch starts the installed INPOST.EXE, not orvikgw in its place.
  ProgramResult watched = tree_.Run("mhs", {"watch", "--once", "--no-deliver"});
  EXPECT_EQ(watched.err.find("in its place"), std::string::npos) << watched.err;
  // The text stops before the number, so any exit status is accepted: the test is about which
  // program was started and for how many messages.
  EXPECT_NE(watched.err.find("mhs watch: SMTP: 1 message, exit status"), std::string::npos)
      << watched.err;
}

}  // namespace
}  // namespace orvik::testing
