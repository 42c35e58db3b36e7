// End to end: read receipts, error reports to requesters, and MHS error
// reports forwarded to the administrator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

// Each test starts with the templates that the answers are built from and an index with a single
// keyword, REPORT. Any other word in a subject is therefore an unknown request.
class ErrorReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTestTemplates(tree_);
    tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
    tree_.Public("REPORT.TXT", {"report"});
  }
  LibraryTree tree_;
};

TEST_F(ErrorReportsTest, RegisteredMailGetsAReceiptAndItsAnswers) {
  // One message that calls for three answers: REPORT is in the index, NOSUCH is not, and the
  // option letters ask for both a receipt and an error report.
  tree_.QueueMessage("MSG1",
                     {"From: pat @ sales", "To: Library @ HQ", "Subject: report nosuch",
                      "MCB-Options: NYYNNNN", "Message-ID: ID-42", "Conversation-ID: C-7"},
                     "");
  tree_.RunOnce();
  // The sender's address is the request's own To line in its original case, here "Library", and
  // not a name from the setup. Message-ID returns as In-Reply-To, and Conversation-ID is carried
  // over unchanged.
  EXPECT_EQ(
      tree_.AnswerWithSubject("Message Read: report nosuch"),
      CrLfLines({"SMF-70", "To: pat @ sales", "From: Library @ HQ (Orvikon)",
                 "MCB-Options: NNNODDD", "Importance: Low", "Addresses-referred-to: Library @ HQ",
                 "In-Reply-To: ID-42", "Subject: Message Read: report nosuch",
                 "Conversation-ID: C-7", "", "Orvikon at Head Office has received your request."}));
  EXPECT_NE(tree_.AnswerWithSubject("REPORT: Annual report"), "");
  EXPECT_NE(tree_.AnswerWithSubject("Orvikon Error Report"), "");
  // The exact count rules out duplicates and further mail, which the three lookups by subject
  // would not notice.
  EXPECT_EQ(tree_.Answers().size(), 3u);
}

// The receipt travels as mail of its own (and may come back in an MHS error
// report): the password of a direct request stays out of it.
TEST_F(ErrorReportsTest, ReceiptOfADirectRequestHidesThePassword) {
  // Lower case here and "Secret" in the subject, so the password matches without regard to case.
  // The mask again has eight asterisks, for six letters this time.
  tree_.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret");
  tree_.QueueMessage("MSG1",
                     {"From: pat @ sales", "To: LIBRARY @ HQ", "Subject: Secret = REPORT.TXT",
                      "MCB-Options: NYYNNNN", "Message-ID: ID-43"},
                     "");
  tree_.RunOnce();
  // The request had no Conversation-ID, so the receipt has no such line and the blank line follows
  // the subject directly.
  EXPECT_EQ(
      tree_.AnswerWithSubject("Message Read: ******** = REPORT.TXT"),
      CrLfLines({"SMF-70", "To: pat @ sales", "From: LIBRARY @ HQ (Orvikon)",
                 "MCB-Options: NNNODDD", "Importance: Low", "Addresses-referred-to: LIBRARY @ HQ",
                 "In-Reply-To: ID-43", "Subject: Message Read: ******** = REPORT.TXT", "",
                 "Orvikon at Head Office has received your request."}));
  EXPECT_NE(tree_.AnswerWithSubject("COPY: REPORT.TXT"), "");
  // Covers the copied file's answer as well as the receipt. The text is put in upper case first,
  // so any spelling of the password is found.
  for (const AnswerFile& answer : tree_.Answers()) {
    EXPECT_EQ(UpperCase(answer.text).find("SECRET"), std::string::npos) << answer.text;
  }
}

TEST_F(ErrorReportsTest, OptionLettersDecideReceiptsAndReports) {
  // The second letter asks for the receipt and the third for the error report, as the last two
  // cases show by setting one at a time. A receipt also needs a Message-ID, since it refers back
  // to one.
  struct Case {
    const char* options;
    bool messageId;
    size_t answers;  // besides the answer to REPORT
  } cases[] = {
      {"NYYNNNN", false, 1},  // no Message-ID: no receipt
      {"NNNNNNN", true, 0},   // no acknowledgement on errors: no report either
      {"NYNNNNN", true, 1},   // the receipt only
      {"NNYNNNN", true, 1},   // the report only
  };
  for (const Case& c : cases) {
    // A fresh tree for each case instead of the fixture's, so that answers from earlier cases do
    // not add to the count.
    LibraryTree tree;
    WriteTestTemplates(tree);
    tree.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
    tree.Public("REPORT.TXT", {"report"});
    std::vector<std::string> headers = {"From: pat @ sales", "To: LIBRARY @ HQ",
                                        "Subject: report nosuch",
                                        std::string("MCB-Options: ") + c.options};
    if (c.messageId) headers.push_back("Message-ID: ID-1");
    tree.QueueMessage("MSG1", headers, "");
    tree.RunOnce();
    // The one added is the answer to REPORT, which is sent whatever the letters say. With NYNNNNN,
    // for instance, 1 + 1 means that answer and the receipt.
    EXPECT_EQ(tree.Answers().size(), c.answers + 1) << c.options;
    // OUT must be empty even where the report was suppressed: the request counts as handled and is
    // not kept.
    EXPECT_TRUE(tree.ListGatewayDirectory("OUT").empty()) << c.options;
  }
}

