// Starting a host program with a text on its standard input and waiting for
// it: how a message is handed to a mail transfer agent's sendmail command.
// posix_spawn, never a shell; the text goes through a pipe while the program
// runs, so a text larger than the pipe never deadlocks. Writes are retried on
// EINTR, and a program that stops reading (or never starts to) gives this
// process no SIGPIPE: the text is then reported as not taken.
#pragma once

#include <string_view>

#include "platform/process_spawn.h"
#include "platform/status.h"

namespace orvik {

struct InputRunResult {
  // The program's exit code, or 128 + the signal number when a signal ended it.
  int exitStatus = 0;
  // Every byte of the text went into the pipe before the program closed it.
  bool inputTaken = false;
};

// Runs request.program with request.argv and request.environment, the text
// on its standard input; its standard output and error go where the request
// sends them (inherited when it names nothing). request.standardInput,
// inputFile and timeLimitSeconds are not used. An error only when the
// program cannot be started or waited for.
Status RunWithInput(const SpawnRequest& request, std::string_view input, InputRunResult* result);

}  // namespace orvik
