// Gateway: the context of one gateway run, handed to every operation of the
// gateway program: the platform services, the run-wide settings, the message
// in hand and the values the request handlers show in the Job Status box.
#pragma once

#include <string>
#include <vector>

#include "gateway/core/gateway_setup.h"
#include "gateway/core/inbound_message.h"
#include "platform/platform.h"

namespace orvik {

class RunActivityLog;
class RunCommit;
class StatusScreen;
class TemplateCache;

// Per-request values that the status screen and the log show.
struct RequestDisplay {
  std::string answerSubject;    // the answer's subject once a handler has set one
  std::string operationPrefix;  // e.g. "COPY: "; empty when none
  std::string listName;         // the discussion list in hand (empty when none)
  std::string listDescription;
};

struct Gateway {
  Platform platform;
  GatewaySetup setup;
  InboundMessage message;
  RequestDisplay display;
  int messageNumber = 0;  // 1-based number of the message in hand; 0 before the loop
  StatusScreen* screen = nullptr;
  // Where answers and attachment copies wait to be published: the run's
  // one commit (set by the run cycle, or by a test).
  RunCommit* commit = nullptr;
  // LIBRARY.LOG kept open for the run (set by the run cycle); null: every
  // entry opens the file itself.
  RunActivityLog* activityLog = nullptr;
  // The answer templates as the run read them (set by the run cycle); null:
  // every answer reads its template from the file.
  TemplateCache* templates = nullptr;
};

}  // namespace orvik
