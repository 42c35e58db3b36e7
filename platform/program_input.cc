// SpawnAndWait with a pipe on the child's standard input.

#include "platform/program_input.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace orvik {
namespace {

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
  // The text goes in from a thread of its own while the program runs; the
  // writer's end closes when all is written, which ends the program's input.
  const int writeEnd = ends[1];
  std::thread writer([result, writeEnd, input] {
    result->inputTaken = WriteAll(writeEnd, input);
    (void)close(writeEnd);
  });
  SpawnRequest withInput = request;
  withInput.standardInput = ends[0];
  withInput.inputFile.clear();
  withInput.timeLimitSeconds = 0;
  int exitStatus = 0;
  const Status ran = SpawnAndWait(withInput, &exitStatus);
  // With the program gone (or never started), our read end was the last:
  // closing it ends a write the program left waiting.
  (void)close(ends[0]);
  writer.join();
  if (!ran.ok()) return ran;
  result->exitStatus = exitStatus;
  return Status::Ok();
}

}  // namespace orvik
