// posix_spawn and wait4 behind a Status.

#include "platform/process_spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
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

  pid_t pid = 0;
  error = posix_spawn(&pid, request.program.c_str(), actions.get(), nullptr, argv.data(),
                      environment.data());
  if (error != 0) return SpawnError(request.program, error);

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
