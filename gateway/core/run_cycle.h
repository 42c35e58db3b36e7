// The gateway's run cycle: one start of the program is one run. Start-up
// (screen, command line, directory table, settings, switches), the queue
// scan, the security information, every queued message processed and
// disposed of (deleted when handled, set aside with ".BAD" otherwise), the
// summary. Every failure ends the run through one error path, which logs a
// line in LIBRARY.ERR and sets the message in hand aside; ESC ends the run
// with the message in hand left queued.
#pragma once

#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/message_handler.h"

namespace orvik {

// Runs the whole run on `gateway` (platform and screen set up by the
// caller), handing each request message to `handler`. `commandTail` is the
// program's command line; `secret` the value of LIBPWD, handed to
// PASSWORD.EXE. Returns the exit status, always 0.
int RunGateway(Gateway& gateway, MessageHandler& handler, const std::string& commandTail,
               const std::string& secret);

}  // namespace orvik
