// CONFIG.LIB: the gateway's small settings file in gatewayDir PUBLIC, read
// once at start-up (display name and the catalogue's column headings).
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// Sets displayName and the headings from CONFIG.LIB when it exists; keeps
// the defaults otherwise. A file that cannot be read is an error.
Status ReadLibraryConfig(Gateway& gateway);

}  // namespace orvik
