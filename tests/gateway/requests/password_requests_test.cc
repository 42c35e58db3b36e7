// End to end: direct requests of the holder of the remote-access password.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/library_tree.h"

namespace orvik::testing {
namespace {

// Each test starts on a fresh mail tree with templates, a password file, two files outside the
// gateway and an index with one keyword. A test queues its requests first, calls RunOnce to have
// them answered, and then looks at the answers, the copies in IPARCEL, what is left in OUT and the
// activity log.
class PasswordRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTestTemplates(tree_);
    // The stored password ends in a line end here, while TargetsThatCannotBeSent stores it bare;
    // both match a typed "secret", so the line end is no part of the password.
    tree_.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret\r\n");
    WriteHostFile(tree_.HostPath("LIB/A.TXT"), "file a\r\n");
    // With A.TXT and AB.TXT both present, A?.TXT has something to match, so
    // CopyOfAWildcardNameIsRefused cannot pass just because no file was found.
    WriteHostFile(tree_.HostPath("LIB/AB.TXT"), "file ab\r\n");
    tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT"});
    tree_.Public("REPORT.TXT", {"report"});
  }
  LibraryTree tree_;
};

TEST_F(PasswordRequestsTest, EverySpellingOfThePasswordIsTheSameRequest) {
  const std::vector<std::string> subjects = {"secret=F:\\LIB\\A.TXT", "SECRET  =  F:\\LIB\\A.TXT",
                                             "F:\\LIB\\A.TXT=secret", "F:\\LIB\\A.TXT = Secret"};
  for (size_t i = 0; i < subjects.size(); ++i) {
    tree_.Request("MSG" + std::to_string(i), subjects[i]);
  }
  const std::string printed = tree_.RunOnce();
  EXPECT_EQ(printed.find("secret"), std::string::npos);
  EXPECT_EQ(printed.find("Secret"), std::string::npos);
  const std::string expected =
      Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: A.TXT",
                           "Subject: COPY: F:\\LIB\\A.TXT", "", "attach=A.TXT status=A.TXT", ""});
  const std::vector<AnswerFile> answers = tree_.Answers();
  ASSERT_EQ(answers.size(), 4u);
  for (const AnswerFile& answer : answers) {
    std::string text = answer.text;
    // "Attachment: " is 12 characters long, so at is where the eight-character name of the copy
    // begins. The name is kept to find the copy in IPARCEL and then replaced by a star, so that
    // one expected text fits all four answers.
    const size_t at = text.find("Attachment: ") + 12;
    const std::string copy = text.substr(at, 8);
    text.replace(at, 8, "*");
    EXPECT_EQ(text, expected);
    EXPECT_EQ(tree_.ReadGatewayFile("IPARCEL/" + copy), "file a\r\n");
  }
  // An answered request leaves OUT; a refused one stays there as a .BAD file, as the tests below
  // show.
  EXPECT_TRUE(tree_.ListGatewayDirectory("OUT").empty());
  const std::string log = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  EXPECT_EQ(log.find("ecret"), std::string::npos);
  EXPECT_EQ(log.find("ECRET"), std::string::npos);
}

// The password typed a second time, in the answer's subject, goes neither
// into the answer nor into the activity log.
TEST_F(PasswordRequestsTest, APasswordInTheAnswerSubjectIsMaskedEverywhere) {
  tree_.Request("MSG1", "secret = F:\\LIB\\A.TXT (copy for Secret holders)");
  const std::string printed = tree_.RunOnce();
  EXPECT_EQ(printed.find("ecret"), std::string::npos) << printed;
  const std::vector<AnswerFile> answers = tree_.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text.find("ecret"), std::string::npos) << answers[0].text;
  const std::string log = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  EXPECT_EQ(log.find("ecret"), std::string::npos) << log;
  // The mask has eight stars for a six-letter password, so it does not follow the password's
  // length, and the words around it are kept.
  EXPECT_NE(log.find("   New Subject: copy for ******** holders\r\n"), std::string::npos) << log;
}

TEST_F(PasswordRequestsTest, WithoutPasswordFileAPathIsOnlyAKeyword) {
  // SetUp has written the file, so it has to go before the run. With no password to compare
  // against, the path is looked up like a word in the index, and nothing is copied to IPARCEL.
  std::remove(tree_.GatewayPath("PUBLIC/PASSWORD.DAT").c_str());
  tree_.Request("MSG1", "F:\\LIB\\A.TXT");
  tree_.RunOnce();
  const std::vector<AnswerFile> answers = tree_.Answers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_NE(answers[0].text.find("\r\nNot Found: F:\\LIB\\A.TXT \r\n"), std::string::npos);
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
}

