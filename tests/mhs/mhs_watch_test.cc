// mhs watch end to end: the real mhs watching a mail tree in the background
// while mail is queued, the gateway started and its answers delivered, the
// running marker held, a clean stop on SIGTERM that lets a running gateway
// finish, the back-off after a failing gateway, and --once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/environment.h"
#include "tests/mhs/mhs_tree.h"

namespace orvik::testing {
namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// A program of the build running in the background, its output in files.
// (The programs' own process_spawn waits for what it starts; a test that
// signals a program needs its process id.)
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& name, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, const std::string& logDir)
      : out_(logDir + "/watch.out"), err_(logDir + "/watch.err") {
    std::vector<std::string> argv = {BinPath(name)};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp, envp;
    for (std::string& text : argv) argp.push_back(text.data());
    argp.push_back(nullptr);
    std::vector<std::string> environment = env;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      int in = open("/dev/null", O_RDONLY);
      int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0) _exit(127);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
  }
  ~BackgroundProgram() {
    if (pid_ > 0 && exitStatus_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  void Signal(int signal) const { kill(pid_, signal); }
  // The exit status once the program ended within the time; -1 when it
  // did not.
  int WaitForExit(milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    while (exitStatus_ < 0 && SteadyClock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(milliseconds(20));
      }
    }
    return exitStatus_;
  }
  std::string err() const { return ReadHostFile(err_); }
  std::string out() const { return ReadHostFile(out_); }

 private:
  std::string out_, err_;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

// Waits until `done` holds, for at most `timeout`.
template <typename Condition>
bool Eventually(Condition done, milliseconds timeout = milliseconds(30000)) {
  const auto deadline = SteadyClock::now() + timeout;
  while (!done()) {
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(20));
  }
  return true;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class MhsWatchTest : public MhsTest {
 protected:
  void SetUp() override {
    MhsTest::SetUp();
    tree_.InstallKitFiles();
  }

  std::unique_ptr<BackgroundProgram> StartWatch(std::vector<std::string> args) {
    args.insert(args.begin(), "watch");
    std::vector<std::string> env = tree_.Environment(
        {"PATH=" + ReadEnvironment().hostSearchPath, "MHS_BIN=" + BinPath("mhs")});
    auto watch = std::make_unique<BackgroundProgram>("mhs", args, env, tree_.root());
    EXPECT_TRUE(Eventually([&] { return watch->err().find("for mail") != std::string::npos; }))
        << watch->err();
    return watch;
  }

  void Send(const std::string& from, const std::string& subject) {
    ProgramResult sent =
        Mhs({"send", "--to", "LIBRARY @ LIBRARY", "--from", from, "--subject", subject});
    ASSERT_EQ(sent.exitStatus, 0) << sent.err;
  }

  size_t Received(const std::string& user) {
    ProgramResult listed = Mhs({"mailbox", user});
    return Count(listed.out, "From: LIBRARY @ LIBRARY");
  }

  // A stand-in INPOST.EXE for the gateway.
  void InstallInpost(const std::string& script) {
    const std::string path = Mail("GATES/LIBRARY/PUBLIC/INPOST.EXE");
    WriteHostFile(path, script);
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }
};

class MhsWatchModeTest : public MhsWatchTest, public ::testing::WithParamInterface<bool> {};

// With change notices, and looking every fifth of a second without them.
TEST_P(MhsWatchModeTest, AnswersMailQueuedWhileItRunsAndStopsOnSigterm) {
  const bool polling = GetParam();
  std::unique_ptr<BackgroundProgram> watch =
      StartWatch(polling ? std::vector<std::string>{"--poll", "0.2"} : std::vector<std::string>{});
  // MHS is busy meanwhile.
  ProgramResult busy = Mhs({"deliver", "--wait", "0"});
  EXPECT_NE(busy.exitStatus, 0);
  EXPECT_NE(busy.err.find("MHS is busy"), std::string::npos) << busy.err;

  Send("BOB @ HQ", "INDEX");
  EXPECT_TRUE(Eventually([&] { return Received("BOB") == 1; })) << watch->err();
  Send("CAROL @ HQ", "HELP");
  Send("CAROL @ HQ", "INDEX");
  EXPECT_TRUE(Eventually([&] { return Received("CAROL") == 2; })) << watch->err();
  EXPECT_TRUE(List("GATES/LIBRARY/OUT").empty());

  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->WaitForExit(milliseconds(20000)), 0) << watch->err();
  const std::string err = watch->err();
  EXPECT_NE(err.find("mhs watch: LIBRARY: 1 message, exit status 0"), std::string::npos) << err;
  EXPECT_NE(err.find("mhs watch: stopped (SIGTERM)"), std::string::npos) << err;
  // The stand-in note once, however often the gateway ran.
  EXPECT_EQ(Count(err, "note: no F:\\MHS\\MAIL\\GATES\\LIBRARY\\PUBLIC\\INPOST.EXE"), 1u) << err;
  EXPECT_EQ(Mhs({"deliver", "--wait", "0"}).exitStatus, 0);  // the marker is free again
}

