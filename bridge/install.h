// orvikbridge install: lays out GATES\NAME\ (IN, OUT, IPARCEL, OPARCEL,
// PUBLIC), registers the host and gateway records in NETDIR.TAB, writes
// PUBLIC\BRIDGE.CFG and installs the program itself as PUBLIC\INPOST.EXE,
// saying on context.out what it did. Run again, it changes only what
// differs.
#pragma once

#include <string>

#include "bridge/bridge_context.h"

namespace orvik::bridge {

struct InstallOptions {
  std::string name = kDefaultBridgeName;
  BridgeConfig config;  // domain, lists domain, library, sendmail from the options
};

int RunInstall(BridgeContext& context, const InstallOptions& options);

}  // namespace orvik::bridge
