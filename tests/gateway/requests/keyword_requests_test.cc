// End to end: keyword requests answered by the real gateway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"
#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

// Each test gets a fresh library tree with the templates, one report and the help file. A test
// adds its index as LIBRARY.DAT and its messages before RunOnce, then reads the answers. No
// CONFIG.LIB is written here, so the default names apply unless a test supplies one.
class KeywordRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTestTemplates(tree_);
    tree_.Public("REPORT.TXT", {"report line 1", "report line 2"});
    tree_.Public("LIBRARY.HLP", {"How to use the library."});
  }
  LibraryTree tree_;
};

TEST_F(KeywordRequestsTest, IndexHelpAndKeywordWithOneReportSentFirst) {
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
  // The words come in mixed case and still match; NOSUCH is the one without an index line, and it
  // causes the error report.
  tree_.Request("MSG1", "index Help report nosuch");
  const std::string printed = tree_.RunOnce();

  // The printed text shows the order of work: the report on unmatched words goes out before the
  // first request is answered.
  const size_t report = printed.find("  Sending Error Report to pat @ sales for the  list.");
  const size_t first = printed.find("Request 1 - INDEX: Library Files at Orvikon");
  const size_t second = printed.find("Request 2 - HELP: Help for Orvikon");
  const size_t third = printed.find("Request 3 - REPORT: Annual report");
  // Checked before the comparisons because npos is the largest size_t and would make them
  // meaningless.
  ASSERT_NE(report, std::string::npos) << printed;
  EXPECT_LT(report, first);
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  // One error report and one answer for each of the three words that were found.
  EXPECT_EQ(tree_.Answers().size(), 4u);

  // The report goes to the sender with a copy to the administrator. Each unmatched word is
  // followed by a blank, hence the one after NOSUCH.
  EXPECT_EQ(
      tree_.AnswerWithSubject("Orvikon Error Report"),
      CrLfLines({"SMF-70", "To: pat @ sales", "Copies-To: ADMIN @ HQ", "From: ADMIN @ HQ (Orvikon)",
                 "MCB-Options: NNNODDD", "Importance: Low", "Error-Report: 107",
                 "Subject: Orvikon Error Report", "", "Not Found: NOSUCH ", ""}));
  std::string attached;
  EXPECT_EQ(tree_.AnswerWithSubject("INDEX: Library Files at Orvikon", &attached),
            Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: LIBRARY.LST",
                                 "Subject: INDEX: Library Files at Orvikon", "",
                                 "attach=LIBRARY.LST status=LIBRARY.LST", ""}));
  // The catalogue stays in PUBLIC after the run, and the attachment must equal it byte for byte.
  EXPECT_EQ(attached, tree_.ReadGatewayFile("PUBLIC/LIBRARY.LST"));
  // The help file travels under the name LIBHELP.TXT, while the status part still names
  // LIBRARY.HLP.
  EXPECT_EQ(tree_.AnswerWithSubject("HELP: Help for Orvikon", &attached),
            Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: LIBHELP.TXT",
                                 "Subject: HELP: Help for Orvikon", "",
                                 "attach=LIBHELP.TXT status=LIBRARY.HLP", ""}));
  EXPECT_EQ(attached, CrLfLines({"How to use the library."}));
  EXPECT_EQ(tree_.AnswerWithSubject("REPORT: Annual report", &attached),
            Lines(AnswerHead(),
                  {"Attachment: *", "Attachment-Name: REPORT.TXT", "Subject: REPORT: Annual report",
                   "", "attach=REPORT.TXT status=REPORT.TXT", ""}));
  EXPECT_EQ(attached, CrLfLines({"report line 1", "report line 2"}));

  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());  // handled: deleted
  // Without CONFIG.LIB the defaults are used and written down.
  EXPECT_EQ(tree_.ReadGatewayFile("PUBLIC/CONFIG.LIB"),
            CrLfLines({"Orvikon", "Keyword", "Description"}));
}

