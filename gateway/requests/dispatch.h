// The request dispatch: decides what a queued message asks for and hands each
// request to the code that answers it. Runs once per message, after
// ProcessMessage has taken the header apart.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Classifies gateway.message and answers it; sets message.handled when the
// message was dealt with. kCancelled when the operator pressed ESC.
Status DispatchMessage(Gateway& gateway);

}  // namespace orvik
