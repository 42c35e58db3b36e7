// Whether the gateway may write to an address. MHS routes every address on
// the gateway's own host (the name of its directory under GATES) back into
// this gateway's OUT, so an answer there would come back to be answered
// again, round after round; and an address without a user and a host cannot
// be delivered at all. The local MHS host, where the administrator lives, is
// an ordinary host.
#pragma once

#include <string_view>

#include "gateway/core/gateway_setup.h"

namespace orvik {

// The address's host (after its "@", without brace group or comment) is
// the gateway's own name, letter case ignored.
bool IsOnGatewayHost(const GatewaySetup& setup, std::string_view address);

// The address has a user and a host, and neither holds a path separator
// or a drive colon.
bool IsUsableReplyAddress(std::string_view address);

// The gateway may write to the address: it is usable and not on the
// gateway's own host.
bool MayWriteTo(const GatewaySetup& setup, std::string_view address);

// Both tests above over one reading of the address: unusable comes first.
enum class ReplyAddressCheck { kUsable, kUnusable, kOnGatewayHost };
ReplyAddressCheck CheckReplyAddress(const GatewaySetup& setup, std::string_view address);

}  // namespace orvik