TEST_F(ErrorReportsTest, MhsErrorReportIsForwardedWithItsAttachment) {
  // The returned file waits in OPARCEL under the name given in the Attachment header, while
  // Attachment-Name holds the name it had for its sender.
  tree_.WriteGatewayFile("OPARCEL/ATT00001", "the returned file");
  tree_.QueueMessage(
      "MSG1",
      {"From: -maiser- @ HQ (Mail Server)", "To: LIBRARY @ HQ", "Subject: Undeliverable",
       "Error-Report: 4 No such user", "Addresses-referred-to: nobody @ hq", "Attachment: ATT00001",
       "Attachment-Name: REPORT.TXT", "Conversation-ID: C-9"},
      "Original text\r\n");
  tree_.RunOnce();
  std::string attached;
  // The report is wrapped in a new mail to the administrator. The display name in brackets moves
  // to the front, so "-maiser- @ HQ (Mail Server)" becomes "Mail Server (-maiser- @ HQ)", and the
  // original text follows under a rule of 76 dashes.
  EXPECT_EQ(tree_.AnswerWithSubject("Undeliverable", &attached),
            CrLfLines({"SMF-70", "To: ADMIN @ HQ", "From: LIBRARY @ HQ (Orvikon)",
                       "MCB-Options: NNNODDD", "Importance: Low", "Attachment: *",
                       "Attachment-Name: REPORT.TXT", "Subject: Undeliverable",
                       "Conversation-ID: C-9", "", "Message From: Mail Server (-maiser- @ HQ)",
                       "Error Report: 4 No such user", "Addressed to: nobody @ hq",
                       "Message Text:", std::string(76, '-'), "Original text", "", ""}));
  EXPECT_EQ(attached, "the returned file");
  // Only the forwarded mail is sent. Replying to the sender of an error report with a receipt or
  // another report could start a loop of mail.
  EXPECT_EQ(tree_.Answers().size(), 1u);
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/LIBRARY.LOG"));  // no log entry
}

TEST_F(ErrorReportsTest, ForwardedReportWithoutTextOrAttachment) {
  // The sender is not the mail server this time, so it is the Error-Report header that leads to
  // forwarding.
  tree_.QueueMessage("MSG1",
                     {"From: someone @ elsewhere", "To: LIBRARY @ HQ", "Subject: Returned",
                      "Error-Report: 12 Host down"},
                     "");
  tree_.RunOnce();
  // Parts without a source are left out entirely: there are no attachment lines, no "Addressed to"
  // and no "Message Text" with its rule. A sender without a display name is shown as the plain
  // address, without brackets.
  EXPECT_EQ(tree_.AnswerWithSubject("Returned"),
            CrLfLines({"SMF-70", "To: ADMIN @ HQ", "From: LIBRARY @ HQ (Orvikon)",
                       "MCB-Options: NNNODDD", "Importance: Low", "Subject: Returned", "",
                       "Message From: someone @ elsewhere", "Error Report: 12 Host down"}));
}

TEST_F(ErrorReportsTest, AttachmentNameOutsideOparcelIsNotCopied) {
  // The file that the header points to really exists, so the refusal comes from the path in the
  // name and not from a missing file.
  tree_.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret");
  tree_.QueueMessage("MSG1",
                     {"From: -MAISER- @ HQ", "To: LIBRARY @ HQ", "Subject: Undeliverable",
                      "Error-Report: 4 No such user", "Attachment: ..\\PUBLIC\\PASSWORD.DAT",
                      "Attachment-Name: X"},
                     "");
  tree_.RunOnce();
  // Nothing is forwarded, not even the report without its attachment, and IPARCEL holds no partial
  // copy.
  EXPECT_TRUE(tree_.Answers().empty());
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
  // The message is kept in OUT with the extension BAD, so that it is neither lost nor taken as a
  // normal request again.
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"), (std::vector<std::string>{"MSG1.BAD"}));
  EXPECT_TRUE(tree_.GatewayFileExists("PUBLIC/LIBRARY.ERR"));
}

}  // namespace
}  // namespace orvik::testing