TEST_F(KeywordRequestsTest, CatalogueLayoutCategoriesAndHiddenEntries) {
  // The three lines are the library's name, the keyword heading and the description heading; the
  // name also goes into the From line and the subjects.
  tree_.Public("CONFIG.LIB", {"Town Library", "Word", "What it is"});
  // The sizes sit around the rounding limits: 1536 bytes show as 2k, 512 as 1k and 100 as 0k,
  // while the empty file shows no size, just like a missing one.
  tree_.WriteGatewayFile("PUBLIC/A.TXT", std::string(1536, 'a'));
  tree_.WriteGatewayFile("PUBLIC/B.TXT", std::string(512, 'b'));
  tree_.WriteGatewayFile("PUBLIC/C.TXT", std::string(100, 'c'));
  tree_.WriteGatewayFile("PUBLIC/EMPTY.TXT", "");
  // These two are what "*.TXT" finds in DOCS: 1024 + 2048 = 3072 bytes, shown as 3k on the ALLDOCS
  // row.
  tree_.WriteGatewayFile("DOCS/S1.TXT", std::string(1024, 's'));
  tree_.WriteGatewayFile("DOCS/S2.TXT", std::string(2048, 's'));
  tree_.Public("LIBRARY.DAT", {"; the test library",
                               ": The test library",
                               "!",
                               "A|File A|A.TXT",
                               "B|File B|B.TXT /IMPORT",
                               "C|File C|C.TXT",
                               "EMPTY|An empty file|EMPTY.TXT",
                               "GONE|A missing file|GONE.TXT",
                               "^SECRET|Never listed|C.TXT",
                               "DEPTS|Catalogue of departments|INDEX=DEPARTMENTS",
                               "@F:\\MHS\\MAIL\\GATES\\LIBRARY\\DOCS",
                               "ALLDOCS|Every document|*.TXT",
                               "@",
                               "",
                               "=SALES",
                               ":Sales files",
                               "!",
                               "PRICES|Price list|A.TXT",
                               "=DEPARTMENTS",
                               "STAFF|Staff list|B.TXT",
                               "=ALL",
                               "COMMON|For everybody|C.TXT"});
  // PRICES is asked for twice on purpose: with its category it is found in section SALES, without
  // one it must be reported.
  tree_.Request("MSG1", "INDEX DEPTS SECRET PRICES=SALES PRICES");
  tree_.RunOnce();

  auto row = [](const std::string& key, const std::string& size, const std::string& text) {
    return PadRight(key, 10) + PadRight(size, 10) + PadRight(text, 55);
  };
  const std::string heading = row("Word", "    Size  ", "What it is");
  const std::string rule =
      "--------  --------  --------------------------------------------------------";
  const std::string blanks(17, ' ');
  std::string catalogue;
  EXPECT_EQ(tree_.AnswerWithSubject("INDEX: Library Files at Town Library", &catalogue),
            Lines(AnswerHead("LIBRARY @ HQ (Town Library)"),
                  {"Attachment: *", "Attachment-Name: LIBRARY.LST",
                   "Subject: INDEX: Library Files at Town Library", "",
                   "attach=LIBRARY.LST status=LIBRARY.LST", ""}));
  // The title is compared with a fixed date and time. SECRET, SALES and DEPARTMENTS lines are
  // absent. The first blank row comes from the empty index line; the last one has no line of its
  // own and closes the catalogue.
  EXPECT_EQ(catalogue,
            CrLfLines({"12-21-1994" + blanks + "     INDEX     " + blanks + "16:20:05",
                       " The test library", heading, rule, row("A", "      2k", "File A"),
                       row("B", "      1k", "File B"), row("C", "      0k", "File C"),
                       row("EMPTY", "", "An empty file"), row("GONE", "", "A missing file"),
                       row("DEPTS", "", "Catalogue of departments"),
                       row("ALLDOCS", "      3k", "Every document"), row("", "", ""),
                       row("COMMON", "      0k", "For everybody"), row("", "", "")}));

  // A category longer than eight characters names the attachment by its first eight.
  EXPECT_NE(tree_.AnswerWithSubject("DEPTS: Catalogue of departments", &catalogue)
                .find("Attachment-Name: DEPARTME.LST\r\n"),
            std::string::npos);
  // The welcome text and the "!" heading stand outside section DEPARTMENTS, so this catalogue goes
  // from its title straight to the entries. COMMON comes in from section ALL.
  EXPECT_EQ(catalogue, CrLfLines({"12-21-1994" + blanks + "INDEX=DEPARTMENTS" + blanks + "16:20:05",
                                  row("STAFF", "      1k", "Staff list"),
                                  row("COMMON", "      0k", "For everybody"), row("", "", "")}));
  // The caret keeps an entry out of the catalogue but not out of reach: whoever knows the word
  // gets the file.
  EXPECT_EQ(tree_.AnswerWithSubject("SECRET: Never listed"),
            Lines(AnswerHead("LIBRARY @ HQ (Town Library)"),
                  {"Attachment: *", "Attachment-Name: C.TXT", "Subject: SECRET: Never listed", "",
                   "attach=C.TXT status=C.TXT", ""}));
  EXPECT_NE(tree_.AnswerWithSubject("PRICES: Price list"), "");
  // The line end right after PRICES shows that it is the only word reported.
  EXPECT_NE(tree_.AnswerWithSubject("Town Library Error Report").find("Not Found: PRICES \r\n"),
            std::string::npos);
}

