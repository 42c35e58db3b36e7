/*
 * Starts a host program, blocks until it has ended and folds its wait status into one number; a
 * second function reads the running executable's path from a link under /proc. Failures to start
 * or to wait come back as a Status, while a program that ran and failed is an OK Status with a
 * nonzero exit status.
 */
#include "platform/program_start.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;

namespace orvik {

Status StartProgramAndWait(const std::string& hostProgram,
                           const std::vector<std::string>& arguments, int* exitStatus) {
  struct stat info;
  if (stat(hostProgram.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Status::NotFound(hostProgram + ": no such program");
  }
  // The pointers borrow the callers' strings, which outlive the spawn call; the closing null marks
  // the end of the vector.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(hostProgram.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawn returns the error number itself, so errno is not consulted here.
  int error = posix_spawn(&pid, hostProgram.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    return Status::Error(error == ENOENT ? StatusCode::kNotFound : StatusCode::kIoError,
                         hostProgram + ": cannot start: " + std::strerror(error));
  }
  int waitStatus = 0;
  while (waitpid(pid, &waitStatus, 0) < 0) {
    if (errno != EINTR)
      return Status::IoError(hostProgram + ": wait failed: " + std::strerror(errno));
  }
  if (WIFEXITED(waitStatus)) {
    *exitStatus = WEXITSTATUS(waitStatus);
  } else if (WIFSIGNALED(waitStatus)) {
    *exitStatus = 128 + WTERMSIG(waitStatus);
  } else {
    *exitStatus = 1;
  }
  return Status::Ok();
}

Status OwnExecutablePath(std::string* path) {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the path is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (n < 0) return Status::IoError(std::string("/proc/self/exe: ") + std::strerror(errno));
  path->assign(buffer, static_cast<size_t>(n));
  return Status::Ok();
}

}  // namespace orvik
