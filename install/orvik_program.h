// ORVIK: the installer of the gateway and, installed in the gateway's
// PUBLIC as INPOST.EXE, the launcher through which MHS starts the gateway
// program. One run is one pass; the exit status is 0 when done, 1 when
// refused (an invalid gateway name, a cancelled host name, a gateway
// program that cannot be started) and 255 for every other failure.
#pragma once

#include <string>
#include <vector>

namespace orvik {

// Runs the program on its arguments (argv[1..]); returns its exit status.
int RunOrvik(const std::vector<std::string>& args);

}  // namespace orvik
