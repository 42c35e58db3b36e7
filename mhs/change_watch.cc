#include "mhs/change_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>

namespace orvik::mhs {

namespace {

volatile sig_atomic_t stopSignal = 0;
// Written by the handler, so a wait in poll() ends at once.
int wakePipe[2] = {-1, -1};

void OnStopSignal(int signal) {
  const int saved = errno;
  stopSignal = signal;
  if (wakePipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
  }
  errno = saved;
}

void Drain(int fd) {
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

void CatchStopSignals() {
  if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait ends; the wait for a program retries on EINTR.
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

int StopSignal() { return stopSignal; }

ChangeWatch::~ChangeWatch() {
  if (fd_ >= 0) close(fd_);
}

bool ChangeWatch::Start() {
  if (fd_ < 0) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  return fd_ >= 0;
}

bool ChangeWatch::Watch(const std::string& hostDir, bool newEntries) {
  if (fd_ < 0) return false;
  uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_ONLYDIR;
  if (newEntries) mask |= IN_CREATE;
  return inotify_add_watch(fd_, hostDir.c_str(), mask) >= 0;
}

void ChangeWatch::Wait(double seconds) {
  if (stopSignal != 0) return;
  pollfd fds[2];
  nfds_t count = 0;
  if (wakePipe[0] >= 0) fds[count++] = {wakePipe[0], POLLIN, 0};
  if (fd_ >= 0) fds[count++] = {fd_, POLLIN, 0};
  const int milliseconds = static_cast<int>(std::ceil(std::fmin(seconds, 86400.0) * 1000));
  // An interrupted wait is over: a stop signal came, or none is expected.
  if (poll(fds, count, milliseconds < 0 ? 0 : milliseconds) <= 0) return;
  for (nfds_t i = 0; i < count; ++i) {
    if ((fds[i].revents & POLLIN) != 0) Drain(fds[i].fd);
  }
}

}  // namespace orvik::mhs
