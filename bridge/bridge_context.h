// What every mode of orvikbridge works with: the platform, the bridge's
// paths and settings, and the streams it reports on.
#pragma once

#include <cstdio>
#include <string>

#include "bridge/bridge_config.h"
#include "bridge/bridge_paths.h"
#include "platform/environment.h"
#include "platform/platform.h"

namespace orvik::bridge {

struct BridgeContext {
  Platform* platform = nullptr;
  const Environment* environment = nullptr;
  BridgePaths paths;
  BridgeConfig config;
  std::FILE* in = stdin;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

}  // namespace orvik::bridge