TEST_F(PasswordRequestsTest, CopyOfAWildcardNameIsRefused) {
  tree_.Request("MSG1", "secret=F:\\LIB\\A?.TXT");
  tree_.RunOnce();
  // A refusal is copied to ADMIN and has no attachment lines; its status gives the path as it was
  // requested.
  EXPECT_EQ(
      tree_.AnswerWithSubject("Refused: F:\\LIB\\A?.TXT"),
      Lines(AnswerHead(), {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                           "Subject: Refused: F:\\LIB\\A?.TXT", "", "status=F:\\LIB\\A?.TXT", ""}));
  EXPECT_TRUE(tree_.ListGatewayDirectory("IPARCEL").empty());
  EXPECT_EQ(tree_.ListGatewayDirectory("OUT"), (std::vector<std::string>{"MSG1.BAD"}));
}

TEST_F(PasswordRequestsTest, TargetsThatCannotBeSent) {
  struct Case {
    const char* request;
    const char* status;
  } cases[] = {
      {"F:\\LIB", "F:\\LIB"},                // a directory named without /DIR
      {"Q:\\LIB\\A.TXT", "Q:\\LIB\\A.TXT"},  // a drive that is not mapped
      {"F:\\LIB\\NONE.TXT", "F:\\LIB\\NONE.TXT"},
  };
  for (const Case& c : cases) {
    // Each case gets a tree of its own in place of the fixture's, so that IPARCEL and OUT show
    // what this one request left and MSG1.BAD is the single file in OUT.
    LibraryTree tree;
    WriteTestTemplates(tree);
    tree.WriteGatewayFile("PUBLIC/PASSWORD.DAT", "secret");
    WriteHostFile(tree.HostPath("LIB/A.TXT"), "file a\r\n");
    tree.Request("MSG1", std::string("secret=") + c.request);
    tree.RunOnce();
    EXPECT_EQ(tree.AnswerWithSubject(std::string("Not found: ") + c.request),
              Lines(AnswerHead(), {"Copies-to: ADMIN @ HQ", "Error-Report: 107",
                                   std::string("Subject: Not found: ") + c.request, "",
                                   std::string("status=") + c.status, ""}))
        << c.request;
    EXPECT_TRUE(tree.ListGatewayDirectory("IPARCEL").empty()) << c.request;
    EXPECT_EQ(tree.ListGatewayDirectory("OUT"), (std::vector<std::string>{"MSG1.BAD"}))
        << c.request;
  }
}

TEST_F(PasswordRequestsTest, RelativePathsStartInPublic) {
  // SAME leads to the drive-relative path through the index, MSG3 through the password, so both
  // ways of naming a file are held to the same rule.
  tree_.Public("LIBRARY.DAT", {"REPORT|Annual report|REPORT.TXT", "SAME|Same file|F:REPORT.TXT"});
  tree_.Request("MSG1", "secret=REPORT.TXT");
  // PUBLIC lies five directories deep (MHS, MAIL, GATES, LIBRARY, PUBLIC), so five of the seven
  // steps up reach the root of F: and the last two must stay there. LIB\A.TXT is then found from
  // the root.
  tree_.Request("MSG2", "secret=..\\..\\..\\..\\..\\..\\..\\LIB\\A.TXT");
  // A drive without a directory is relative too: the mail drive's current
  // directory changes while the gateway works, PUBLIC does not.
  tree_.Request("MSG3", "secret=F:REPORT.TXT");
  tree_.Request("MSG4", "SAME");
  tree_.RunOnce();
  std::string attached;
  tree_.AnswerWithSubject("COPY: REPORT.TXT", &attached);
  EXPECT_EQ(attached, "report\r\n");
  tree_.AnswerWithSubject("COPY: F:REPORT.TXT", &attached);
  EXPECT_EQ(attached, "report\r\n");
  tree_.AnswerWithSubject("SAME: Same file", &attached);
  EXPECT_EQ(attached, "report\r\n");
  // ".." never climbs above the drive's root.
  tree_.AnswerWithSubject("COPY: ..\\..\\..\\..\\..\\..\\..\\LIB\\A.TXT", &attached);
  EXPECT_EQ(attached, "file a\r\n");
}

