// Starting a host program with posix_spawn and waiting for it: the one way
// the command interpreter, mhs, the tests and the benchmarks start programs.
// No shell is ever involved.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik {

struct SpawnRequest {
  std::string program;            // host path, used as it stands (no search)
  std::vector<std::string> argv;  // argv[0] included
  // The program's whole environment, "NAME=value" entries; nothing of this
  // process's own is added.
  std::vector<std::string> environment;
  // Each standard stream goes to a descriptor of ours when one is given
  // (>= 0), else to a host file when one is named (input opened for reading;
  // output and error created, or emptied, for writing), else is inherited.
  int standardInput = -1;
  int standardOutput = -1;
  int standardError = -1;
  std::string inputFile;
  std::string outputFile;
  std::string errorFile;
  std::string workingDirectory;  // empty: inherited
  // Seconds the program may run; 0 waits for it however long it takes. With
  // a limit the program starts a process group of its own, and when the
  // time is up that whole group (the program and whatever it started) is
  // killed.
  double timeLimitSeconds = 0;
};

struct SpawnResult {
  // The program's exit code, or 128 + the signal number when a signal ended it.
  int exitStatus = 0;
  double cpuSeconds = 0;  // the user and system time the program used
  bool timedOut = false;  // the time limit ran out and the program's group was killed
};

// Starts the program with only standard input, output and error open, and
// waits for it (EINTR-safe), at most its time limit. An error when the
// program cannot be started or a stream's file cannot be opened; a program
// killed at its time limit is OK with `timedOut` set.
Status SpawnAndWait(const SpawnRequest& request, SpawnResult* result);
// The same, for callers that want only the exit status.
Status SpawnAndWait(const SpawnRequest& request, int* exitStatus);

}  // namespace orvik
