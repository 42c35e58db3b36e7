// The MHS host the LIBRARY gateway serves, as both sides of the bridge need
// it: inbound recipients are addressed to the gateway there, and outbound
// messages from there are the library's own.
#pragma once

#include <string>

#include "bridge/bridge_config.h"
#include "bridge/bridge_paths.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik::bridge {

// The host of NETDIR.TAB's record of gateway config.library, upper case;
// the gateway's own name when the table has no such record. An error when
// the table cannot be read.
Status LibraryHostOf(Dos& dos, const BridgePaths& paths, const BridgeConfig& config,
                     std::string* host);

}  // namespace orvik::bridge
