// Registering a gateway host in the files of a real mail tree: the host and
// gateway records in NETDIR.TAB, the queue record in NETMGR.QUE, the backups
// of what they held, the sharing modes, and a registration killed at every
// write, rename and sync (keeping its writes, or forgetting what a power
// cut would) leaving each file old or new and whole.
#include "mail/netdir_registration.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::MailTree;
using testing::ReadHostFile;
using testing::WriteHostFile;

// The record that begins each table in these tests. The hosts follow it in order of name, and the
// gateways come after the hosts.
std::string Local() { return BuildLocalHostRecord({"HQ", "Head Office", "ADMIN", 'F'}); }

// The count takes two bytes, the low one first: 3 gives the bytes 3 and 0, and 300 would give 0x2C
// and 0x01. The bytes not set here stay zero.
std::string QueueHeader(char version, char flag, uint16_t count) {
  std::string header(kManagerQueueHeaderSize, '\0');
  header[0] = version;
  header[10] = static_cast<char>(count & 0xFF);
  header[11] = static_cast<char>(count >> 8);
  header[71] = flag;
  return header;
}

// The tables before the installer runs: hosts ALPHA and OMEGA, the gateway
// FAX, and a queue of three 384-byte records.
const std::string kOldTable = Local() + BuildHostRecord("ALPHA", "Alpha office") +
                              BuildHostRecord("OMEGA", "Omega office") +
                              BuildGatewayRecord("FAX", "Fax gateway", "FAX");
// With the 128-byte header this makes 128 + 3 * 384 = 1280 bytes. The count in the header must
// agree with the number of records that follow.
const std::string kOldQueue = QueueHeader('F', 1, 3) + std::string(3 * 384, 'q');

// And after it registered LIBRARY.
const std::string kHostTable =
    Local() + BuildHostRecord("ALPHA", "Alpha office") + BuildHostRecord("LIBRARY", "Orvikon") +
    BuildHostRecord("OMEGA", "Omega office") + BuildGatewayRecord("FAX", "Fax gateway", "FAX");
// The host record went in between ALPHA and OMEGA by name, while the gateway record goes to the
// end, after FAX.
const std::string kNewTable = kHostTable + BuildGatewayRecord("LIBRARY", "Orvikon", "LIBRARY");

// The expected queue is built with the same function the registration relies on, so these tests
// check that the file is replaced whole and leave the layout of the record itself aside.
std::string NewQueue() {
  std::string queue = kOldQueue;
  EXPECT_TRUE(AddManagerQueueRecord(&queue, "LIBRARY").ok());
  return queue;
}

// The installer's two calls; false when either fails.
bool Register(Dos& dos, const std::string& mailDir, HostRegistration* host,
              GatewayRegistration* gateway) {
  // The name goes in with small letters. AddDirectoryHost turns it into capitals in place, and the
  // gateway call after it uses the changed name both for the gateway and for its host.
  std::string name = "library";
  Status added = AddDirectoryHost(dos, mailDir, &name, "Orvikon", host);
  EXPECT_EQ(name, "LIBRARY");
  // The host comes first, and its failure ends the registration, so the table passes through
  // kOldTable, kHostTable and kNewTable in that order and never holds the new gateway without its
  // host.
  if (!added.ok()) return false;
  return RegisterGatewayRecord(dos, mailDir, name, "Orvikon", name, gateway).ok();
}

class RegistrationTest : public ::testing::Test {
 protected:
  RegistrationTest() : dos_(SystemFileSystem(Environment()), Drives()) {
    WriteHostFile(Public("NETDIR.TAB"), kOldTable);
    WriteHostFile(Public("NETMGR.QUE"), kOldQueue);
  }
  DriveMap Drives() const {
    DriveMap drives;
    drives.Set(tree_.options().drive, tree_.root());
    return drives;
  }
  std::string Public(const std::string& name) const { return tree_.MailPath("PUBLIC/" + name); }
  std::string Read(const std::string& name) const { return ReadHostFile(Public(name)); }
  // A file replaced by a rename gets another inode even when its bytes are the same, so an equal
  // inode shows that it was not replaced. A missing file gives 0.
  ino_t Inode(const std::string& name) const {
    struct stat info {};
    return stat(Public(name).c_str(), &info) == 0 ? info.st_ino : 0;
  }
  // Files of MHS's PUBLIC besides the tables and their backups.
  std::vector<std::string> Strays() const {
    // Anything listed here is a work file that a finished registration should have renamed or
    // removed.
    std::vector<std::string> strays;
    for (const std::string& name : testing::ListHostDirectory(tree_.MailPath("PUBLIC"))) {
      if (name != "NETDIR.TAB" && name != "NETDIR.BAK" && name != "NETMGR.QUE" &&
          name != "NETMGR.BAK") {
        strays.push_back(name);
      }
    }
    return strays;
  }

