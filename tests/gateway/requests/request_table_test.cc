/*
 * Checks how the words of a request become table entries, and how those that matched nothing are
 * taken out again and reported. SplitKeywordList fills a RequestTable with thirty entries at most;
 * later words go to overflow and, once that is full too, are merely counted. WeedRequestTable
 * works on the same table afterwards: an entry without a description counts as unmatched, leaves
 * the table and is named in the returned report, followed by the overflow, which is emptied.
 */
#include "gateway/requests/request_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

struct Split {
  std::string keyword;
  std::string category;
  bool importRequested;
};

std::vector<Split> SplitAll(const std::string& list) {
  RequestTable table;
  SplitKeywordList(list, &table);
  std::vector<Split> result;
  for (const RequestEntry& entry : table.entries) {
    result.push_back({entry.keyword, entry.category, entry.importRequested});
  }
  return result;
}

bool operator==(const Split& a, const Split& b) {
  return a.keyword == b.keyword && a.category == b.category &&
         a.importRequested == b.importRequested;
}

// The first equals sign parts the keyword from the category, so A==B gives A and =B. A switch is
// acted on in the keyword alone, where its text stays too.
TEST(SplitKeywordListTest, WordsBecomeKeywordsAndCategories) {
  struct Case {
    const char* list;
    std::vector<Split> expected;
  } cases[] = {
      {"INDEX HELP REPORT ", {{"INDEX", "", false}, {"HELP", "", false}, {"REPORT", "", false}}},
      {"   PRICES=SALES  ", {{"PRICES", "SALES", false}}},
      {"REPORT/IMPORT ", {{"REPORT/IMPORT", "", true}}},
      // A switch after the category belongs to the category.
      {"INDEX=SALES/IMPORT ", {{"INDEX", "SALES/IMPORT", false}}},
      {"A==B ", {{"A", "=B", false}}},
      {"=SALES ", {{"", "SALES", false}}},
      {" ", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAll(c.list), c.expected) << c.list;
}

TEST(SplitKeywordListTest, WordsAfterTheThirtiethOverflow) {
  std::string list;
  for (int i = 1; i <= 32; ++i) list += "W" + std::to_string(i) + " ";
  RequestTable table;
  SplitKeywordList(list, &table);
  ASSERT_EQ(table.entries.size(), 30u);
  EXPECT_EQ(table.entries.back().keyword, "W30");
  EXPECT_EQ(table.overflow, (std::vector<std::string>{"W31", "W32"}));
}

TEST(SplitKeywordListTest, OverflowBeyondWhatAReportNamesIsCounted) {
  std::string list;
  for (int i = 0; i < 100; ++i) list += "W" + std::to_string(i) + " ";
  RequestTable table;
  SplitKeywordList(list, &table);
  // Of the 100 words, W0 to W29 become entries, W30 to W59 fill the overflow, and the other 40 are
  // counted.
  ASSERT_EQ(table.overflow.size(), RequestTable::kMaxReportedOverflow);
  EXPECT_EQ(table.overflow.back(), "W59");
  EXPECT_EQ(table.overflowNotKept, 40u);
  const std::string report = WeedRequestTable(&table);
  EXPECT_TRUE(report.starts_with("W0 W1 ")) << report;
  EXPECT_TRUE(report.ends_with(" W59 and 40 more words ")) << report;
  EXPECT_EQ(table.overflowNotKept, 0u);
}

TEST(WeedRequestTableTest, UnmatchedLeaveInOrderAndAreReported) {
  RequestTable table;
  SplitKeywordList("A =X B C W31 ", &table);
  table.overflow.push_back("LATE");
  // A and C get descriptions and stay; =X, whose keyword is empty, is reported as it was typed.
  table.entries[0].description = "first";
  table.entries[3].description = "third";
  EXPECT_EQ(WeedRequestTable(&table), "=X B W31 LATE ");
  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.entries[0].keyword, "A");
  EXPECT_EQ(table.entries[1].keyword, "C");
  EXPECT_TRUE(table.overflow.empty());
}

}  // namespace
}  // namespace orvik
