// DispatchMessage: decides what a queued request message asks for and has
// every request of it answered.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

Status DispatchMessage(Gateway& gateway);

}  // namespace orvik
