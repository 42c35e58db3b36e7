// The first header lines of an answer to a request: the SMF-70 line, whom it
// is from and to, the MCB options and its importance.
#pragma once

#include <string>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// "From: " line of an answer to a request: the gateway's own address with its
// display name, or the requester's address when the answer goes elsewhere.
std::string AnswerFromLine(const Gateway& gateway);

// Writes "SMF-70", the From line, "To: " + replyAddress, the MCB options and
// "Importance: Low".
Status WriteAnswerHead(const Gateway& gateway, Answer& answer);

}  // namespace orvik