TEST_F(KeywordRequestsTest, SalesCatalogueShowsItsSectionAndSectionAll) {
  tree_.WriteGatewayFile("PUBLIC/A.TXT", std::string(1536, 'a'));
  // Both the plain part and SALES have a "!", and the catalogue must take its heading from the one
  // in SALES. The text line names its category itself; that part is removed, leaving "Sales only"
  // without a leading blank.
  tree_.Public("LIBRARY.DAT", {"!", "PLAIN|Plain|A.TXT", "", "=SALES", ": =SALES Sales only", "!",
                               "PRICES|Price list|A.TXT", "", "=ALL", "COMMON|All|A.TXT"});
  tree_.Request("MSG1", "INDEX=SALES");
  tree_.RunOnce();
  std::string catalogue;
  // The subject is the same as for the full index; the category shows in the attachment name and
  // in the title.
  EXPECT_NE(tree_.AnswerWithSubject("INDEX: Library Files at Orvikon", &catalogue)
                .find("Attachment-Name: SALES.LST\r\n"),
            std::string::npos);
  const std::string blanks(17, ' ');
  auto row = [](const std::string& key, const std::string& size, const std::string& text) {
    return PadRight(key, 10) + PadRight(size, 10) + PadRight(text, 55);
  };
  EXPECT_EQ(
      catalogue,
      CrLfLines({"12-21-1994" + blanks + "INDEX=SALES" + blanks + "16:20:05", "Sales only",
                 row("Keyword", "    Size  ", "Description"),
                 "--------  --------  --------------------------------------------------------",
                 row("PRICES", "      2k", "Price list"), row("COMMON", "      2k", "All"),
                 row("", "", "")}));
}