TEST_F(PasswordRequestsTest, LogRequestSendsTheOldLogAndStartsANewOne) {
  tree_.WriteGatewayFile("PUBLIC/LIBRARY.LOG", "the old log\r\n");
  // A moved log left from before must neither stop the move nor end up in the attachment, which is
  // compared whole below.
  tree_.WriteGatewayFile("PUBLIC/-LIBRARY.LOG", "an older moved log\r\n");
  tree_.Request("MSG1", "secret /LOG");
  tree_.RunOnce();
  std::string attached;
  EXPECT_EQ(tree_.AnswerWithSubject("LOG: Orvikon Activity Log", &attached),
            Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: -LIBRARY.LOG",
                                 "Copies-to: ADMIN @ HQ", "Subject: LOG: Orvikon Activity Log", "",
                                 "attach=-LIBRARY.LOG status=-LIBRARY.LOG", ""}));
  EXPECT_EQ(attached, "the old log\r\n");
  EXPECT_FALSE(tree_.GatewayFileExists("PUBLIC/-LIBRARY.LOG"));
  const std::string log = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  // 73 dashes and the two characters of the line end make 75: the new log opens with a separator
  // line and nothing before it.
  EXPECT_EQ(log.substr(0, 75), std::string(73, '-') + "\r\n");
  EXPECT_NE(log.find("       Request: F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\-LIBRARY.LOG\r\n"),
            std::string::npos);
  EXPECT_EQ(log.find("the old log"), std::string::npos);
  EXPECT_EQ(log.find("ecret"), std::string::npos);
}

// The run keeps LIBRARY.LOG open: the entries before a /LOG go with the old
// log, those after it (the /LOG's own among them) into the new one.
TEST_F(PasswordRequestsTest, LogRequestAmidARunSplitsTheRunsEntries) {
  tree_.WriteGatewayFile("PUBLIC/LIBRARY.LOG", "the old log\r\n");
  // The outcome depends on the three requests being handled in the order of their names: the first
  // REPORT before /LOG, the second after it.
  tree_.Request("MSG1", "REPORT");
  tree_.Request("MSG2", "secret /LOG");
  tree_.Request("MSG3", "REPORT");
  tree_.RunOnce();
  std::string attached;
  tree_.AnswerWithSubject("LOG: Orvikon Activity Log", &attached);
  const std::string request = "       Request: REPORT.TXT\r\n";
  ASSERT_TRUE(attached.starts_with("the old log\r\n")) << attached;
  EXPECT_NE(attached.find(request), std::string::npos) << attached;
  // The same position from the front and from the back means exactly one entry, that of MSG1; two
  // would show that MSG3 was still written to the old log.
  EXPECT_EQ(attached.find(request), attached.rfind(request)) << attached;
  EXPECT_EQ(attached.find("-LIBRARY.LOG"), std::string::npos) << attached;
  const std::string log = tree_.ReadGatewayFile("PUBLIC/LIBRARY.LOG");
  EXPECT_EQ(log.find("the old log"), std::string::npos) << log;
  const size_t logRequest = log.find("PUBLIC\\-LIBRARY.LOG\r\n");
  ASSERT_NE(logRequest, std::string::npos) << log;
  EXPECT_NE(log.find(request, logRequest), std::string::npos) << log;
  EXPECT_EQ(log.find(request), log.rfind(request)) << log;
}

TEST_F(PasswordRequestsTest, AdminHelpAndItsImport) {
  tree_.Public("LIBADMIN.HLP", {"For the password holder."});
  tree_.Request("MSG1", "secret=help");
  tree_.RunOnce();
  std::string attached;
  EXPECT_EQ(tree_.AnswerWithSubject("HELP: Admin Help for Orvikon", &attached),
            Lines(AnswerHead(), {"Attachment: *", "Attachment-Name: LIBADMIN.TXT",
                                 "Subject: HELP: Admin Help for Orvikon", "",
                                 "attach=LIBADMIN.TXT status=LIBADMIN.HLP", ""}));
  EXPECT_EQ(attached, "For the password holder.\r\n");

  // Both answers have the same subject, so the first must be gone before AnswerWithSubject can
  // pick out the second.
  tree_.ClearAnswers();
  tree_.Request("MSG2", "secret=HELP /IMPORT");
  tree_.RunOnce();
  EXPECT_EQ(tree_.AnswerWithSubject("HELP: Admin Help for Orvikon"),
            Lines(AnswerHead(), {"Subject: HELP: Admin Help for Orvikon", "", "-- imported --", "",
                                 "For the password holder.", ""}));
  // Unlike the moved log, the help file stays in place after it is sent.
  EXPECT_TRUE(tree_.GatewayFileExists("PUBLIC/LIBADMIN.HLP"));
}

}  // namespace
}  // namespace orvik::testing