  // Declared before dos_, because the constructor builds the drive map of dos_ from the root of
  // this tree, and members are constructed in the order of their declaration.
  MailTree tree_;
  Dos dos_;
};

TEST_F(RegistrationTest, RegistersTheHostWithItsQueueRecordKeepingBackups) {
  HostRegistration host;
  GatewayRegistration gateway;
  ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway));
  EXPECT_TRUE(host.tableOpened);
  EXPECT_EQ(host.placement, TablePlacement::kInserted);
  EXPECT_TRUE(host.queueRecordAdded);
  EXPECT_EQ(host.queueNote, "");
  EXPECT_EQ(gateway.placement, TablePlacement::kAppended);
  EXPECT_EQ(Read("NETDIR.TAB"), kNewTable);
  // The table is changed twice, first for the host and then for the gateway, and each change
  // renews the backup. It therefore holds the table with the host and not the one from before the
  // run.
  EXPECT_EQ(Read("NETDIR.BAK"), kHostTable);  // the table as it was before its last change
  EXPECT_EQ(Read("NETMGR.QUE"), NewQueue());
  // The queue is changed once, so its backup is still the original.
  EXPECT_EQ(Read("NETMGR.BAK"), kOldQueue);
  EXPECT_TRUE(Strays().empty()) << ::testing::PrintToString(Strays());
}

// The second run must find both records in place and write nothing. Writing the same bytes again
// would already be a failure, as it would replace the good backup with a copy of the current
// table.
TEST_F(RegistrationTest, SecondRunTouchesNothing) {
  HostRegistration host;
  GatewayRegistration gateway;
  ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway));
  const std::vector<std::string> names = {"NETDIR.TAB", "NETDIR.BAK", "NETMGR.QUE", "NETMGR.BAK"};
  std::vector<std::string> bytes;
  std::vector<ino_t> inodes;
  for (const std::string& name : names) {
    bytes.push_back(Read(name));
    inodes.push_back(Inode(name));
  }
  // The result structures still hold the values of the first run, so the call must set each field
  // again and not only those that changed.
  ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway));
  EXPECT_EQ(host.placement, TablePlacement::kUnchanged);
  EXPECT_FALSE(host.queueRecordAdded);
  EXPECT_EQ(gateway.placement, TablePlacement::kUnchanged);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Read(names[i]), bytes[i]) << names[i];
    EXPECT_EQ(Inode(names[i]), inodes[i]) << names[i] << " was rewritten";
  }
}

TEST_F(RegistrationTest, ChangedDescriptionAndHostAreRewrittenWithoutQueueRecord) {
  std::string described = BuildHostRecord("LIBRARY", "Old text");
  // The host has another description, and the gateway belongs to the host SALES, so each of the
  // two calls finds one record to correct.
  const std::string old = Local() + described + BuildGatewayRecord("LIBRARY", "Orvikon", "SALES");
  // Kept under its own spelling: no second table appears beside it.
  ASSERT_EQ(unlink(Public("NETDIR.TAB").c_str()), 0);
  WriteHostFile(Public("netdir.tab"), old);
  HostRegistration host;
  GatewayRegistration gateway;
  ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway));
  EXPECT_EQ(host.placement, TablePlacement::kRewritten);
  EXPECT_FALSE(host.queueRecordAdded);
  EXPECT_EQ(gateway.placement, TablePlacement::kRewritten);
  // The description begins at byte 12 of the record. "Old text" has eight letters, and "Orvikon"
  // with its closing zero takes the same eight bytes, so the rest of the record must stay as it
  // was.
  described.replace(12, 8, std::string("Orvikon\0", 8));
  EXPECT_EQ(Read("netdir.tab"),
            Local() + described + BuildGatewayRecord("LIBRARY", "Orvikon", "LIBRARY"));
  EXPECT_FALSE(testing::HostFileExists(Public("NETDIR.TAB")));
  // The queue record belongs to a new host only. LIBRARY was in the table already, so the queue is
  // not touched and gets no backup.
  EXPECT_EQ(Read("NETMGR.QUE"), kOldQueue);
  EXPECT_FALSE(testing::HostFileExists(Public("NETMGR.BAK")));
}