INSTANTIATE_TEST_SUITE_P(Modes, MhsWatchModeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Polling" : "Notices"; });

// The gateway as an operator sets it up: the kit's installer puts the
// launcher in place, and mhs watch starts the gateway through it.
TEST_F(MhsWatchTest, GatewayInstalledByTheKitAnswersThroughItsLauncher) {
  ProgramResult installed =
      RunProgramWithInput(std::string(ORVIK_KIT_DIR) + "/ORVIK.EXE", {}, tree_.Environment(), "n");
  ASSERT_EQ(installed.exitStatus, 0) << installed.out << installed.err;
  ASSERT_TRUE(HostFileExists(Mail("GATES/LIBRARY/PUBLIC/INPOST.EXE")));
  std::unique_ptr<BackgroundProgram> watch = StartWatch({});
  Send("BOB @ HQ", "INDEX");
  EXPECT_TRUE(Eventually([&] { return Received("BOB") == 1; })) << watch->err();
  Send("CAROL @ HQ", "HELP");
  EXPECT_TRUE(Eventually([&] { return Received("CAROL") == 1; })) << watch->err();
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->WaitForExit(milliseconds(20000)), 0) << watch->err();
  const std::string err = watch->err();
  EXPECT_NE(err.find("mhs watch: LIBRARY: 1 message, exit status 0"), std::string::npos) << err;
  EXPECT_NE(err.find("mhs watch: stopped (SIGTERM)"), std::string::npos) << err;
  EXPECT_EQ(err.find("INPOST.EXE"), std::string::npos) << err;
  // Two runs, one per message: the queue's MAIL.FLG is no mail.
  EXPECT_EQ(Count(err, "exit status"), 2u) << err;
  EXPECT_EQ(List("GATES/LIBRARY/OUT"), std::vector<std::string>{"MAIL.FLG"});
}

TEST_F(MhsWatchTest, SigtermLetsTheRunningGatewayFinish) {
  InstallInpost(
      "#!/bin/sh\n"
      "here=$(dirname \"$0\")\n"
      ": > \"$here/STARTED.TXT\"\n"
      "sleep 1\n"
      "rm -f \"$here\"/../OUT/*\n"
      ": > \"$here/DONE.TXT\"\n");
  std::unique_ptr<BackgroundProgram> watch = StartWatch({});
  Send("BOB @ HQ", "INDEX");
  ASSERT_TRUE(Eventually([&] { return HostFileExists(Mail("GATES/LIBRARY/PUBLIC/STARTED.TXT")); }))
      << watch->err();
  watch->Signal(SIGTERM);
  EXPECT_EQ(watch->WaitForExit(milliseconds(20000)), 0) << watch->err();
  EXPECT_TRUE(HostFileExists(Mail("GATES/LIBRARY/PUBLIC/DONE.TXT")));
  EXPECT_NE(watch->err().find("LIBRARY: 1 message, exit status 0"), std::string::npos)
      << watch->err();
}

