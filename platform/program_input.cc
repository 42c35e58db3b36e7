// posix_spawn with a pipe on the child's standard input.

#include "platform/program_input.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace orvik {
namespace {

Status StartError(const std::string& program, int error) {
  const std::string message = program + ": cannot start: " + std::strerror(error);
  if (error == ENOENT || error == ENOTDIR) return Status::NotFound(message);
  if (error == EACCES || error == EPERM || error == ENOEXEC) {
    return Status::Error(StatusCode::kAccessDenied, message);
  }
  return Status::IoError(message);
}

void CloseDescriptor(int* fd) {
  if (*fd >= 0) (void)close(*fd);
  *fd = -1;
}

// The spawn's file actions, destroyed on every return path.
class Actions {
 public:
  Actions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~Actions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  Actions(const Actions&) = delete;
  Actions& operator=(const Actions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

int AddOutput(Actions& actions, int target, int descriptor, const std::string& file) {
  if (descriptor >= 0) return posix_spawn_file_actions_adddup2(actions.get(), descriptor, target);
  if (file.empty()) return 0;
  return posix_spawn_file_actions_addopen(actions.get(), target, file.c_str(),
                                          O_WRONLY | O_CREAT | O_TRUNC, 0600);
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// Writes the whole text to fd with SIGPIPE blocked for this thread; a
// SIGPIPE our own write raised is taken back before the mask is restored,
// so a program that stopped reading never ends this process. False when
// the reader went away first.
bool WriteAll(int fd, std::string_view text) {
  sigset_t pipeOnly, previous, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  (void)pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  sigemptyset(&pending);
  (void)sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  bool taken = true;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    taken = false;
    if (errno == EPIPE && !pendingBefore) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipeOnly, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    break;
  }
  (void)pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return taken;
}

}  // namespace

Status RunWithInput(const SpawnRequest& request, std::string_view input, InputRunResult* result) {
  *result = InputRunResult();
  int ends[2] = {-1, -1};
  if (pipe2(ends, O_CLOEXEC) != 0) {
    return Status::IoError(request.program + ": cannot make a pipe: " + std::strerror(errno));
  }
  int readEnd = ends[0], writeEnd = ends[1];
  Actions actions;
  int error = actions.ok() ? 0 : ENOMEM;
  if (error == 0) error = posix_spawn_file_actions_adddup2(actions.get(), readEnd, 0);
  if (error == 0) error = AddOutput(actions, 1, request.standardOutput, request.outputFile);
  if (error == 0) error = AddOutput(actions, 2, request.standardError, request.errorFile);
  // Nothing else of ours reaches the program: an inherited write end would
  // keep its own standard input from ever ending.
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (error == 0 && !request.workingDirectory.empty()) {
    error = posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
  }
  pid_t pid = 0;
  if (error == 0) {
    std::vector<char*> argv = Pointers(request.argv);
    if (request.argv.empty()) argv.insert(argv.begin(), const_cast<char*>(request.program.c_str()));
    std::vector<char*> environment = Pointers(request.environment);
    std::fflush(nullptr);
    error = posix_spawn(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(),
                        environment.data());
  }
  CloseDescriptor(&readEnd);
  if (error != 0) {
    CloseDescriptor(&writeEnd);
    return StartError(request.program, error);
  }
  result->inputTaken = WriteAll(writeEnd, input);
  CloseDescriptor(&writeEnd);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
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
  return Status::Ok();
}

}  // namespace orvik
