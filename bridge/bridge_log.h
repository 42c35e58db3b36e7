// The bridge's log, PUBLIC\BRIDGE.LOG: one line per message received,
// refused, dropped or sent, "MM-DD-YYYY HH:MM:SS text", CR LF, appended
// with one write so concurrent receivers never interleave within a line.
#pragma once

#include <string>

#include "bridge/bridge_paths.h"
#include "platform/platform.h"
#include "platform/status.h"

namespace orvik::bridge {

Status AppendBridgeLog(Platform& platform, const BridgePaths& paths, const std::string& text);

}  // namespace orvik::bridge
