// Starting programs: the environment given is the child's whole environment,
// each standard stream goes where the request says, and a start that fails
// is an error, with nothing of the attempt left behind.
#include "platform/process_spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;

// Gives each test its own temporary tree, where the programs it starts leave their output.
class ProcessSpawnTest : public ::testing::Test {
 protected:
  // /bin/sh running `script`, its output to OUT.
  SpawnRequest Shell(const std::string& script) {
    // Sets no environment, input or error stream. Tests change the returned request where they
    // need more.
    SpawnRequest request;
    request.program = "/bin/sh";
    request.argv = {"sh", "-c", script};
    request.outputFile = tree_.Path("OUT");
    return request;
  }

  HostTree tree_;
};

TEST_F(ProcessSpawnTest, TheEnvironmentGivenIsAllTheChildHas) {
  SpawnRequest request;
  request.program = "/usr/bin/env";
  request.argv = {"env"};
  // The blanks and "$(c)" must arrive untouched, which shows that no shell expands them on the
  // way. The exact comparison below also rules out any variable inherited from the test's own
  // environment.
  request.environment = {"ONE=1", "TWO=a b $(c)"};
  request.outputFile = tree_.Path("OUT");
  SpawnResult result;
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(tree_.Read("OUT"), "ONE=1\nTWO=a b $(c)\n");
}

TEST_F(ProcessSpawnTest, StreamsGoToFilesAndDescriptors) {
  tree_.File("IN", "from the file\n");
  SpawnRequest request = Shell("cat; echo to error >&2; exit 4");
  request.inputFile = tree_.Path("IN");
  request.errorFile = tree_.Path("ERR");
  // The old text has 25 bytes and the new one 14, so without truncation its tail would still be
  // there after the run.
  tree_.File("OUT", "an older and longer text\n");  // emptied first
  int exitStatus = 0;
  ASSERT_TRUE(SpawnAndWait(request, &exitStatus).ok());
  EXPECT_EQ(exitStatus, 4);
  EXPECT_EQ(tree_.Read("OUT"), "from the file\n");
  EXPECT_EQ(tree_.Read("ERR"), "to error\n");

  // A descriptor of ours wins over a file named beside it.
  int fd = open(tree_.Path("MINE").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  request = Shell("echo through the descriptor");
  // Shell has also named OUT as the output file. The last check finds the text of the first run
  // there, so the losing file is not even emptied. The descriptor remains the caller's to close.
  request.standardOutput = fd;
  ASSERT_TRUE(SpawnAndWait(request, &exitStatus).ok());
  close(fd);
  EXPECT_EQ(tree_.Read("MINE"), "through the descriptor\n");
  EXPECT_EQ(tree_.Read("OUT"), "from the file\n");
}

TEST_F(ProcessSpawnTest, FailedStartsAreErrors) {
  struct Case {
    const char* name;
    SpawnRequest request;
    StatusCode code;
  };
  SpawnRequest missingProgram = Shell("");
  missingProgram.program = tree_.Path("nosuch");
  // This file exists but cannot be executed, which has to be told apart from a missing program.
  SpawnRequest notAProgram = Shell("");
  tree_.File("plain", "echo hi\n");
  notAProgram.program = tree_.Path("plain");
  SpawnRequest noOutputDirectory = Shell("echo hi");
  noOutputDirectory.outputFile = tree_.Path("nodir/OUT");
  SpawnRequest noInput = Shell("cat");
  noInput.inputFile = tree_.Path("NOINPUT");
  // Failures to open a stream's file come back as a status just like failures to start the
  // program, and not as an exit status of the child.
  const Case cases[] = {
      {"missing program", missingProgram, StatusCode::kNotFound},
      {"not a program", notAProgram, StatusCode::kAccessDenied},
      {"output in a missing directory", noOutputDirectory, StatusCode::kNotFound},
      {"missing input", noInput, StatusCode::kNotFound},
  };
  for (const Case& c : cases) {
    SpawnResult result;
    EXPECT_EQ(SpawnAndWait(c.request, &result).code(), c.code) << c.name;
  }
  EXPECT_FALSE(tree_.Exists("nodir"));
}

TEST_F(ProcessSpawnTest, SignalsAndProcessorTimeAreReported) {
  SpawnRequest request = Shell("kill -TERM $$");
  SpawnResult result;
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  // Death by a signal is still a successful run. The status is 128 plus the signal number, here
  // 143 for SIGTERM.
  EXPECT_EQ(result.exitStatus, 128 + 15);

  // The loop is counted by the shell itself, so that it uses processor time; a sleep would use
  // next to none.
  request = Shell("i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done");
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GT(result.cpuSeconds, 0.0);
}

// True while the process exists and has not ended (a zombie has ended).
bool Running(const std::string& pid) {
  // The line reads like "123 (sleep) S 1", with the state two places after the closing
  // parenthesis. The search runs from the end because the program name may itself contain
  // parentheses. A file that cannot be read means the process is gone.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

TEST_F(ProcessSpawnTest, TheTimeLimitEndsTheProgramAndAllItStarted) {
  // The program starts a helper that would outlive it, then waits for ever.
  SpawnRequest request = Shell("sleep 300 & echo $! >'" + tree_.Path("HELPER") + "'; sleep 300");
  request.timeLimitSeconds = 0.5;
  const auto start = std::chrono::steady_clock::now();
  SpawnResult result;
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 128 + 9);
  // The lower bound shows that the limit was not cut short, the upper one that nobody waited for
  // the sleeps of 300 seconds.
  EXPECT_GE(seconds, 0.5);
  EXPECT_LT(seconds, 10.0);
  std::string helper = tree_.Read("HELPER");
  ASSERT_FALSE(helper.empty());
  // Drops the newline written by echo, leaving the bare process number.
  helper.pop_back();
  // The helper is not a child of this process and cannot be waited for, so its end is polled for
  // up to 200 times 10 ms, about two seconds.
  for (int i = 0; i < 200 && Running(helper); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(Running(helper)) << "the helper " << helper << " outlived the time limit";
}

TEST_F(ProcessSpawnTest, AProgramWithinItsLimitEndsAsItWould) {
  SpawnRequest request = Shell("echo done; exit 3");
  // A limit that is not reached must change nothing: the program's own exit status comes through.
  request.timeLimitSeconds = 30;
  SpawnResult result;
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitStatus, 3);
  EXPECT_EQ(tree_.Read("OUT"), "done\n");
}

}  // namespace
}  // namespace orvik