// The run reads the index at its first message and answers every later one
// from what it read: sections, categories and hidden entries alike.
TEST_F(KeywordRequestsTest, EveryMessageOfARunIsAnsweredFromTheIndex) {
  tree_.Public("LIBRARY.DAT", {"PLAIN|Plain|REPORT.TXT", "^SECRET|Hidden|REPORT.TXT", "=SALES",
                               "PRICES|Price list|REPORT.TXT", "=ALL", "COMMON|In all|REPORT.TXT"});
  // The three messages differ in what they need from the index: a plain entry, a section entry
  // with a hidden one, and an entry of ALL. PLAIN is asked for in two of them and must be answered
  // both times.
  tree_.Request("MSG1", "PLAIN");
  tree_.Request("MSG2", "PRICES=SALES SECRET");
  tree_.Request("MSG3", "COMMON PLAIN PRICES");
  tree_.RunOnce();
  std::vector<std::string> subjects;
  for (const AnswerFile& answer : tree_.Answers()) {
    // "\r\nSubject: " is 11 characters long, so the sum is where the subject's text starts.
    const size_t at = answer.text.find("\r\nSubject: ") + 11;
    subjects.push_back(answer.text.substr(at, answer.text.find("\r\n", at) - at));
  }
  // Sorted so that the check does not depend on the order in which the answers are listed.
  std::sort(subjects.begin(), subjects.end());
  // Six answers: one for MSG1, two for MSG2, and for MSG3 two plus the report on PRICES, which
  // lacks its category.
  EXPECT_EQ(subjects,
            (std::vector<std::string>{"COMMON: In all", "Orvikon Error Report", "PLAIN: Plain",
                                      "PLAIN: Plain", "PRICES: Price list", "SECRET: Hidden"}));
  EXPECT_NE(tree_.AnswerWithSubject("Orvikon Error Report").find("Not Found: PRICES \r\n"),
            std::string::npos);
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

TEST_F(KeywordRequestsTest, ImportSuffixPutsTheTextIntoTheAnswer) {
  tree_.Public("LIBRARY.DAT",
               {"REPORT|Annual report|REPORT.TXT", "TEXT|Report as text|REPORT.TXT /IMPORT"});
  // The switch comes from the sender for REPORT and INDEX, and from the index line for TEXT; both
  // must put the text in the body.
  tree_.Request("MSG1", "REPORT/IMPORT TEXT INDEX/IMPORT");
  tree_.RunOnce();
  const std::vector<std::string> imported = {"-- imported --", "", "report line 1", "report line 2",
                                             ""};
  // An imported answer carries no Attachment lines: the subject is followed by the blank line and
  // the text.
  std::vector<std::string> body = {"Subject: REPORT: Annual report", ""};
  body.insert(body.end(), imported.begin(), imported.end());
  EXPECT_EQ(tree_.AnswerWithSubject("REPORT: Annual report"), Lines(AnswerHead(), body));
  body = {"Subject: TEXT: Report as text", ""};
  body.insert(body.end(), imported.begin(), imported.end());
  EXPECT_EQ(tree_.AnswerWithSubject("TEXT: Report as text"), Lines(AnswerHead(), body));

  // Read back from the gateway rather than spelled out, since what matters here is that the answer
  // contains the whole catalogue unchanged.
  const std::string catalogue = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LST");
  EXPECT_EQ(tree_.AnswerWithSubject("INDEX: Library Files at Orvikon"),
            CrLfLines({"SMF-70", "From: LIBRARY @ HQ (Orvikon)", "To: pat @ sales",
                       "MCB-Options: NNNODDD", "Importance: Low",
                       "Subject: INDEX: Library Files at Orvikon", "", "-- imported --", ""}) +
                catalogue + "\r\n");
  // Without this, an empty catalogue and an empty import would compare equal above.
  EXPECT_FALSE(catalogue.empty());
  // No parcel is left behind for imported text, and the library's own copy of the file stays where
  // it was.
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
  EXPECT_TRUE(tree_.GatewayFileExists("PUBLIC/REPORT.TXT"));
}

TEST_F(KeywordRequestsTest, MissingTargetIsReportedAndTheMessageSetAside) {
  // The word is in the index, so this is not an unmatched word; it is the file behind it that does
  // not exist.
  tree_.Public("LIBRARY.DAT", {"GONE|A missing file|F:\\LIB\\GONE.TXT"});
  tree_.Request("MSG1", "GONE");
  // A file already has the name the failed message will be given.
  tree_.WriteGatewayFile("OUT/MSG1.BAD", "an older message");
  tree_.RunOnce();
  // The sender is told with the description in the subject and the path in the body, and the
  // administrator gets a copy.
  EXPECT_EQ(tree_.AnswerWithSubject("Not found: A missing file"),
            Lines(AnswerHead(),
                  {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                   "Subject: Not found: A missing file", "", "status=F:\\LIB\\GONE.TXT", ""}));
  // MSG1 itself is gone from the queue and the older MSG1.BAD has been replaced. After unmatched
  // words alone, by contrast, the message is deleted.
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"), (std::vector<std::string>{"MSG1.BAD"}));
  EXPECT_NE(tree_.ReadGatewayFile("OUT/MSG1.BAD"), "an older message");
  EXPECT_NE(
      tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG").find("        Status: FAILED (Error 0)\r\n"),
      std::string::npos);
}

TEST_F(KeywordRequestsTest, AnswersToAnAddressInBraces) {
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
  // The address in braces receives the answer, and the sender's address takes the place of the
  // library's in the From line.
  tree_.QueueMessage("MSG1",
                     {"From: pat @ sales", "To: LIBRARY @ HQ {clerk @ branch}", "Subject: report"},
                     "Please read this.\r\n");
  tree_.RunOnce();
  // With message text the sender's own text goes along as the body.
  std::vector<AnswerFile> answers = tree_.Answers();
  ASSERT_EQ(answers.size(), 1u);
  std::string text = tree_.AnswerWithSubject("REPORT: Annual report");
  EXPECT_EQ(text, Lines(AnswerHead("pat @ sales", "clerk @ branch"),
                        {"Attachment: *", "Attachment-Name: REPORT.TXT",
                         "Subject: REPORT: Annual report", "", "Please read this.", "", ""}));

  // Without text the answer comes from ATTACHED.MSG and names its originator.
  tree_.ClearAnswers();
  // Both messages lead to the same subject, so the first answer has to be cleared before this one
  // can be looked up.
  tree_.QueueMessage(
      "MSG2", {"From: pat @ sales", "To: LIBRARY @ HQ {clerk @ branch}", "Subject: report"}, "");
  tree_.RunOnce();
  EXPECT_EQ(
      tree_.AnswerWithSubject("REPORT: Annual report"),
      Lines(AnswerHead("pat @ sales", "clerk @ branch"),
            {"Attachment: *", "Attachment-Name: REPORT.TXT", "Subject: REPORT: Annual report", "",
             "Originated By: pat @ sales", "", "attach=REPORT.TXT status=REPORT.TXT", ""}));
}

TEST_F(KeywordRequestsTest, MissingTemplateNamesItselfAndWhomToTell) {
  // Removed after SetUp has written the templates and before the run that needs it.
  std::remove(tree_.GatewayPath("PUBLIC/ATTACHED.MSG").c_str());
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
  tree_.Request("MSG1", "REPORT");
  tree_.RunOnce();
  // The file is still attached and the answer still goes out; in place of the template's text
  // stand the file name and a note on what is missing.
  EXPECT_EQ(
      tree_.AnswerWithSubject("REPORT: Annual report"),
      Lines(AnswerHead(),
            {"Attachment: *", "Attachment-Name: REPORT.TXT", "Subject: REPORT: Annual report", "",
             "REPORT.TXT", "", "Message file ATTACHED.MSG is missing.  Please inform ADMIN @ HQ"}));
}

TEST_F(KeywordRequestsTest, WordsBeyondTheThirtiethAndWordsWithoutKeyword) {
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
  std::string subject;
  // These thirty words match nothing and fill the places that are looked up, so REPORT and INDEX
  // become words 31 and 32.
  for (int i = 1; i <= 30; ++i) subject += "K" + std::to_string(i) + " ";
  tree_.Request("MSG1", subject + "REPORT INDEX");
  // Neither word has a key in front of its "=", so there is nothing to look for.
  tree_.Request("MSG2", "= =SALES");
  tree_.RunOnce();
  std::string expected;
  for (int i = 1; i <= 30; ++i) expected += "K" + std::to_string(i) + " ";
  const std::vector<AnswerFile> answers = tree_.Answers();
  ASSERT_EQ(answers.size(), 2u);  // the two reports, nothing else
  // Joined because the order of the two reports is not part of what is checked.
  std::string reports = answers[0].text + answers[1].text;
  // REPORT and INDEX would both resolve on their own; here they are reported because they come
  // after the thirtieth word.
  EXPECT_NE(reports.find("\r\nNot Found: " + expected + "REPORT INDEX \r\n"), std::string::npos);
  // Words without a key are reported just as the sender wrote them.
  EXPECT_NE(reports.find("\r\nNot Found: = =SALES \r\n"), std::string::npos);
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

// A subject of a million words is split in one pass; the report names the
// unmatched words among the first sixty and counts the rest.
TEST_F(KeywordRequestsTest, AMillionWordSubjectIsAnsweredWithABoundedReport) {
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
  std::string subject = "REPORT";
  // Starts at 1 because REPORT is already the first word: 999,999 times W makes a million in all.
  for (int i = 1; i < 1000000; ++i) subject += " W";
  tree_.Request("MSG1", subject);
  tree_.RunOnce();
  std::string named;
  // The first sixty words are REPORT, which is found, and 59 times W. That leaves 1,000,000 - 60 =
  // 999,940 to be counted rather than named.
  for (int i = 0; i < 59; ++i) named += "W ";
  ASSERT_EQ(tree_.Answers().size(), 2u);  // the report and the one keyword found
  EXPECT_EQ(tree_.AnswerWithSubject("Orvikon Error Report"),
            CrLfLines({"SMF-70", "To: pat @ sales", "Copies-To: ADMIN @ HQ",
                       "From: ADMIN @ HQ (Orvikon)", "MCB-Options: NNNODDD", "Importance: Low",
                       "Error-Report: 107", "Subject: Orvikon Error Report", "",
                       "Not Found: " + named + "and 999940 more words ", ""}));
  EXPECT_FALSE(tree_.AnswerWithSubject("REPORT: Annual report").empty());
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
}

TEST_F(KeywordRequestsTest, MalformedIndexLinesNeitherCrashNorMatch) {
  // Written as raw bytes so that a Ctrl-Z can follow the last line end.
  tree_.WriteGatewayFile("PUBLIC/LIBRARY.DAT",
                         CrLfLines({"", "|", "||", "NOBAR", "ONE|only one bar",
                                    "LONG|" + std::string(3000, 'x') + "|REPORT.TXT",
                                    "REPORT|Annual report|REPORT.TXT"}) +
                             "\x1a");
  tree_.Request("MSG1", "ONE NOBAR LONG REPORT INDEX");
  tree_.RunOnce();
  EXPECT_NE(tree_.AnswerWithSubject("Orvikon Error Report").find("Not Found: ONE NOBAR \r\n"),
            std::string::npos);
  EXPECT_NE(tree_.AnswerWithSubject("REPORT: Annual report"), "");
  // The long description is cut in the catalogue only; the subject carries all 3000 characters.
  EXPECT_NE(tree_.AnswerWithSubject("LONG: " + std::string(3000, 'x')), "");
  const std::string blankRow(75, ' ');
  std::string catalogue;
  tree_.AnswerWithSubject("INDEX: Library Files at Orvikon", &catalogue);
  // Skips the title line, which is not what this test is about.
  const std::string rows = catalogue.substr(catalogue.find("\r\n") + 2);
  // The first four index lines give a blank row each. ONE is listed although it cannot be
  // requested, and with no path it has no size. The last blank row closes the catalogue.
  EXPECT_EQ(rows, CrLfLines({blankRow, blankRow, blankRow, blankRow, PadRight("ONE", 75),
                             PadRight("LONG", 10) + PadRight("      0k", 10) + std::string(55, 'x'),
                             PadRight("REPORT", 10) + PadRight("      0k", 10) +
                                 PadRight("Annual report", 55),
                             blankRow}));
}

}  // namespace
}  // namespace orvik::testing
