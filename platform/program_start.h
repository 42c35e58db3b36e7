// Starting a program directly: posix_spawn of a host executable with an
// argument vector (no shell, no command-line parsing, arguments handed on
// exactly as given) and the caller's environment, then waiting for it. Used
// where a caller must pass DOS paths on unchanged, as MHS does when it starts
// a gateway. Also the program's own path (/proc/self/exe).
#pragma once

#include <string>
#include <vector>

#include "platform/status.h"

namespace orvik {

// Runs `hostProgram` with argv[0] = hostProgram and then `arguments`, waits,
// and gives its exit status (128 + signal number when a signal ended it).
// kNotFound when the program does not exist, another error when it cannot
// be started.
Status StartProgramAndWait(const std::string& hostProgram,
                           const std::vector<std::string>& arguments, int* exitStatus);

// The real path of the running executable.
Status OwnExecutablePath(std::string* path);

}  // namespace orvik
