// The activity-log line of what this build of the gateway does not carry
// out (with the option steps, the options /DIR, /ZIP and /EXEC): the answer
// and the log say so plainly, and claim nothing else.
#pragma once

#include <string_view>

namespace orvik {

inline constexpr std::string_view kNotAvailableStatus =
    "        Status: NOT AVAILABLE IN THIS BUILD";

}  // namespace orvik
