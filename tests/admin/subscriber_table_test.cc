// The subscriber table: the canonical form of an address, the order, and
// loads and saves through the list files, including a save while the
// gateway adds subscribers to the same file.
#include "admin/subscriber_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mail/list_files.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using ::orvik::testing::CrLfLines;
using ::orvik::testing::MailTree;

// The cases fix the canonical form "user @ host rest". Blanks around the dot and the "@" go, what
// follows the host is kept word for word after one blank, and the case of letters stays as typed.
// A missing host is filled in before the rest, so "CLERK <x>" becomes "CLERK @ HQ <x>". Text with
// no user, such as "@BRANCH" or a lone comment, gives an empty string, which is how a caller
// recognises a line without an address.
TEST(NormalizeAddress, GivesUserApplicationHostAndRest) {
  struct Case {
    const char* text;
    const char* defaultHost;
    const char* entry;
  } cases[] = {
      {"clerk", "HQ", "clerk @ HQ"},
      {"CLERK.MAIL@BRANCH", "HQ", "CLERK.MAIL @ BRANCH"},
      {"CLERK @ HQ (night shift)", "HQ", "CLERK @ HQ (night shift)"},
      {"CLERK <x>", "HQ", "CLERK @ HQ <x>"},
      {"  clerk  .  mail  @  branch  ", "HQ", "clerk.mail @ branch"},
      {"JOE @ SMTP {joe@example.com}", "HQ", "JOE @ SMTP {joe@example.com}"},
      {"JOE@SMTP{joe@example.com}", "HQ", "JOE @ SMTP {joe@example.com}"},
      {"CLERK", "", "CLERK @ "},
      {"(night shift)", "HQ", ""},
      {"@BRANCH", "HQ", ""},
      {"   ", "HQ", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeAddress(c.text, c.defaultHost), c.entry) << c.text;
  }
}

// In the first list host Y comes before host Z, although "a @ Z" would lead if the whole text were
// compared.
TEST(SortSubscribers, OrdersByHostThenByTextWithLettersFolded) {
  std::vector<std::string> entries = {"B @ Y", "a @ Z", "A @ Y"};
  SortSubscribers(&entries);
  EXPECT_EQ(entries, (std::vector<std::string>{"A @ Y", "B @ Y", "a @ Z"}));
  // "_" lies between "Z" and "a": it sorts before every folded letter.
  entries = {"AB @ HQ", "A_B @ HQ", "x @ A_B", "x @ AB"};
  // Folding has to go to lower case for this order: "_" is 0x5F and "b" is 0x62, so A_B comes
  // before AB. Folded to upper case, "B" is 0x42 and both pairs would change places.
  SortSubscribers(&entries);
  EXPECT_EQ(entries, (std::vector<std::string>{"x @ A_B", "x @ AB", "A_B @ HQ", "AB @ HQ"}));
  EXPECT_TRUE(SameEntry("clerk @ hq", "CLERK @ HQ"));
  EXPECT_FALSE(SameEntry("clerk @ hq", "clerk @ hq2"));
}

class SubscriberFiles : public ::testing::Test {
 protected:
  // Every access goes through the drive mapping of this test's own tree, so the DOS paths used
  // below resolve inside it.
  SubscriberFiles() : fs_(NewRealFileSystem()) {
    DriveMap drives;
    EXPECT_TRUE(DriveMap::Parse(tree_.DriveMapping(), &drives).ok());
    dos_ = std::make_unique<Dos>(*fs_, drives);
  }
  void WriteSubscribers(const std::string& bytes) {
    tree_.WriteGatewayFile("PUBLIC/SALES.SUB", bytes);
  }
  std::string Subscribers() const { return tree_.ReadGatewayFile("PUBLIC/SALES.SUB"); }
  // The default host is HQ, so a bare "clerk" in the file loads as "clerk @ HQ".
  Status Load(SubscriberTable* table) {
    return LoadSubscribers(*dos_, tree_.GatewayDirDos(), "SALES", "HQ", table);
  }
  // Takes the same list name and default host as Load; a table must be saved with what it was
  // loaded with.
  Status Save(SubscriberTable* table) {
    return SaveSubscribers(*dos_, tree_.GatewayDirDos(), "SALES", "HQ", table);
  }

