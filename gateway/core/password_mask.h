// The access password never appears in what the gateway shows or writes:
// status lines, logs and mail carry a fixed mask in its place.
#pragma once

#include <string>

#include "gateway/core/gateway_setup.h"

namespace orvik {

inline constexpr char kPasswordMask[] = "********";

// The text with every occurrence of the access password (any case) replaced
// by kPasswordMask; unchanged when there is no password.
std::string MaskPassword(const GatewaySetup& setup, const std::string& text);

}  // namespace orvik
