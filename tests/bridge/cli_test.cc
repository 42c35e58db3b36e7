// orvikbridge's command line end to end: the help of the program and of each
// mode, usage errors, and how a mode that cannot start ends. The exit status
// is what an MTA acts on: a receive that cannot start must be tried again
// (75), never bounced or taken as delivered. None of these cases gets as far
// as receiving or sending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bridge/bridge_trees.h"
#include "tests/support/mail_tree.h"

namespace orvik::testing {
namespace {

// The tree has the gateway LIBRARY but no bridge, so GATES/SMTP does not exist. The cases that
// report a missing BRIDGE.CFG depend on this.
class BridgeCommandLineTest : public ::testing::Test {
 protected:
  BridgeCommandLineTest() : tree_(EmptyTreeOptions()) {}

  // This is in SetUp rather than the constructor because ASSERT returns from its function, which a
  // constructor does not allow; after a failure here the test body is not run.
  void SetUp() override {
    ProgramResult init = tree_.Run("mhs", {"init", "--gateway", "LIBRARY"});
    ASSERT_EQ(init.exitStatus, 0) << init.err;
  }

  MailTree tree_;
};

// Help that was asked for goes to standard output with status 0. A wrong command line goes to
// standard error with 64, the usual status for a usage error. An empty value counts as given:
// "--from" with "" passes as a bounce, and that case fails later, on the name A:B.
TEST_F(BridgeCommandLineTest, HelpAndUsageErrors) {
  enum Stream { kOut, kErr };
  struct Case {
    std::vector<std::string> args;
    int exitStatus;
    Stream stream;
    const char* text;  // what that stream starts with
  } cases[] = {
      {{}, 64, kErr, "usage: orvikbridge install"},
      {{"--help"}, 0, kOut, "usage: orvikbridge install"},
      {{"install", "--help"}, 0, kOut, "usage: orvikbridge install [--name NAME]"},
      {{"receive", "--help"}, 0, kOut, "usage: orvikbridge receive [--name NAME]"},
      {{"send", "--help"}, 0, kOut, "usage: orvikbridge send [--name NAME]"},
      {{"bogus"}, 64, kErr, "orvikbridge: unknown mode \"bogus\""},
      {{"--verbose"}, 64, kErr, "orvikbridge: unknown option --verbose"},
      // As MHS starts a gateway, but with no gateway directory.
      {{"DEBUG", "SMTP"}, 64, kErr, "orvikbridge: unknown mode \"DEBUG\""},
      {{"install"}, 64, kErr, "orvikbridge install: --domain is required"},
      {{"install", "--domain"}, 64, kErr, "orvikbridge install: option --domain needs a value"},
      {{"install", "--domain", "a.org", "--domain=b.org"},
       64,
       kErr,
       "orvikbridge install: option --domain given twice"},
      {{"install", "--domain", "a.org", "--verbose"},
       64,
       kErr,
       "orvikbridge install: unknown option --verbose"},
      {{"install", "--domain", "a.org", "SMTP"},
       64,
       kErr,
       "orvikbridge install: unexpected argument \"SMTP\""},
      {{"install", "--domain", "a..org"},
       64,
       kErr,
       "orvikbridge install: --domain \"a..org\": not an Internet domain"},
      {{"install", "--domain", "a.org", "--lists-domain", "lists a.org"},
       64,
       kErr,
       "orvikbridge install: --lists-domain \"lists a.org\": not an Internet domain"},
      {{"install", "--domain", "a.org", "--name", "INTERNET1"},
       64,
       kErr,
       "orvikbridge install: --name INTERNET1: not an MHS name"},
      {{"install", "--domain", "a.org", "--name", "..\\PUBLIC"},
       64,
       kErr,
       "orvikbridge install: --name ..\\PUBLIC: not an MHS name"},
      {{"install", "--domain", "a.org", "--library", "smtp"},
       64,
       kErr,
       "orvikbridge install: --name and --library both name SMTP"},
      // A line break would add a setting of its own to BRIDGE.CFG.
      {{"install", "--domain", "a.org", "--sendmail", "/bin/mail\r\nlibrary = X"},
       64,
       kErr,
       "orvikbridge install: --sendmail: a control character or line break"},
      {{"install", "--domain", "a.org", "--sendmail", "  "},
       64,
       kErr,
       "orvikbridge install: --sendmail: no command"},
      {{"receive", "--to", "library@a.org"},
       64,
       kErr,
       "orvikbridge receive: --from is required (empty for a bounce)"},
      {{"receive", "--from", "joe@a.net"}, 64, kErr, "orvikbridge receive: --to is required"},
      {{"receive", "--from", "joe@a.net", "--to", "library@a.org", "--to", "x@a.org"},
       64,
       kErr,
       "orvikbridge receive: option --to given twice"},
      {{"receive", "--from", "", "--to", "library@a.org", "--name", "A:B"},
       64,
       kErr,
       "orvikbridge receive: --name A:B: not an MHS name"},
      {{"send", "--name"}, 64, kErr, "orvikbridge send: option --name needs a value"},
  };
  for (const Case& c : cases) {
    std::string shown;
    // Brackets keep an empty argument visible, as " []".
    for (const std::string& arg : c.args) shown += " [" + arg + "]";
    SCOPED_TRACE(shown);
    ProgramResult result = tree_.Run("orvikbridge", c.args);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
    const std::string& stream = c.stream == kOut ? result.out : result.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and the rest of the help text may change freely.
    EXPECT_EQ(stream.rfind(c.text, 0), 0u) << stream;
    // The other stream must stay empty, so a caller that reads only one of them misses nothing.
    EXPECT_EQ(c.stream == kOut ? result.err : result.out, "");
  }
}

TEST_F(BridgeCommandLineTest, AModeThatCannotStartEndsAsItsCallerNeeds) {
  // A complete and valid command line, so the cases that use it fail on the state of the tree or
  // the environment and not on usage.
  const std::vector<std::string> receive = {"receive", "--from", "joe@example.net", "--to",
                                            "library@example.org"};
  // The status depends on the mode as well as on the fault. The same bad ORVIK_DRIVES gives 75 for
  // receive, where an MTA waits to try again, and 78, a configuration error, for install. MHS
  // starts a gateway with its directory and name, optionally after DEBUG STEP; those cases have to
  // be taken as the send mode, which the "orvikbridge send: " prefix proves.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> env;
    int exitStatus;
    const char* message;
  } cases[] = {
      // The MTA keeps the message and tries again once the bridge is set up.
      {"receive, bridge not installed",
       receive,
       {},
       75,
       "orvikbridge receive: F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG does not exist"},
      {"receive, no MV", receive, {"MV="}, 75, "orvikbridge receive: MV is not set"},
      {"receive, bad ORVIK_DRIVES", receive, {"ORVIK_DRIVES=F"}, 75, "orvikbridge receive: "},
      {"install, bad ORVIK_DRIVES",
       {"install", "--domain", "example.org"},
       {"ORVIK_DRIVES=F"},
       78,
       "orvikbridge install: "},
      {"send, bridge not installed",
       {"send"},
       {},
       78,
       "orvikbridge send: F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG does not exist"},
      {"started by MHS, bridge not installed",
       {"F:\\MHS\\MAIL\\GATES\\SMTP\\", "SMTP"},
       {},
       78,
       "orvikbridge send: F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG does not exist"},
      {"started by MHS with DEBUG STEP",
       {"DEBUG", "STEP", "F:\\MHS\\MAIL\\GATES\\SMTP\\", "SMTP"},
       {},
       78,
       "orvikbridge send: F:\\MHS\\MAIL\\GATES\\SMTP\\PUBLIC\\BRIDGE.CFG does not exist"},
      {"started with a directory that is no gateway's",
       {"F:\\MHS\\MAIL\\", "SMTP"},
       {},
       78,
       "orvikbridge send: F:\\MHS\\MAIL\\: not a gateway directory"},
      {"started on an unmapped drive",
       {"Q:\\MHS\\MAIL\\GATES\\SMTP\\", "SMTP"},
       {},
       78,
       "orvikbridge send: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramResult result = tree_.Run("orvikbridge", c.args, c.env);
    EXPECT_EQ(result.exitStatus, c.exitStatus) << result.out << result.err;
    // Only the start is compared. Cases whose message ends after the mode leave the wording of the
    // reason open.
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
  }
}

// Every key BRIDGE.CFG takes is documented where the operator looks.
TEST(BridgeDocumentationTest, HelpAndManualPageNameEverySetting) {
  // Needs no mail tree, since help is answered without one. The list of keys below is kept by
  // hand: a new setting has to be added there to be covered.
  ProgramResult help = RunProgram(BinPath("orvikbridge"), {"--help"});
  ASSERT_EQ(help.exitStatus, 0);
  const std::string page = ReadHostFile(std::string(ORVIK_SOURCE_DIR) + "/dist/man/orvikbridge.1");
  ASSERT_FALSE(page.empty());
  for (const char* key : {"domain", "lists-domain", "library", "sendmail", "max-size"}) {
    // The line start, the two blanks and the blank after the key are part of the search, so
    // "domain" is not satisfied by the line for "lists-domain".
    EXPECT_NE(help.out.find(std::string("\n  ") + key + " "), std::string::npos) << key;
    std::string manKey;
    // Manual page source writes a hyphen that is to be printed as such as "\-", so "lists-domain"
    // is looked up as "lists\-domain".
    for (const char* c = key; *c != '\0'; ++c) {
      if (*c == '-') manKey += '\\';
      manKey += *c;
    }
    EXPECT_NE(page.find("\n.B " + manKey + "\n"), std::string::npos) << key;
  }
}

TEST(BridgeDocumentationTest, ManualPageRendersWithoutWarnings) {
  const std::string man = "/usr/bin/man";
  if (!HostFileExists(man))
    GTEST_SKIP() << "man is not installed (scripts/deps.sh installs man-db)";
  // The environment fixes what would otherwise vary with the machine: the width, the language and,
  // with MAN_KEEP_FORMATTING empty, the removal of bold and underline codes. Such codes would
  // break up the section names searched for below.
  ProgramResult shown = RunProgram(
      man, {"--warnings", "-l", std::string(ORVIK_SOURCE_DIR) + "/dist/man/orvikbridge.1"},
      {"MANWIDTH=80", "MAN_KEEP_FORMATTING=", "LANG=C.UTF-8"});
  EXPECT_EQ(shown.exitStatus, 0) << shown.err;
  // Formatter warnings go to standard error and need not change the exit status, so the stream is
  // checked as well.
  EXPECT_EQ(shown.err, "");
  // A section heading stands alone at the left margin, so a mention of the same words in running
  // text does not count.
  for (const char* section : {"SYNOPSIS", "CONFIGURATION", "POSTFIX", "EXIT STATUS", "SEE ALSO"}) {
    EXPECT_NE(shown.out.find(std::string("\n") + section + "\n"), std::string::npos) << section;
  }
}

}  // namespace
}  // namespace orvik::testing
