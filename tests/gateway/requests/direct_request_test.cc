/*
 * Checks how the subject of a direct request becomes work: first the removal of the password, then
 * the reading of switches, description and copies. StripPassword is tested by itself, so the
 * subjects given to PrepareDirectRequest carry no password. The fixture's Prepare supplies a fixed
 * setup and a callback in place of the real move of the log, and leaves the results in work_ and
 * values_. It clears both, and the count of moves, at each call, so one test can prepare many
 * subjects in turn.
 */
#include "gateway/requests/direct_request.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik {
namespace {

// The password may stand at either end in any case, joined by an equals sign with or without
// spaces, or by a space alone. No word boundary is required: "secretary report" loses its first
// six letters and leaves "ary report".
TEST(StripPasswordTest, PasswordSpellings) {
  struct Case {
    const char* subject;
    bool direct;
    const char* rest;
  } cases[] = {
      {"secret=F:\\DATA\\A.TXT", true, "F:\\DATA\\A.TXT"},
      {"secret = F:\\DATA\\A.TXT", true, "F:\\DATA\\A.TXT"},
      {"SeCrEt   =   F:\\DATA\\A.TXT", true, "F:\\DATA\\A.TXT"},
      {"F:\\DATA\\A.TXT=secret", true, "F:\\DATA\\A.TXT"},
      {"F:\\DATA\\A.TXT  =  SECRET", true, "F:\\DATA\\A.TXT"},
      {"secret /LOG", true, "/LOG"},
      // Only the beginning and the end are looked at.
      {"secretary report", true, "ary report"},
      {"index secret help", false, ""},
      {"F:\\DATA\\A.TXT", false, ""},
  };
  for (const Case& c : cases) {
    std::string rest;
    EXPECT_EQ(StripPassword(c.subject, "secret", &rest), c.direct) << c.subject;
    // After a refusal the content of rest is not part of what is checked.
    if (c.direct) {
      EXPECT_EQ(rest, c.rest) << c.subject;
    }
  }
  std::string rest;
  // An empty text begins and ends every subject, so without this rule an empty password would make
  // any message a direct request.
  EXPECT_FALSE(StripPassword("anything", "", &rest));
  EXPECT_FALSE(StripPassword("", "", &rest));
}

class DirectRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setup_.gatewayDir = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\";
    setup_.displayName = "Orvikon";
    setup_.adminName = "ADMIN";
    setup_.hostName = "HQ";
  }
  // logExists is what the callback reports as moved, so a test can play a gateway with or without
  // a log.
  void Prepare(const std::string& subject, bool logExists = true) {
    work_ = RequestWork();
    values_ = TemplateValues();
    moves_ = 0;
    ASSERT_TRUE(PrepareDirectRequest(
                    subject, setup_,
                    [&](bool* moved) {
                      ++moves_;
                      *moved = logExists;
                      // A missing log is reported through moved and not as an error, so the
                      // request goes on.
                      return Status::Ok();
                    },
                    &work_, &values_)
                    .ok());
  }
  GatewaySetup setup_;
  RequestWork work_;
  TemplateValues values_;
  int moves_ = 0;
};

