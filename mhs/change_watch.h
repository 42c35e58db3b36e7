// Waiting, in mhs watch, for mail to arrive or for the word to stop: the
// kernel's change notices (inotify) on the queue directories where it gives
// them, a plain timeout where it does not, and SIGTERM or SIGINT, which end
// any wait at once. A stop signal never interrupts a program being waited
// for: it only sets the flag that the watch reads between runs, so a
// running gateway finishes its run.
#pragma once

#include <string>

namespace orvik::mhs {

// Catches SIGTERM and SIGINT from now on. Programs started afterwards get
// the default handling back, as every exec gives it.
void CatchStopSignals();
// The stop signal that came, 0 while none has.
int StopSignal();

class ChangeWatch {
 public:
  ChangeWatch() = default;
  ~ChangeWatch();
  ChangeWatch(const ChangeWatch&) = delete;
  ChangeWatch& operator=(const ChangeWatch&) = delete;

  // Starts the change notices; false when the kernel gives none, so that
  // every wait lasts its whole timeout (or until a stop signal).
  bool Start();
  bool started() const { return fd_ >= 0; }
  // Watches a host directory for files written and closed or moved in and,
  // with `newEntries`, for entries made in it (new gateway directories).
  // Watching one again changes nothing; false when it cannot be watched.
  bool Watch(const std::string& hostDir, bool newEntries = false);
  // Waits until a watched directory changes, a stop signal comes or
  // `seconds` pass; changes that came meanwhile are taken together.
  void Wait(double seconds);

 private:
  int fd_ = -1;
};

}  // namespace orvik::mhs
