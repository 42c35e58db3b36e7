// Where the dispatch sends a message for a discussion list: to a list's own
// address, through DIST: in braces, or with SUBSCRIBE / DESUBSCRIBE in its
// subject, against the messages that only look like one. The real gateway
// answers each message alone; the test reads which operation took it (the
// activity log's Option line), for which list, and where the answer went.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

struct DispatchCase {
  const char* name;
  std::string to;
  std::vector<std::string> moreHeaders;
  std::string subject;
  std::string option;  // the log's Option line; empty for none
  std::string sendTo;  // the log's Send To line
  std::string answerTo;
  std::string answerText;  // a line of the answer that shows what was asked
};

void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.name; }

class ListDispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(ListDispatchTest, SendsTheMessageWhereItBelongs) {
  const DispatchCase& c = GetParam();
  LibraryTree tree;
  WriteTestTemplates(tree);
  tree.Public("LIBRARY.HLP", {"How to ask for files"});
  for (const char* list : {"SALES", "LIBRARY"}) {
    tree.Public(std::string(list) + ".CFG", {"Sales", "ann @ east", "N", "50", "Y", "Y", "Y"});
  }
  tree.Public("SALES.SUB", {"pat @ sales", "bob @ west"});
  tree.Public("LIBRARY.SUB", {"bob @ west"});
  std::vector<std::string> headers = {"From: pat @ sales", "To: " + c.to, "Subject: " + c.subject};
  headers.insert(headers.end(), c.moreHeaders.begin(), c.moreHeaders.end());
  tree.QueueMessage("MSG1", headers, "A few words for the list\r\n");
  tree.RunOnce();

  EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << "the message is handled";
  const std::vector<AnswerFile> answers = tree.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].text.find("\r\nTo: " + c.answerTo + "\r\n"), std::string::npos)
      << answers[0].text;
  EXPECT_NE(answers[0].text.find(c.answerText + "\r\n"), std::string::npos) << answers[0].text;

  const std::string log = tree.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  EXPECT_NE(log.find("       Send To: " + c.sendTo + "\r\n"), std::string::npos) << log;
  if (c.option.empty()) {
    EXPECT_EQ(log.find("        Option: "), std::string::npos) << log;
  } else {
    EXPECT_NE(log.find("        Option: " + c.option + "\r\n"), std::string::npos) << log;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ListDispatchTest,
    ::testing::Values(DispatchCase{"PostToAListAddress",
                                   "LIBRARY.SALES @ HQ",
                                   {},
                                   "Price list",
                                   "DISTRIBUTE to SALES",
                                   "Sales (SALES)",
                                   "LIBRARY.SALES @ HQ (Sales)",
                                   "Subject: Price list"},
                      DispatchCase{"SubscribeToAListAddress",
                                   "LIBRARY.SALES @ HQ",
                                   {},
                                   "please subscribe me",
                                   "SUBSCRIBE to SALES",
                                   "Sales (SALES)",
                                   "pat @ sales",
                                   "You were already a subscriber to the SALES discussion list."},
                      // DESUBSCRIBE holds SUBSCRIBE: it is looked for first.
                      DispatchCase{"DesubscribeFromAListAddress",
                                   "library.sales @ hq",
                                   {},
                                   "Desubscribe",
                                   "DESUBSCRIBE from SALES",
                                   "Sales (SALES)",
                                   "pat @ sales",
                                   "Your name was removed from the SALES discussion list."},
                      DispatchCase{"PostThroughDist",
                                   "LIBRARY @ HQ {DIST: Sales }",
                                   {},
                                   "Price list",
                                   "DISTRIBUTE to SALES",
                                   "Sales (SALES)",
                                   "LIBRARY @ HQ{DIST: Sales} (Sales)",
                                   "Subject: Price list"},
                      // The application part names the mail program, not a list.
                      DispatchCase{"ApplicationNameOfTheAddress",
                                   "LIBRARY.SALES @ HQ",
                                   {"Application-Name: sales"},
                                   "HELP",
                                   "COPY",
                                   "pat @ sales",
                                   "pat @ sales",
                                   "Subject: HELP: Help for Orvikon"},
                      DispatchCase{"MailProgramApplication",
                                   "LIBRARY.BMAIL @ HQ",
                                   {},
                                   "HELP",
                                   "COPY",
                                   "pat @ sales",
                                   "pat @ sales",
                                   "Subject: HELP: Help for Orvikon"},
                      DispatchCase{"SubscribeKeyword",
                                   "LIBRARY @ HQ",
                                   {},
                                   "SUBSCRIBE:SALES",
                                   "SUBSCRIBE to SALES",
                                   "pat @ sales",
                                   "pat @ sales",
                                   "You were already a subscriber to the SALES discussion list."},
                      DispatchCase{"DesubscribeKeywordForTheDefaultList",
                                   "LIBRARY @ HQ",
                                   {},
                                   "DESUBSCRIBE",
                                   "DESUBSCRIBE from LIBRARY",
                                   "pat @ sales",
                                   "pat @ sales",
                                   "Your name was not found in the LIBRARY discussion list."},
                      // An address in braces takes every answer of the message.
                      DispatchCase{"AnswersToTheAddressInBraces",
                                   "LIBRARY @ HQ {ann @ east}",
                                   {},
                                   "HELP",
                                   "COPY",
                                   "ann @ east",
                                   "ann @ east",
                                   "Subject: HELP: Help for Orvikon"}),
    [](const ::testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvik::testing