// A switch can take effect and still stay in the text: /IMPORT remains after a plain path but is
// cut when it follows /DIR. Before /ZIP it stays in the text while its flag is off.
TEST_F(DirectRequestTest, SwitchesAndTheirPrecedence) {
  const std::string publicDir = "F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\";
  struct Case {
    const char* subject;
    const char* option;
    std::string requestText;
    bool import, zip, dir, exec;
  } cases[] = {
      {"F:\\DATA\\A.TXT", "COPY", "F:\\DATA\\A.TXT", false, false, false, false},
      {"F:\\DATA\\A.TXT /IMPORT", "COPY", "F:\\DATA\\A.TXT /IMPORT", true, false, false, false},
      {"F:\\DATA\\*.TXT /ZIP", "ZIP", "F:\\DATA\\*.TXT", false, true, false, false},
      {"F:\\DATA\\A.TXT /IMPORT /ZIP", "ZIP", "F:\\DATA\\A.TXT /IMPORT", false, true, false, false},
      {"help", "HELP", publicDir + "LIBADMIN.HLP", false, false, false, false},
      {"HELP /IMPORT", "HELP", publicDir + "LIBADMIN.HLP /IMPORT", true, false, false, false},
      // HELP wins over everything but keeps /ZIP.
      {"HELP /LOG /ZIP", "HELP", publicDir + "LIBADMIN.HLP", false, true, false, false},
      {"HELP /DIR", "HELP", publicDir + "LIBADMIN.HLP", false, false, false, false},
      {"/LOG", "LOG", publicDir + "-LIBRARY.LOG", false, false, false, false},
      {"/log /import", "LOG", publicDir + "-LIBRARY.LOG /IMPORT", true, false, false, false},
      {"/LOG /DIR", "LOG", publicDir + "-LIBRARY.LOG", false, false, false, false},
      // /DIR cancels /ZIP.
      {"F:\\DATA\\*.* /DIR /ZIP", "DIR", "F:\\DATA\\*.*", false, false, true, false},
      // A switch written after /ZIP is cut off with it.
      {"F:\\DATA\\*.* /ZIP /DIR", "ZIP", "F:\\DATA\\*.*", false, true, false, false},
      {"F:\\DATA\\*.* /DIR /IMPORT", "DIR", "F:\\DATA\\*.*", true, false, true, false},
      {"F:\\BIN\\REPORT.EXE X /EXEC", "EXEC", "F:\\BIN\\REPORT.EXE X", false, false, false, true},
  };
  for (const Case& c : cases) {
    Prepare(c.subject);
    // The option and the flags are checked separately because they can differ: "HELP /LOG /ZIP"
    // has the option HELP with the zip flag set.
    EXPECT_EQ(values_.option, c.option) << c.subject;
    EXPECT_EQ(work_.requestText, c.requestText) << c.subject;
    EXPECT_EQ(work_.importSwitch, c.import) << c.subject;
    EXPECT_EQ(work_.zipSwitch, c.zip) << c.subject;
    EXPECT_EQ(work_.dirSwitch, c.dir) << c.subject;
    EXPECT_EQ(work_.execSwitch, c.exec) << c.subject;
  }
}

TEST_F(DirectRequestTest, SubjectsDescriptionsAndCopies) {
  Prepare("F:\\DATA\\A.TXT (The figures)");
  EXPECT_EQ(work_.requestText, "F:\\DATA\\A.TXT");
  EXPECT_EQ(work_.answerSubject, "The figures");
  EXPECT_EQ(values_.description, "F:\\DATA\\A.TXT");
  EXPECT_TRUE(work_.copiesToLine.empty());

  // Empty parentheses count as a given subject, so the answer's subject is empty and not built
  // from the request.
  Prepare("F:\\DATA\\A.TXT ()");
  EXPECT_EQ(work_.answerSubject, "");

  Prepare("HELP");
  // Without parentheses the subject is the option, a colon and the description.
  EXPECT_EQ(work_.answerSubject, "HELP: Admin Help for Orvikon");
  EXPECT_EQ(values_.description, "Admin Help for Orvikon");

  Prepare("/LOG");
  EXPECT_EQ(moves_, 1);
  EXPECT_TRUE(work_.logRequest);
  EXPECT_EQ(work_.answerSubject, "LOG: Orvikon Activity Log");
  EXPECT_EQ(values_.description, "Orvikon Activity Log");
  // The copy line is built from adminName and hostName, and is expected for a log that was really
  // moved.
  EXPECT_EQ(work_.copiesToLine, "Copies-to: ADMIN @ HQ");

  // Without a log to move, the request is a plain COPY of the old moved log.
  Prepare("/LOG", /*logExists=*/false);
  EXPECT_FALSE(work_.logRequest);
  EXPECT_EQ(values_.option, "COPY");
  EXPECT_TRUE(work_.copiesToLine.empty());

  Prepare("F:\\DATA /DIR");
  EXPECT_EQ(values_.description, "F:\\DATA");
  // Prepare reset the count, so zero means that this request never asked for the log to be moved.
  EXPECT_EQ(moves_, 0);
}

}  // namespace
}  // namespace orvik
