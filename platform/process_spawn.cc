// posix_spawn and waitpid behind a Status.

#include "platform/process_spawn.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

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
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

}  // namespace

Status SpawnAndWait(const SpawnRequest& request, int* exitStatus) {
  *exitStatus = 0;
  FileActions actions;
  if (!actions.ok()) return Status::IoError(request.program + ": cannot prepare the start");
  int error = 0;
  if (request.standardInput >= 0) {
    error = posix_spawn_file_actions_adddup2(actions.get(), request.standardInput, 0);
  }
  if (error == 0 && request.standardOutput >= 0) {
    error = posix_spawn_file_actions_adddup2(actions.get(), request.standardOutput, 1);
  }
  // The child gets no other handle of ours: an inherited descriptor would
  // keep the gateway's files (and their sharing locks) open behind it.
  if (error == 0) error = posix_spawn_file_actions_addclosefrom_np(actions.get(), 3);
  if (error == 0 && !request.workingDirectory.empty()) {
    error = posix_spawn_file_actions_addchdir_np(actions.get(), request.workingDirectory.c_str());
  }
  if (error != 0) return SpawnError(request.program, error);

  std::vector<char*> argv;
  for (const std::string& argument : request.argv)
    argv.push_back(const_cast<char*>(argument.c_str()));
  if (argv.empty()) argv.push_back(const_cast<char*>(request.program.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  error = posix_spawn(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(), environ);
  if (error != 0) return SpawnError(request.program, error);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return Status::IoError(request.program + ": cannot wait: " + std::strerror(errno));
    }
  }
  if (WIFEXITED(status)) {
    *exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    *exitStatus = 128 + WTERMSIG(status);
  } else {
    *exitStatus = 255;
  }
  return Status::Ok();
}

}  // namespace orvik