  // Declaration order matters: dos_ is built on *fs_, and members are destroyed in reverse, so
  // dos_ goes before the file system it uses.
  MailTree tree_;
  std::unique_ptr<FileSystem> fs_;
  std::unique_ptr<Dos> dos_;
};

// "clerk" and "CLERK @ HQ" normalise to the same entry apart from case, and the one met first is
// kept. The blank line and "(nobody)" normalise to nothing and are dropped. The line ending in a
// bare LF is still a line of its own. The result is ordered by host: branch, HQ, SMTP.
TEST_F(SubscriberFiles, LoadsNormalisedSortedAndWithoutEmptyOrTwiceHeldEntries) {
  WriteSubscribers(
      "zed@branch\r\n\r\n(nobody)\r\nJOE @ SMTP {joe@example.com}\r\nclerk\nCLERK @ HQ\r\n");
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  EXPECT_EQ(table.entries, (std::vector<std::string>{"zed @ branch", "clerk @ HQ",
                                                     "JOE @ SMTP {joe@example.com}"}));
  EXPECT_TRUE(table.loadFailed.empty());
}

// A list without a file is an empty list, not an error, so loadFailed does not stand in the way of
// the save that creates it.
TEST_F(SubscriberFiles, MissingFileLoadsEmptyAndSavingCreatesIt) {
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  EXPECT_TRUE(table.entries.empty());
  table.entries.push_back("CLERK @ HQ");
  ASSERT_TRUE(Save(&table).ok());
  EXPECT_EQ(Subscribers(), "CLERK @ HQ\r\n");
}

TEST_F(SubscriberFiles, LoadStopsAtFiveThousandEntries) {
  std::vector<std::string> lines;
  // Numbers from 10000 to 15000 all have five digits and differ, so no entry is lost as a
  // duplicate and only the limit can shorten the table. Reaching it is not reported as an error.
  for (int i = 0; i < 5001; ++i) lines.push_back("U" + std::to_string(10000 + i) + " @ HQ");
  WriteSubscribers(CrLfLines(lines));
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  EXPECT_EQ(table.entries.size(), kMaxSubscribers);
}

// The save has to work from differences. NEW is in the file but not in the table, and only the
// knowledge of what was loaded tells "added by another program" from "deleted here". Taking OLD
// away and adding "a @ Z" to the current file leaves NEW, JOE, B and a, in the order BRANCH, SMTP,
// Y, Z.
TEST_F(SubscriberFiles, SaveAppliesTheChangesToTheFileAsItIsAtSaveTime) {
  WriteSubscribers("B @ Y\r\nOLD @ HQ\r\nJOE @ SMTP {joe@example.com}\r\n");
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  // Meanwhile the gateway answers a SUBSCRIBE.
  ASSERT_TRUE(AppendSubscriber(*dos_, tree_.GatewayDirDos(), "SALES", "NEW @ BRANCH", 1000).ok());
  table.entries.erase(table.entries.begin());  // OLD @ HQ, first by host
  ASSERT_EQ(table.entries.size(), 2u);
  table.entries.push_back("a @ Z");
  ASSERT_TRUE(Save(&table).ok());
  EXPECT_EQ(Subscribers(), "NEW @ BRANCH\r\nJOE @ SMTP {joe@example.com}\r\nB @ Y\r\na @ Z\r\n");
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/SALES.OSB"));
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/SALES.$SU"));
}

