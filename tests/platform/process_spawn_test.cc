// Starting programs: the environment given is the child's whole environment,
// each standard stream goes where the request says, and a start that fails
// is an error, with nothing of the attempt left behind.
#include "platform/process_spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/platform/host_tree.h"

namespace orvik {
namespace {

using testing::HostTree;

class ProcessSpawnTest : public ::testing::Test {
 protected:
  // /bin/sh running `script`, its output to OUT.
  SpawnRequest Shell(const std::string& script) {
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
  SpawnRequest notAProgram = Shell("");
  tree_.File("plain", "echo hi\n");
  notAProgram.program = tree_.Path("plain");
  SpawnRequest noOutputDirectory = Shell("echo hi");
  noOutputDirectory.outputFile = tree_.Path("nodir/OUT");
  SpawnRequest noInput = Shell("cat");
  noInput.inputFile = tree_.Path("NOINPUT");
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
  EXPECT_EQ(result.exitStatus, 128 + 15);

  request = Shell("i=0; while [ $i -lt 20000 ]; do i=$((i+1)); done");
  ASSERT_TRUE(SpawnAndWait(request, &result).ok());
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_GT(result.cpuSeconds, 0.0);
}

}  // namespace
}  // namespace orvik
