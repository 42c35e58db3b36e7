// CONFIG.LIB: the display name and the two catalogue headings, one per line.
#pragma once

#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

Status ReadLibraryConfig(Gateway& gateway);

}  // namespace orvik
