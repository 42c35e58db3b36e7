// Starting a host program with posix_spawn and waiting for it. The only
// place where the command interpreter meets the operating system's process
// calls; no shell is ever involved.
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik {

struct SpawnRequest {
  std::string program;            // host path, used as it stands (no search)
  std::vector<std::string> argv;  // argv[0] included
  int standardInput = -1;         // -1: inherited
  int standardOutput = -1;        // -1: inherited
  std::string workingDirectory;   // empty: inherited
};

// Starts the program with this process's environment and only standard
// input, output and error open, and waits for it (EINTR-safe). *exitStatus
// is the program's exit code, or 128 + the signal number when a signal ended
// it. An error when the program cannot be started.
Status SpawnAndWait(const SpawnRequest& request, int* exitStatus);

}  // namespace orvik