// A queue that cannot be used does not stop the registration. The host and gateway still go into
// the table, and queueNote tells which host has no queue record and why.
TEST_F(RegistrationTest, MissingOrShortQueueIsNotedAndSkipped) {
  struct Case {
    const char* name;
    bool present;
    std::string queue;
    const char* said;
  } cases[] = {
      {"missing", false, "", "NETMGR.QUE: file not found"},
      {"shorter than its header", true, QueueHeader('F', 1, 3).substr(0, 50),
       "NETMGR.QUE: shorter than its 128-byte header (50 bytes)"},
  };
  for (const Case& c : cases) {
    // Puts back the table without LIBRARY, or the second case would find the host known and never
    // look at the queue.
    WriteHostFile(Public("NETDIR.TAB"), kOldTable);
    unlink(Public("NETMGR.QUE").c_str());
    if (c.present) WriteHostFile(Public("NETMGR.QUE"), c.queue);
    HostRegistration host;
    GatewayRegistration gateway;
    ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway)) << c.name;
    EXPECT_EQ(host.placement, TablePlacement::kInserted) << c.name;
    EXPECT_FALSE(host.queueRecordAdded) << c.name;
    EXPECT_NE(host.queueNote.find("the new host LIBRARY"), std::string::npos) << host.queueNote;
    EXPECT_NE(host.queueNote.find(c.said), std::string::npos) << host.queueNote;
    EXPECT_EQ(Read("NETDIR.TAB"), kNewTable) << c.name;
    EXPECT_EQ(testing::HostFileExists(Public("NETMGR.QUE")), c.present) << c.name;
    // A missing file reads as an empty string, so this one comparison serves both cases: no queue
    // is created, and the 50 bytes are neither filled up nor cut.
    EXPECT_EQ(Read("NETMGR.QUE"), c.queue) << c.name;
  }
}

