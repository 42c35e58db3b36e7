// Starting a program with a text on its standard input: the whole text
// arrives however large, a program that never reads leaves this process
// alive and says so, and a program that cannot start is an error.
#include "platform/program_input.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace orvik {
namespace {

std::string TempFile() {
  std::string pattern =
      (std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")) + "/orvik-input-XXXXXX";
  const int fd = mkstemp(pattern.data());
  EXPECT_GE(fd, 0);
  close(fd);
  return pattern;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

SpawnRequest Program(const std::string& program, std::vector<std::string> argv) {
  SpawnRequest request;
  request.program = program;
  request.argv = std::move(argv);
  return request;
}

TEST(RunWithInputTest, TheWholeTextReachesTheProgram) {
  // Far more than a pipe holds, with every byte value.
  std::string text;
  for (int i = 0; i < (4 << 20); ++i) text += static_cast<char>(i * 31 % 256);
  const std::string output = TempFile();
  SpawnRequest request = Program("/bin/cat", {"cat"});
  request.outputFile = output;
  InputRunResult result;
  ASSERT_TRUE(RunWithInput(request, text, &result).ok());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_TRUE(result.inputTaken);
  EXPECT_EQ(ReadFile(output), text);
  unlink(output.c_str());
}

TEST(RunWithInputTest, AProgramThatDoesNotReadRaisesNoSigpipeHere) {
  // Not ignored here: only the seam's own handling keeps this test alive.
  signal(SIGPIPE, SIG_DFL);
  InputRunResult result;
  ASSERT_TRUE(
      RunWithInput(Program("/bin/sh", {"sh", "-c", "exit 3"}), std::string(4 << 20, 'x'), &result)
          .ok());
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_FALSE(result.inputTaken);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0) << "no SIGPIPE left waiting";
}

TEST(RunWithInputTest, AProgramThatCannotStartIsAnError) {
  InputRunResult result;
  const Status status = RunWithInput(Program("/no/such/program", {"x"}), "text", &result);
  EXPECT_TRUE(status.IsNotFound()) << status.message();
}

TEST(RunWithInputTest, ASignalEndingTheProgramIsReportedAsOneHundredTwentyEightPlusIt) {
  InputRunResult result;
  ASSERT_TRUE(
      RunWithInput(Program("/bin/sh", {"sh", "-c", "cat >/dev/null; kill -9 $$"}), "text", &result)
          .ok());
  EXPECT_EQ(result.exitStatus, 128 + 9);
  EXPECT_TRUE(result.inputTaken);
}

}  // namespace
}  // namespace orvik