TEST_F(MhsWatchTest, FailingGatewayIsStartedAgainOnlyAfterItsBackoff) {
  InstallInpost(
      "#!/bin/sh\n"
      "echo run >> \"$(dirname \"$0\")/RUNS.TXT\"\n"
      "exit 3\n");
  std::unique_ptr<BackgroundProgram> watch = StartWatch({"--backoff", "30"});
  Send("BOB @ HQ", "INDEX");
  ASSERT_TRUE(Eventually([&] { return watch->err().find("exit status 3") != std::string::npos; }))
      << watch->err();
  // More mail does not end the back-off either.
  Send("BOB @ HQ", "HELP");
  std::this_thread::sleep_for(milliseconds(1500));
  EXPECT_EQ(Read("GATES/LIBRARY/PUBLIC/RUNS.TXT"), "run\n");
  EXPECT_NE(watch->err().find("LIBRARY: 1 message, exit status 3 ("), std::string::npos)
      << watch->err();
  EXPECT_NE(watch->err().find("s); not started again for 30 s\n"), std::string::npos)
      << watch->err();
  watch->Signal(SIGINT);
  EXPECT_EQ(watch->WaitForExit(milliseconds(20000)), 0) << watch->err();
  EXPECT_NE(watch->err().find("stopped (SIGINT)"), std::string::npos) << watch->err();
}

TEST_F(MhsWatchTest, OnceRunsAndDeliversUntilNothingIsLeft) {
  Send("BOB @ HQ", "INDEX");
  Send("BOB @ HQ", "HELP");
  ProgramResult once = Mhs({"watch", "--once"});
  EXPECT_EQ(once.exitStatus, 0) << once.err;
  EXPECT_EQ(Received("BOB"), 2u);
  EXPECT_EQ(Count(once.err, "mhs watch: LIBRARY: 2 messages, exit status 0"), 1u) << once.err;
  EXPECT_NE(once.err.find("Delivered 2 messages: 2 to mailboxes"), std::string::npos) << once.err;

  // Without delivery the answers stay in IN for a real MHS.
  Send("CAROL @ HQ", "INDEX");
  once = Mhs({"watch", "--once", "--no-deliver"});
  EXPECT_EQ(once.exitStatus, 0) << once.err;
  EXPECT_EQ(Received("CAROL"), 0u);
  EXPECT_EQ(List("GATES/LIBRARY/IN").size(), 1u);
  EXPECT_TRUE(List("GATES/LIBRARY/OUT").empty());

  // A failing gateway is tried once and fails the run.
  InstallInpost("#!/bin/sh\nexit 3\n");
  Send("CAROL @ HQ", "HELP");
  once = Mhs({"watch", "--once"});
  EXPECT_EQ(once.exitStatus, 1) << once.err;
  EXPECT_EQ(Count(once.err, "LIBRARY: 1 message, exit status 3"), 1u) << once.err;
  EXPECT_EQ(Received("CAROL"), 1u);  // what was in IN was delivered all the same
}

TEST_F(MhsWatchTest, RefusesABusyMhsAndBadOptions) {
  int fd = open(Mail("PUBLIC/MAISER00.DAT").c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  ProgramResult busy = Mhs({"watch", "--once", "--wait", "0"});
  close(fd);
  EXPECT_EQ(busy.exitStatus, 1);
  EXPECT_NE(busy.err.find("MHS is busy"), std::string::npos) << busy.err;
  EXPECT_EQ(Mhs({"watch", "--poll", "soon"}).exitStatus, 2);
  EXPECT_EQ(Mhs({"watch", "LIBRARY"}).exitStatus, 2);
}

}  // namespace
}  // namespace orvik::testing
