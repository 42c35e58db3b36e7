// posix_spawn and wait4 behind a Status.

#include "platform/process_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace orvik {
namespace {

Status SpawnError(const std::string& program, int error) {
  std::string message = program + ": cannot start: " + std::strerror(error);
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return Status::NotFound(message);
    case EACCES:
    case EPERM:
    case ENOEXEC:
    case EISDIR:
      return Status::Error(StatusCode::kAccessDenied, message);
    case E2BIG:
    case ENAMETOOLONG:
      return Status::Invalid(message);
    default:
      return Status::IoError(message);
  }
}

// Owns the file actions so every return path destroys them.
class FileActions {
 public:
  FileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

// Adds the action that gives the child's stream `target` its descriptor or file.
int AddStream(FileActions& actions, int target, int descriptor, const std::string& file,
              int openFlags) {
  if (descriptor >= 0) return posix_spawn_file_actions_adddup2(actions.get(), descriptor, target);
  if (file.empty()) return 0;
  return posix_spawn_file_actions_addopen(actions.get(), target, file.c_str(), openFlags, 0600);
}

// Owns the spawn attributes, as FileActions owns the file actions.
class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  bool ok_ = false;
};

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// True once the child has ended (it stays to be reaped); false when the
// deadline came first.
bool WaitForEnd(pid_t pid, double deadline) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    bool ended = false;
    for (;;) {
      const double left = deadline - MonotonicSeconds();
      if (left <= 0) break;
      pollfd ready{pidfd, POLLIN, 0};
      const int milliseconds = static_cast<int>(std::min(left * 1000 + 1, double{INT_MAX}));
      const int n = poll(&ready, 1, milliseconds);
      if (n > 0) {
        ended = true;
        break;
      }
      if (n < 0 && errno != EINTR) break;
    }
    close(pidfd);
    if (ended || MonotonicSeconds() >= deadline) return ended;
  }
  // A kernel without process descriptors: look now and then, more rarely
  // the longer the program runs.
  long pauseNanoseconds = 1000000;
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      return true;
    }
    const double left = deadline - MonotonicSeconds();
    if (left <= 0) return false;
    const long nanoseconds = std::min(pauseNanoseconds, static_cast<long>(left * 1e9) + 1);
    timespec pause{nanoseconds / 1000000000, nanoseconds % 1000000000};
    nanosleep(&pause, nullptr);
    pauseNanoseconds = std::min(pauseNanoseconds * 2, 50000000L);
  }
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

Status SpawnAndWait(const SpawnRequest& request, SpawnResult* result) {
  *result = SpawnResult();
  FileActions actions;
  if (!actions.ok()) return Status::IoError(request.program + ": cannot prepare the start");
  constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_TRUNC;
  int error = AddStream(actions, 0, request.standardInput, request.inputFile, O_RDONLY);
  if (error == 0) {
    error = AddStream(actions, 1, request.standardOutput, request.outputFile, kWriteFlags);
  }
  if (error == 0) {
    error = AddStream(actions, 2, request.standardError, request.errorFile, kWriteFlags);
  }
  // The child gets no other handle of ours: an inherited descriptor would
  // keep the gateway's files (and their sharing locks) open behind it.
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (error == 0 && !request.workingDirectory.empty()) {
    error = posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
  }
  if (error != 0) return SpawnError(request.program, error);

  std::vector<char*> argv = Pointers(request.argv);
  if (request.argv.empty()) argv.insert(argv.begin(), const_cast<char*>(request.program.c_str()));
  std::vector<char*> environment = Pointers(request.environment);

  // A program with a time limit leads a process group of its own, so that
  // ending it at the limit also ends whatever it started, and nothing else.
  const bool limited = request.timeLimitSeconds > 0;
  SpawnAttributes attributes;
  if (!attributes.ok()) return Status::IoError(request.program + ": cannot prepare the start");
  if (limited) {
    error = posix_spawnattr_setpgroup(attributes.get(), 0);
    if (error == 0) error = posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP);
    if (error != 0) return SpawnError(request.program, error);
  }

  const double deadline = MonotonicSeconds() + request.timeLimitSeconds;
  pid_t pid = 0;
  // What this program has said so far comes before what the child says.
  std::fflush(nullptr);
  error = posix_spawn(&pid, request.program.c_str(), actions.get(), attributes.get(), argv.data(),
                      environment.data());
  if (error != 0) return SpawnError(request.program, error);

  if (limited && !WaitForEnd(pid, deadline)) {
    result->timedOut = true;
    (void)kill(-pid, SIGKILL);
    (void)kill(pid, SIGKILL);
  }
  int status = 0;
  struct rusage usage {};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      return Status::IoError(request.program + ": cannot wait: " + std::strerror(errno));
    }
  }
  if (WIFEXITED(status)) {
    result->exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result->exitStatus = 128 + WTERMSIG(status);
  } else {
    result->exitStatus = 255;
  }
  result->cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  return Status::Ok();
}

Status SpawnAndWait(const SpawnRequest& request, int* exitStatus) {
  SpawnResult result;
  Status status = SpawnAndWait(request, &result);
  *exitStatus = result.exitStatus;
  return status;
}

}  // namespace orvik
