// Answers for what this build of the gateway does not carry out (with the
// option steps, the options /DIR, /ZIP and /EXEC). They say so plainly, in
// the answer and in the activity log, and claim nothing else.
#pragma once

#include <string>
#include <string_view>

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

inline constexpr std::string_view kNotAvailableStatus =
    "        Status: NOT AVAILABLE IN THIS BUILD";

// A whole answer to the sender of the message, with a log entry, saying that
// `what` (for example "Joining the discussion list SALES") is not available.
Status SendNotAvailableAnswer(Gateway& gateway, const std::string& option, const std::string& what);

}  // namespace orvik
