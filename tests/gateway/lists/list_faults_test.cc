// End to end: the real orvikgw killed at every write, sync and rename of a
// removal from a list and of a distribution to 130 subscribers, keeping its
// writes ("exit") or forgetting what a power cut would ("crash"), then run
// again. At every moment the subscribers file is the old list or the new
// one, whole; MHS never finds a partial message in IN; after the next run
// the list is as the request leaves it and no subscriber has a batch twice.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "tests/gateway/lists/list_tree.h"

namespace orvik::testing {
namespace {

std::vector<std::string> VisibleAnswers(const ListTree& tree) {
  std::vector<std::string> texts;
  for (const std::string& name : VisibleDosNames(tree.ListGatewayDirectory("IN"))) {
    texts.push_back(tree.ReadGatewayFile("IN/" + name));
  }
  return texts;
}

// The addresses of a distributed message's Send-To field.
std::vector<std::string> Recipients(const std::string& message) {
  std::vector<std::string> recipients;
  const std::string key = "\r\nSend-To: ";
  size_t at = message.find(key);
  if (at == std::string::npos) return recipients;
  at += key.size();
  for (;;) {
    const size_t end = message.find('\n', at);
    std::string address = message.substr(at, end - at);
    const bool last = address.empty() || address.back() != ',';
    if (!last) address.pop_back();
    recipients.push_back(address);
    if (last) return recipients;
    at = end + 2;  // past the LF and the blank
  }
}

struct KillCase {
  const char* op;
  const char* what;
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.op << ":N:" << c.what; }

const KillCase kKillCases[] = {{"write", "exit"}, {"write", "crash"}, {"sync", "exit"},
                               {"sync", "crash"}, {"rename", "exit"}, {"rename", "crash"}};

std::string CaseName(const ::testing::TestParamInfo<KillCase>& info) {
  return std::string(info.param.op) + "_" + info.param.what;
}

// --- removal ---

const std::vector<std::string> kListBefore = {"ann @ east", "pat @ sales", "bob @ west",
                                              "Pat.X @ Sales", "carl @ south"};
const std::string kListAfter = "ann @ east\r\nbob @ west\r\ncarl @ south\r\n";

void PrepareRemoval(const ListTree& tree) {
  tree.List("SALES", ListSpec(), kListBefore);
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "DESUBSCRIBE:SALES");
}

class KilledRemovalTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRemovalTest, TheListIsNeverLost) {
  const KillCase& kill = GetParam();
  // The two notices a run can give: removed, or (when an earlier run had
  // removed the lines) not found.
  std::set<std::string> notices;
  {
    ListTree clean;
    PrepareRemoval(clean);
    clean.RunOnce();
    ASSERT_EQ(clean.Subscribers("SALES"), kListAfter);
    for (const std::string& text : VisibleAnswers(clean)) notices.insert(text);
    clean.ClearAnswers();
    clean.Send("MSG2", "pat @ sales", "LIBRARY @ HQ", "DESUBSCRIBE:SALES");
    clean.RunOnce();
    for (const std::string& text : VisibleAnswers(clean)) notices.insert(text);
    ASSERT_EQ(notices.size(), 2u);
  }
  const std::string before = CrLfLines(kListBefore);
  bool ranThrough = false;
  for (int n = 1; n <= 300 && !ranThrough; ++n) {
    const std::string spec = std::string(kill.op) + ":" + std::to_string(n) + ":" + kill.what;
    ListTree tree;
    PrepareRemoval(tree);
    const ProgramResult killed = tree.RunGateway({"ORVIK_FAULT=" + spec});
    if (killed.exitStatus == 0) {
      ranThrough = true;
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << spec << killed.err;
    const std::string list = tree.Subscribers("SALES");
    EXPECT_TRUE(list == before || list == kListAfter) << spec << ": the list is\n" << list;
    for (const std::string& text : VisibleAnswers(tree)) {
      EXPECT_EQ(notices.count(text), 1u) << spec << ": partial message\n" << text;
    }

    const ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << spec << next.err;
    EXPECT_EQ(tree.Subscribers("SALES"), kListAfter) << spec;
    EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << spec;
    EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/SALES.OSB")) << spec;
    const std::vector<std::string> answers = VisibleAnswers(tree);
    EXPECT_FALSE(answers.empty()) << spec;
    for (const std::string& text : answers) EXPECT_EQ(notices.count(text), 1u) << spec;
    for (const char* dir : {"IN", "IPARCEL", "PUBLIC"}) {
      const std::vector<std::string> all = tree.ListGatewayDirectory(dir);
      EXPECT_EQ(VisibleDosNames(all), all) << spec << ": temporary files left in " << dir;
    }
  }
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledRemovalTest, ::testing::ValuesIn(kKillCases), CaseName);

// --- distribution ---

std::vector<std::string> Subscribers130() {
  std::vector<std::string> list;
  for (int i = 1; i <= 130; ++i) {
    list.push_back("user" + std::to_string(i) + " @ east");
    if (i == 70) list.push_back("pat @ sales");
  }
  return list;
}

void PrepareDistribution(const ListTree& tree) {
  tree.List("SALES", ListSpec(), Subscribers130());
  tree.Send("MSG1", "pat @ sales", "LIBRARY.SALES @ HQ", "Prices", "Hello all\r\n");
}

class KilledDistributionTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledDistributionTest, NoBatchTwiceNoPartialMessage) {
  const KillCase& kill = GetParam();
  std::set<std::string> messages;
  std::string entry;  // one history entry
  {
    ListTree clean;
    PrepareDistribution(clean);
    clean.RunOnce();
    for (const std::string& text : VisibleAnswers(clean)) messages.insert(text);
    ASSERT_EQ(messages.size(), 3u);
    entry = clean.ReadGatewayFile("SALES/12-1994.MSG");
    ASSERT_FALSE(entry.empty());
  }
  const std::string list = CrLfLines(Subscribers130());
  bool ranThrough = false;
  for (int n = 1; n <= 400 && !ranThrough; ++n) {
    const std::string spec = std::string(kill.op) + ":" + std::to_string(n) + ":" + kill.what;
    ListTree tree;
    PrepareDistribution(tree);
    const ProgramResult killed = tree.RunGateway({"ORVIK_FAULT=" + spec});
    if (killed.exitStatus == 0) {
      ranThrough = true;
      continue;
    }
    ASSERT_EQ(killed.exitStatus, 99) << spec << killed.err;
    EXPECT_EQ(tree.Subscribers("SALES"), list) << spec;
    for (const std::string& text : VisibleAnswers(tree)) {
      EXPECT_EQ(messages.count(text), 1u) << spec << ": partial message\n" << text;
    }
    const std::string historyBefore = tree.ReadGatewayFile("SALES/12-1994.MSG");
    EXPECT_TRUE(historyBefore.empty() || historyBefore == entry) << spec << ": partial entry";

    const ProgramResult next = tree.RunGateway();
    EXPECT_EQ(next.exitStatus, 0) << spec << next.err;
    EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << spec;
    EXPECT_EQ(tree.Subscribers("SALES"), list) << spec;
    std::map<std::string, int> received;
    for (const std::string& text : VisibleAnswers(tree)) {
      EXPECT_EQ(messages.count(text), 1u) << spec << ": partial message\n" << text;
      for (const std::string& address : Recipients(text)) ++received[address];
    }
    EXPECT_EQ(received.size(), 130u) << spec << ": every subscriber but the sender";
    std::set<std::string> twice;
    for (const auto& [address, count] : received) {
      if (count > 1) twice.insert(address);
    }
    EXPECT_TRUE(twice.empty()) << spec << ": " << twice.size() << " subscribers got it twice";
    // The history entry is appended at the commit that sends the batches:
    // once, whatever the run was killed at.
    const std::string history = tree.ReadGatewayFile("SALES/12-1994.MSG");
    EXPECT_EQ(history, entry) << spec;
  }
  EXPECT_TRUE(ranThrough);
}

INSTANTIATE_TEST_SUITE_P(Operations, KilledDistributionTest, ::testing::ValuesIn(kKillCases),
                         CaseName);

}  // namespace
}  // namespace orvik::testing