TEST_F(RegistrationTest, TableThatCannotBeOpened) {
  // MHS holding the table for writing: the host is left alone, silently for
  // the installer, while the gateway record (deny-none) still gets in.
  int fd = open(Public("NETDIR.TAB").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // Without LOCK_NB a lock that cannot be had would make the test hang; with it the test fails at
  // once.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  HostRegistration host;
  std::string name = "LIBRARY";
  EXPECT_FALSE(AddDirectoryHost(dos_, tree_.MailDirDos(), &name, "Orvikon", &host).ok());
  EXPECT_FALSE(host.tableOpened);
  // The queue is written only after the table, so a table that cannot be opened leaves both files
  // as they were.
  EXPECT_EQ(Read("NETDIR.TAB"), kOldTable);
  EXPECT_EQ(Read("NETMGR.QUE"), kOldQueue);
  GatewayRegistration gateway;
  EXPECT_TRUE(
      RegisterGatewayRecord(dos_, tree_.MailDirDos(), name, "Orvikon", name, &gateway).ok());
  EXPECT_TRUE(gateway.tableOpened);
  close(fd);

  // A missing or read-only table: the installer cannot register the gateway.
  for (bool readOnly : {false, true}) {
    unlink(Public("NETDIR.TAB").c_str());
    if (readOnly) {
      WriteHostFile(Public("NETDIR.TAB"), kOldTable);
      ASSERT_EQ(chmod(Public("NETDIR.TAB").c_str(), 0444), 0);
    }
    Status status =
        RegisterGatewayRecord(dos_, tree_.MailDirDos(), name, "Orvikon", name, &gateway);
    // tableOpened was true after the call above, so finding it false here also shows that a
    // failing call resets it.
    EXPECT_FALSE(status.ok()) << readOnly;
    EXPECT_FALSE(gateway.tableOpened) << readOnly;
    // The message is meant for a DOS user and must not show where the mail tree lies on the host.
    EXPECT_EQ(status.message().find(tree_.root()), std::string::npos) << status.message();
    EXPECT_EQ(Read("NETDIR.TAB"), readOnly ? kOldTable : "");
  }
}

// A registration in a child process whose file system is wrapped with the
// fault `spec` (as ORVIK_FAULT spells it); its exit status, 99 when the
// fault killed it.
int RegisterInChild(const MailTree& tree, const std::string& spec) {
  // The fault ends the process it strikes in, so the registration runs in a child and the parent
  // looks at the files left behind.
  pid_t pid = fork();
  if (pid == 0) {
    std::unique_ptr<FileSystem> real = NewRealFileSystem();
    std::unique_ptr<FileSystem> faulty;
    // A spec that is not accepted exits with 3, which the caller can confuse neither with a
    // finished run, 0, nor with a kill, 99.
    if (!NewFaultFileSystem(real.get(), spec, &faulty).ok()) _exit(3);
    DriveMap drives;
    drives.Set(tree.options().drive, tree.root());
    Dos dos(*faulty, drives);
    HostRegistration host;
    GatewayRegistration gateway;
    // _exit skips the exit handlers and does not flush the output buffers copied by the fork,
    // which would otherwise be printed twice.
    _exit(Register(dos, tree.MailDirDos(), &host, &gateway) ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal gives 128 plus its number, so signal 9 gives 137, and a failed fork
  // or wait gives -1. Neither is taken for a planned kill.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One kind of fault: the call to strike at and what happens there. With a count between them they
// make the spec, so "rename:2:crash" strikes at the second rename.
struct KillCase {
  const char* op;
  const char* what;
};

// GoogleTest finds this function by its name and uses it to print the parameter; N stands for the
// count, which the test itself runs through.
void PrintTo(const KillCase& c, std::ostream* os) { *os << c.op << ":N:" << c.what; }

class KilledRegistrationTest : public RegistrationTest,
                               public ::testing::WithParamInterface<KillCase> {};

// Strikes at the first call of the kind, then at the second, and so on, until a run has too few
// such calls to be struck. The tables are checked after each run.
TEST_P(KilledRegistrationTest, EveryTableIsOldOrNewAndWhole) {
  const KillCase& kill = GetParam();
  bool ranThrough = false;
  int kills = 0;
  // The limit of 100 only keeps a registration that never finishes from looping forever;
  // ranThrough ends the loop in the normal case.
  for (int n = 1; n <= 100 && !ranThrough; ++n) {
    const std::string spec = std::string(kill.op) + ":" + std::to_string(n) + ":" + kill.what;
    // Only the tables are put back. Backups and leftovers of the previous kill stay, so each later
    // round also shows that they do not disturb a registration.
    WriteHostFile(Public("NETDIR.TAB"), kOldTable);
    WriteHostFile(Public("NETMGR.QUE"), kOldQueue);
    const int exitStatus = RegisterInChild(tree_, spec);
    if (exitStatus == 0) {
      ranThrough = true;  // the registration has fewer such calls than n
    } else {
      // Any other status means that the registration failed by itself or the child broke down, and
      // the checks below would then say nothing about the kill.
      ASSERT_EQ(exitStatus, 99) << spec;
      ++kills;
    }
    const std::string table = Read("NETDIR.TAB");
    // A kill between the two calls leaves the host without its gateway, so the table in the middle
    // is allowed as well.
    EXPECT_TRUE(table == kOldTable || table == kHostTable || table == kNewTable)
        << "killed at " << spec << ": a table of " << table.size() << " bytes";
    const std::string queue = Read("NETMGR.QUE");
    EXPECT_TRUE(queue == kOldQueue || queue == NewQueue()) << "killed at " << spec;
    // The queue record comes only with its host.
    if (queue != kOldQueue) {
      EXPECT_NE(table, kOldTable) << spec;
    }

    // Run again, the installation is complete.
    HostRegistration host;
    GatewayRegistration gateway;
    // This runs in the parent on the plain file system, over whatever the killed child left, and
    // must end with the same table as an undisturbed run.
    ASSERT_TRUE(Register(dos_, tree_.MailDirDos(), &host, &gateway)) << spec;
    EXPECT_EQ(Read("NETDIR.TAB"), kNewTable) << spec;
  }
  // Shows that the loop passed the last call of this kind, so that no place to strike was left
  // out.
  EXPECT_TRUE(ranThrough);
  // Guards against a fault that never strikes: the first run would then go through, and the test
  // would pass without a single kill.
  EXPECT_GE(kills, 2);
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledRegistrationTest,
                         ::testing::Values(KillCase{"write", "exit"}, KillCase{"write", "crash"},
                                           KillCase{"rename", "exit"}, KillCase{"rename", "crash"},
                                           KillCase{"sync", "exit"}, KillCase{"sync", "crash"}),
                         [](const auto& info) {
                           // The parts are joined with an underscore because the names of
                           // parameterized tests may hold only letters, digits and underscores,
                           // not the colon of the spec.
                           return std::string(info.param.op) + "_" + info.param.what;
                         });

}  // namespace
}  // namespace orvik