TEST_F(SubscriberFiles, SaveWhileTheGatewayAppendsKeepsEveryAddress) {
  WriteSubscribers("");
  constexpr int kAppends = 40;
  // Set in the gateway thread and read here after the join. An ASSERT in the lambda would leave
  // only the lambda, so failures are carried out through this flag.
  std::atomic<bool> failed = false;
  std::thread gateway([&] {
    // The gateway's own Dos, as another program has its own.
    DriveMap drives;
    (void)DriveMap::Parse(tree_.DriveMapping(), &drives);
    Dos dos(*fs_, drives);
    for (int i = 0; i < kAppends; ++i) {
      if (!AppendSubscriber(dos, tree_.GatewayDirDos(), "SALES",
                            "GW" + std::to_string(i) + " @ BRANCH", 10000)
               .ok()) {
        failed = true;
      }
    }
  });
  // Each round loads afresh and adds one entry, so loads and saves keep falling between the other
  // thread's appends.
  for (int i = 0; i < kAppends; ++i) {
    SubscriberTable table;
    ASSERT_TRUE(Load(&table).ok());
    table.entries.push_back("ED" + std::to_string(i) + " @ HQ");
    ASSERT_TRUE(Save(&table).ok());
  }
  gateway.join();
  EXPECT_FALSE(failed);
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  // The count, 2 * 40 = 80, catches entries written twice; the loop below catches lost ones and
  // names them.
  EXPECT_EQ(table.entries.size(), 2u * kAppends);
  for (int i = 0; i < kAppends; ++i) {
    EXPECT_TRUE(HoldsEntry(table, "GW" + std::to_string(i) + " @ BRANCH")) << i;
    EXPECT_TRUE(HoldsEntry(table, "ED" + std::to_string(i) + " @ HQ")) << i;
  }
}

// The real gateway answers a SUBSCRIBE between the editor's load and its
// save: both the new subscriber and the editor's addition are in the file.
TEST_F(SubscriberFiles, SaveKeepsWhomTheGatewaySubscribedMeanwhile) {
  tree_.InstallKitFiles();
  tree_.WriteGatewayFile("PUBLIC/SALES.CFG",
                         "Sales people\r\nadmin @ HQ\r\nN\r\n50\r\nY\r\nY\r\nY\r\n");
  WriteSubscribers("admin @ HQ\r\n");
  SubscriberTable table;
  ASSERT_TRUE(Load(&table).ok());
  tree_.QueueMessage("MSG1", {"From: pat @ sales", "To: LIBRARY @ HQ", "Subject: SUBSCRIBE:SALES"},
                     "");
  const testing::ProgramResult run = tree_.RunGateway();
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // Makes sure the gateway did change the file after the load. Without that, the final check would
  // say nothing about merging.
  ASSERT_NE(Subscribers().find("pat @ sales"), std::string::npos) << Subscribers();
  table.entries.push_back("a @ Z");
  ASSERT_TRUE(Save(&table).ok());
  SubscriberTable after;
  ASSERT_TRUE(Load(&after).ok());
  // One entry was there at the start, one came from the gateway and one from the table.
  EXPECT_EQ(after.entries.size(), 3u);
  for (const char* entry : {"admin @ HQ", "pat @ sales", "a @ Z"}) {
    EXPECT_TRUE(HoldsEntry(after, entry)) << entry << "\n" << Subscribers();
  }
}

// The failure is remembered in the table itself, so a caller that ignores the status of the load
// still cannot save. Its entries say nothing about what the file holds, and writing them could
// discard a list that was never read.
TEST_F(SubscriberFiles, AfterAFailedLoadTheTableIsNotSaved) {
  // A directory where the subscribers file should be cannot be read.
  tree_.WriteGatewayFile("PUBLIC/SALES.SUB/X", "");
  SubscriberTable table;
  EXPECT_FALSE(Load(&table).ok());
  EXPECT_FALSE(table.loadFailed.empty());
  table.entries.push_back("CLERK @ HQ");
  EXPECT_FALSE(Save(&table).ok());
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/SALES.SUB/X"), "");
}

}  // namespace
}  // namespace orvik
