// Splitting command lines: words, redirections, the null device.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/command_interpreter.h"

namespace orvik {
namespace {

// One command line and the parts it must split into. An empty inputFile or outputFile means that
// stream is not redirected. PrintTo has to stay in the same namespace as this type, since
// GoogleTest finds it through the argument's type.
struct ParseCase {
  std::string line;
  std::string program;
  std::vector<std::string> arguments;
  std::string inputFile;
  std::string outputFile;
  bool appendOutput;
};

// Shown in test names as the command line, not as bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.line; }

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCommandLineTest, SplitsWordsAndRedirections) {
  const ParseCase& c = GetParam();
  ParsedCommand command;
  // Stops here on a refused line, since comparing the parts would then only add noise.
  ASSERT_TRUE(ParseCommandLine(c.line, &command).ok()) << c.line;
  EXPECT_EQ(command.program, c.program);
  EXPECT_EQ(command.arguments, c.arguments);
  EXPECT_EQ(command.inputFile, c.inputFile);
  EXPECT_EQ(command.outputFile, c.outputFile);
  EXPECT_EQ(command.appendOutput, c.appendOutput);
}

// The parser only splits: paths, wildcards and NUL come out as typed. A redirection takes exactly
// one word, so in "PROG A >>   LOG B" the file is LOG and B is again an argument. Quotes do not
// group, so "d e" gives two words. A later redirection replaces both the file and the append flag.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseCommandLineTest,
    ::testing::Values(ParseCase{"PROG", "PROG", {}, "", "", false},
                      ParseCase{"  PROG   A  \t B  ", "PROG", {"A", "B"}, "", "", false},
                      ParseCase{"PKZIP F:\\X\\AB. F:\\PUB\\*.* >NUL",
                                "PKZIP",
                                {"F:\\X\\AB.", "F:\\PUB\\*.*"},
                                "",
                                "NUL",
                                false},
                      ParseCase{"PROG A >OUT.TXT", "PROG", {"A"}, "", "OUT.TXT", false},
                      ParseCase{"PROG A > OUT.TXT", "PROG", {"A"}, "", "OUT.TXT", false},
                      ParseCase{"PROG A >>LOG", "PROG", {"A"}, "", "LOG", true},
                      ParseCase{"PROG A >>   LOG B", "PROG", {"A", "B"}, "", "LOG", true},
                      ParseCase{"PROG <IN.TXT A", "PROG", {"A"}, "IN.TXT", "", false},
                      ParseCase{"PROG < IN.TXT >OUT", "PROG", {}, "IN.TXT", "OUT", false},
                      // Redirections stand wherever they are, as DOS reads them.
                      ParseCase{"PROG A>OUT", "PROG", {"A"}, "", "OUT", false},
                      ParseCase{"PROG <IN>OUT", "PROG", {}, "IN", "OUT", false},
                      ParseCase{">OUT PROG A", "PROG", {"A"}, "", "OUT", false},
                      // The later redirection of a stream counts.
                      ParseCase{"PROG >A >>B", "PROG", {}, "", "B", true},
                      ParseCase{"PROG >>A >B", "PROG", {}, "", "B", false},
                      // A line read from a file may keep its CR LF.
                      ParseCase{"PROG A\r\n", "PROG", {"A"}, "", "", false},
                      // Shell syntax means nothing here: it is argument text.
                      ParseCase{"ECHO a;b | c && $(id) `id` 'q' \"d e\"",
                                "ECHO",
                                {"a;b", "|", "c", "&&", "$(id)", "`id`", "'q'", "\"d", "e\""},
                                "",
                                "",
                                false}));

TEST(ParseCommandLineErrors, RejectsLinesWithoutProgramOrFileName) {
  // A redirection is not a program, so "<IN >OUT" has nothing to run. In "PROG > >X" the second >
  // cannot serve as the file name the first one still needs.
  for (const std::string line :
       {"", "   ", ">OUT", "<IN >OUT", "PROG >", "PROG > ", "PROG >>", "PROG <", "PROG > >X"}) {
    ParsedCommand command;
    Status status = ParseCommandLine(line, &command);
    EXPECT_EQ(status.code(), StatusCode::kInvalidArgument) << "\"" << line << "\"";
  }
}

TEST(IsNullDeviceTest, KnowsTheDeviceUnderAnySpelling) {
  struct Case {
    std::string name;
    bool isNull;
  };
  // What counts is the last part of the path, without extension or trailing colon and in any case.
  // It must be exactly NUL, so NULL and ANUL are ordinary names, and in F:\NUL\X the last part is
  // X.
  const std::vector<Case> cases = {
      {"NUL", true},        {"nul", true},       {"NUL:", true},        {"NUL.TXT", true},
      {"F:\\X\\NUL", true}, {"F:NUL", true},     {"NULL", false},       {"NU", false},
      {"ANUL", false},      {"NULX.TXT", false}, {"F:\\NUL\\X", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNullDevice(c.name), c.isNull) << c.name;
}

}  // namespace
}  // namespace orvik
