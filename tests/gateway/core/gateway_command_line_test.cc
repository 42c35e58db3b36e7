// The gateway's command line: mail directory, gateway directory, gateway
// name and switches, and the start-up failures, in the order start-up takes them.
#include "gateway/core/gateway_command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orvik {
namespace {

// One command line and the whole setup expected from it. On a failure the fields filled by earlier
// steps are still checked, so a case also records how far start-up got.
struct CommandLineCase {
  const char* name;
  const char* tail;
  // Empty or blank input fails first, then a line in which GATES is missing or starts too early,
  // then one without a drive path.
  const char* failure;  // first failing step's message; "" when none
  // The line in upper case without its leading blanks and tabs. It is kept even when a later check
  // fails.
  const char* commandLine;
  // The path up to GATES. Without a drive path it is simply the text before that word: "MAIL GATES
  // LIB" gives "MAIL " with its blank.
  const char* mailDir;
  // The first two characters of mailDir, not checked to be a drive, hence "MA" for "MAIL ".
  const char* mailDrive;
  // Starts at the drive letter, so words in front such as "-X 2" are dropped, and a missing final
  // backslash is added.
  const char* gatewayDir;
  const char* gatewayName;
  // Set when DEBUG occurs anywhere in the line, even inside a directory name such as DEBUGLIB.
  bool debug;
  // Counts only together with DEBUG; STEP alone leaves it false.
  bool step;
};

// Test names then show the case's name, not the record's bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

const CommandLineCase kCases[] = {
    {"DebugAndStep", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ DEBUG STEP", "",
     "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ DEBUG STEP", "F:\\MHS\\MAIL\\",
     "F:", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "LIBRARY", true, true},
    {"NotBelowMhsMail", "E:\\MAIL\\GATES\\LIB\\", "", "E:\\MAIL\\GATES\\LIB\\", "E:\\MAIL\\",
     "E:", "E:\\MAIL\\GATES\\LIB\\", "", false, false},
    {"DebugInsideName", "F:\\MHS\\MAIL\\GATES\\DEBUGLIB\\", "", "F:\\MHS\\MAIL\\GATES\\DEBUGLIB\\",
     "F:\\MHS\\MAIL\\", "F:", "F:\\MHS\\MAIL\\GATES\\DEBUGLIB\\", "DEBUGLIB", true, false},
    {"StepAlone", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ STEP", "",
     "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ STEP", "F:\\MHS\\MAIL\\",
     "F:", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "LIBRARY", false, false},
    {"LowerCaseAndLeadingBlanks", " \t f:\\mhs\\mail\\gates\\library\\ debug", "",
     "F:\\MHS\\MAIL\\GATES\\LIBRARY\\ DEBUG", "F:\\MHS\\MAIL\\",
     "F:", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "LIBRARY", true, false},
    // Words before the directory, as the launcher may pass them.
    {"WordsBefore", "-X 2 F:\\MHS\\MAIL\\GATES\\LIBRARY\\ Q", "",
     "-X 2 F:\\MHS\\MAIL\\GATES\\LIBRARY\\ Q", "F:\\MHS\\MAIL\\",
     "F:", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "LIBRARY", false, false},
    {"FinalBackslashAdded", "F:\\MHS\\MAIL\\GATES\\LIBRARY", "", "F:\\MHS\\MAIL\\GATES\\LIBRARY",
     "F:\\MHS\\MAIL\\", "F:", "F:\\MHS\\MAIL\\GATES\\LIBRARY\\", "LIBRARY", false, false},
    {"Empty", "", kNotAGatewayProcess, "", "", "", "", "", false, false},
    {"OnlyBlanks", "  \t ", kNotAGatewayProcess, "", "", "", "", "", false, false},
    {"NoGates", "F:\\MHS\\MAIL\\LIBRARY\\", kInvalidMailDirectory, "F:\\MHS\\MAIL\\LIBRARY\\", "",
     "", "", "", false, false},
    {"GatesAtSecondCharacter", "XGATES\\LIB\\", kInvalidMailDirectory, "XGATES\\LIB\\", "", "", "",
     "", false, false},
    {"NoDrivePath", "MAIL GATES LIB", kNoGatewayDirectory, "MAIL GATES LIB", "MAIL ", "MA", "", "",
     false, false},
    {"ColonBackslashFirst", ":\\MAIL\\GATES\\LIB\\", kNoGatewayDirectory, ":\\MAIL\\GATES\\LIB\\",
     ":\\MAIL\\", ":\\", "", "", false, false},
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, TakesTheSetupInStartUpOrder) {
  const CommandLineCase& c = GetParam();
  GatewaySetup setup;
  // Each step reads what the previous one left in setup, so the order matters. The first message
  // stops the chain, and the fields of the steps not reached keep their initial values.
  std::string failure = TakeMailDirectory(c.tail, &setup);
  if (failure.empty()) failure = TakeGatewayDirectory(&setup);
  if (failure.empty()) TakeSwitches(&setup);
  EXPECT_EQ(failure, c.failure);
  EXPECT_EQ(setup.commandLine, c.commandLine);
  EXPECT_EQ(setup.mailDir, c.mailDir);
  EXPECT_EQ(setup.mailDrive, c.mailDrive);
  EXPECT_EQ(setup.gatewayDir, c.gatewayDir);
  EXPECT_EQ(setup.gatewayName, c.gatewayName);
  EXPECT_EQ(setup.debug, c.debug);
  EXPECT_EQ(setup.step, c.step);
}

// The case names become part of the test names, for which GoogleTest allows no blanks or
// punctuation; they must also be unique.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvik
