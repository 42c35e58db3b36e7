// ORVIK end to end, killed: the kit's ORVIK.EXE installing a gateway is
// ended at every write, rename and sync it makes, as a kill (writes kept) or
// a power cut (what was not durable lost) ends it. MHS reading NETDIR.TAB
// and NETMGR.QUE afterwards finds each whole: the table as it was, as the
// host registration leaves it, or as a clean install leaves it; the queue as
// it was or as a clean install leaves it. A clean run then finishes the
// installation with exactly the clean install's tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "mail/netdir_table.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

namespace fs = std::filesystem;

std::string KitFile(const std::string& name) { return std::string(ORVIK_KIT_DIR) + "/" + name; }

// Hosts ALPHA and OMEGA, the gateway X, and an empty queue.
const std::string kOldTable =
    NetdirRecord("HQ", "Head Office", "ADMIN") + BuildHostRecord("ALPHA", "Alpha office") +
    BuildHostRecord("OMEGA", "Omega office") + BuildGatewayRecord("X", "Fax gateway", "OMEGA");
// The table once the host is registered and before its gateway record is:
// the installer copies the gateway's files in between, and a run ended
// there leaves it (the next run adds the gateway record).
const std::string kHostTable =
    NetdirRecord("HQ", "Head Office", "ADMIN") + BuildHostRecord("ALPHA", "Alpha office") +
    BuildHostRecord("LIBRARY", "Orvikon") + BuildHostRecord("OMEGA", "Omega office") +
    BuildGatewayRecord("X", "Fax gateway", "OMEGA");

std::string OldQueue() {
  std::string header(kManagerQueueHeaderSize, '\0');
  header[0] = 'F';
  return header;
}

void Prepare(const MailTree& tree) {
  WriteHostFile(tree.MailPath("PUBLIC/NETDIR.TAB"), kOldTable);
  WriteHostFile(tree.MailPath("PUBLIC/NETMGR.QUE"), OldQueue());
}

// The gateway's programs as an earlier installation left them: the
// installer compares dates only, so stand-ins with the kit's dates are
// skipped. Without them the run makes a write for every 500 bytes of the
// programs it copies, far too many to end it at each.
void PlaceInstalledPrograms(const MailTree& tree) {
  const fs::path dir = tree.MailPath("GATES/LIBRARY/PUBLIC");
  fs::create_directories(dir);
  for (const auto& [kit, installed] :
       {std::pair{"ORVIK.EXE", "INPOST.EXE"}, std::pair{"ORVIK.OVR", "INPOST.OVR"}}) {
    WriteHostFile((dir / installed).string(), "#!/bin/sh\nexit 0\n");
    fs::last_write_time(dir / installed, fs::last_write_time(KitFile(kit)));
  }
}

struct Tables {
  std::string table;
  std::string queue;
};

Tables Read(const MailTree& tree) {
  return {ReadHostFile(tree.MailPath("PUBLIC/NETDIR.TAB")),
          ReadHostFile(tree.MailPath("PUBLIC/NETMGR.QUE"))};
}

// The keys: Enter takes the default host name and "n" declines the
// password program. A run that finds the gateway asks no host name, takes
// Enter as "no" and leaves the "n" unread.
ProgramResult Install(const MailTree& tree, const std::vector<std::string>& extraEnv = {}) {
  return RunProgramWithInput(KitFile("ORVIK.EXE"), {}, tree.Environment(extraEnv), "\rn");
}

const Tables& CleanInstall() {
  static const Tables clean = [] {
    MailTree tree;
    Prepare(tree);
    const ProgramResult installed = Install(tree);
    EXPECT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
    return Read(tree);
  }();
  return clean;
}

struct KillCase {
  const char* op;
  const char* what;
  bool programsInPlace;
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.op << ":N:" << c.what; }

class OrvikKilledTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(OrvikKilledTest, TablesAreOldOrNewAndAnotherRunFinishes) {
  const KillCase& c = GetParam();
  const Tables& clean = CleanInstall();
  ASSERT_NE(clean.table, kOldTable);
  ASSERT_NE(clean.table, kHostTable);
  ASSERT_NE(clean.queue, OldQueue());
  bool died = false;
  bool ranThrough = false;
  for (int n = 1; n <= 2000 && !ranThrough; ++n) {
    const std::string fault = std::string(c.op) + ":" + std::to_string(n) + ":" + c.what;
    MailTree tree;
    Prepare(tree);
    if (c.programsInPlace) PlaceInstalledPrograms(tree);
    const ProgramResult killed = Install(tree, {"ORVIK_FAULT=" + fault});
    if (killed.exitStatus == 0) {
      ranThrough = true;  // the run has fewer such calls than n
      EXPECT_EQ(Read(tree).table, clean.table) << fault;
      EXPECT_EQ(Read(tree).queue, clean.queue) << fault;
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << fault << killed.out << killed.err;
    died = true;
    const Tables left = Read(tree);
    EXPECT_TRUE(left.table == kOldTable || left.table == kHostTable || left.table == clean.table)
        << fault << ": NETDIR.TAB is " << left.table.size() << " bytes of neither";
    EXPECT_TRUE(left.queue == OldQueue() || left.queue == clean.queue)
        << fault << ": NETMGR.QUE is " << left.queue.size() << " bytes of neither";

    const ProgramResult next = Install(tree);
    EXPECT_EQ(next.exitStatus, 0) << fault << next.out << next.err;
    EXPECT_NE(next.out.find("\nOrvikon is installed.\n"), std::string::npos) << fault << next.out;
    EXPECT_EQ(Read(tree).table, clean.table) << fault;
    EXPECT_EQ(Read(tree).queue, clean.queue) << fault;
    EXPECT_TRUE(HostFileExists(tree.MailPath("GATES/LIBRARY/PUBLIC/LIBRARY.DAT"))) << fault;
    if (::testing::Test::HasFailure()) break;  // one failing call tells enough
  }
  EXPECT_TRUE(died);
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, OrvikKilledTest,
    ::testing::Values(KillCase{"write", "exit", true}, KillCase{"write", "crash", true},
                      KillCase{"rename", "exit", false}, KillCase{"rename", "crash", false},
                      KillCase{"sync", "exit", false}, KillCase{"sync", "crash", false}),
    [](const ::testing::TestParamInfo<KillCase>& info) {
      return std::string(info.param.op) + "_" + info.param.what;
    });

}  // namespace
}  // namespace orvik::testing
