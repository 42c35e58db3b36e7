// What the run cycle hands a queued message to, and what it is told back.
// The core reads a message and answers what every gateway answers (MHS
// error reports, its own mail); the requests a message carries are answered
// by the layers above, which the program plugs in as a MessageHandler. The
// handler decides; only the run cycle's queue loop deletes or renames the
// queue file.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// What becomes of a queued message once it has been dealt with.
enum class Disposition {
  kHandled,   // answered or deliberately consumed: deleted from OUT
  kSetAside,  // kept, renamed with ".BAD" added, and never read again
};

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // Reads the handler's settings once per run, during start-up.
  virtual Status ReadSettings(Gateway& gateway) = 0;
  // Answers the requests of gateway.message, whose header has been read;
  // *disposition receives the decision. kCancelled when ESC was pressed.
  virtual Status Dispatch(Gateway& gateway, Disposition* disposition) = 0;
};

}  // namespace orvik
