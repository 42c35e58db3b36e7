// End to end: the LISTS request answered by the real orvikgw, the catalogue
// of the lists everybody may join imported into the answer in each of its
// shapes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/gateway/lists/list_tree.h"

namespace orvik::testing {
namespace {

std::string Row(const std::string& name, const std::string& description,
                const std::string& administrator) {
  auto pad = [](std::string text, size_t width) {
    text.resize(width, ' ');
    return text;
  };
  return pad(name, 10) + pad(description, 40) + pad(administrator, 20);
}

const std::string kHeading = Row("Listname", "Description", "Administrator");
const std::string kRule = Row(std::string(8, '-'), std::string(38, '-'), std::string(20, '-'));

// The LISTS answer's text below its SHOWLIST.MSG lines.
std::string CatalogueIn(const ListTree& tree) {
  tree.Send("MSG1", "pat @ sales", "LIBRARY @ HQ", "LISTS");
  tree.RunOnce();
  const std::string answer = tree.AnswerWithSubject("LISTS: List of Discussion Lists");
  const std::string start = "\r\n-- lists --\r\n\r\n";
  const size_t at = answer.find(start);
  EXPECT_NE(at, std::string::npos) << answer;
  EXPECT_TRUE(tree.ListGatewayDirectory("IPARCEL").empty()) << "the catalogue file is gone";
  return at == std::string::npos ? std::string() : answer.substr(at + start.size());
}

TEST(ListCatalogueTest, NoListOnThisHost) {
  ListTree tree;
  EXPECT_EQ(CatalogueIn(tree),
            CrLfLines({"Sorry, but we have no discussion lists on this host.", ""}));
}

TEST(ListCatalogueTest, ListsThatNeedNoApproval) {
  ListTree tree;
  ListSpec open;
  open.description = "Sales people of every office, worldwide and more";
  open.administrator = "a.very.long.administrator @ somewhere";
  tree.List("SALES", open);
  ListSpec lowerN;
  lowerN.description = "News";
  lowerN.approval = " n ";
  tree.List("NEWS", lowerN);
  ListSpec approval;
  approval.approval = "Y";
  tree.List("CLOSED", approval);
  ListSpec empty;
  empty.approval = "";
  tree.List("EMPTY", empty);
  // A lower-case name on disk; its subscribers file is missing.
  tree.WriteGatewayFile("PUBLIC/misc.cfg", CrLfLines({"Miscellany", "bob @ west", "N"}));
  // Fewer than three lines: no approval flag, not shown.
  tree.WriteGatewayFile("PUBLIC/SHORT.CFG", CrLfLines({"Short"}));
  // The name of a gateway directory names no list.
  tree.List("OUT");
  EXPECT_EQ(
      CatalogueIn(tree),
      CrLfLines({kHeading, kRule, Row("MISC", "Miscellany", "bob @ west"),
                 Row("NEWS", "News", "ann @ east"),
                 // Cut to the columns' widths.
                 "SALES     Sales people of every office, worldwide a.very.long.administ", ""}));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/MISC.SUB"));
  EXPECT_FALSE(tree.GatewayFileExists("PUBLIC/misc.sub"));
}

TEST(ListCatalogueTest, EveryListNeedsApproval) {
  ListTree tree;
  ListSpec approval;
  approval.approval = "Y";
  tree.List("CLOSED", approval);
  EXPECT_EQ(CatalogueIn(tree), CrLfLines({kHeading, kRule, ""}));
}

TEST(ListCatalogueTest, AtMost300SettingsFiles) {
  ListTree tree;
  std::vector<std::string> rows = {kHeading, kRule};
  for (int i = 1; i <= 301; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "L%03d", i);
    tree.Public(std::string(name) + ".CFG", {"List", "ann @ east", "N"});
    if (i <= 300) rows.push_back(Row(name, "List", "ann @ east"));
  }
  rows.push_back("");
  EXPECT_EQ(CatalogueIn(tree), CrLfLines(rows));
}

}  // namespace
}  // namespace orvik::testing
