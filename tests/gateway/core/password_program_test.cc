// The password program run as the gateway runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gateway/password/password.h"
#include "tests/support/mail_tree.h"

namespace orvik {
namespace {

using testing::BinPath;
using testing::ProgramResult;
using testing::RunProgram;

// Runs the built password program as a separate process and checks its exit status, standard
// output and standard error. Each test varies where the secret and the date come from: arguments,
// LIBPWD, or the clock set through ORVIK_NOW. Arguments win over the environment, a missing secret
// is a silent success, and bad arguments exit with 2.
ProgramResult RunPassword(const std::vector<std::string>& args,
                          const std::vector<std::string>& env = {}) {
  return RunProgram(BinPath("password"), args, env);
}

TEST(PasswordProgramTest, PrintsOneLineForTheSecretAndDate) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
  } cases[] = {
      {"secret as argument", {"--date", "12-21-1994", "open sesame"}, {}},
      {"secret words joined", {"--date=12-21-1994", "open", "sesame"}, {}},
      {"secret from LIBPWD", {"--date", "12-21-1994"}, {"LIBPWD=open sesame"}},
      {"argument wins over LIBPWD", {"--date", "12-21-1994", "open sesame"}, {"LIBPWD=other"}},
  };
  for (const Case& c : cases) {
    ProgramResult result = RunPassword(c.args, c.env);
    EXPECT_EQ(result.exitStatus, 0) << c.name;
    EXPECT_EQ(result.out, "4RNBL6EV\n") << c.name;
    EXPECT_EQ(result.err, "") << c.name;
  }
  // After "--" the word "--k" is taken as the secret, not as an option.
  ProgramResult dashed = RunPassword({"--date", "02-29-2024", "--", "--k"});
  EXPECT_EQ(dashed.out, DerivePassword("--k", "02-29-2024") + "\n");
}

TEST(PasswordProgramTest, TodayComesFromTheClock) {
  ProgramResult result = RunPassword({}, {"LIBPWD=open sesame", "ORVIK_NOW=12-21-1994 16:20:05"});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, "4RNBL6EV\n");
  // --date wins over the clock.
  result = RunPassword({"--date", "02-29-2024", "k"}, {"ORVIK_NOW=12-21-1994 16:20:05"});
  EXPECT_EQ(result.out, "W2NKVRZZ\n");
}

TEST(PasswordProgramTest, NoSecretPrintsNothing) {
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{}, std::vector<std::string>{"LIBPWD="}}) {
    ProgramResult result = RunPassword({"--date", "12-21-1994"}, env);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
  }
}

TEST(PasswordProgramTest, BadArgumentsExitTwoWithoutShowingTheSecret) {
  // An impossible date, wrong separators, --date without a value and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {"--date", "13-45-1994", "open sesame"},
      {"--date", "12/21/1994", "open sesame"},
      {"open sesame", "--date"},
      {"--sesame"},
  };
  for (const std::vector<std::string>& args : cases) {
    // LIBPWD supplies a secret, so the failure comes from the arguments and not from a missing
    // secret.
    ProgramResult result = RunPassword(args, {"LIBPWD=open sesame"});
    EXPECT_EQ(result.exitStatus, 2) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_NE(result.err, "") << args[0];
    // Each case has "sesame" in an argument, so an error message that echoed it would fail here.
    EXPECT_EQ(result.err.find("sesame"), std::string::npos) << result.err;
  }
}

TEST(PasswordProgramTest, HelpExplainsTheDerivation) {
  ProgramResult result = RunPassword({"--help"}, {"LIBPWD=open sesame"});
  EXPECT_EQ(result.exitStatus, 0);
  // The list holds C strings, so kPasswordAlphabet must be NUL-terminated for data() to work here.
  for (const char* word :
       {"HMAC-SHA-256", "MM-DD-YYYY", "LIBPWD", "--date", kPasswordAlphabet.data()}) {
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
  EXPECT_EQ(result.out.find("open sesame"), std::string::npos);
}

}  // namespace
}  // namespace orvik
