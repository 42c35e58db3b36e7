// The bridge's sending side as INPOST.EXE runs it, for the send benchmark:
// the platform from the environment, the settings from the bridge's
// PUBLIC\BRIDGE.CFG, then RunSend.
//
//   bridge_send_runner MAILDIR NAME
#include <cstdio>
#include <memory>

#include "bridge/send.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: bridge_send_runner MAILDIR NAME\n", stderr);
    return 64;
  }
  std::unique_ptr<orvik::SystemPlatform> system;
  orvik::Status opened = orvik::SystemPlatform::Open({.console = false}, &system);
  if (!opened.ok()) {
    std::fprintf(stderr, "%s\n", opened.message().c_str());
    return 70;
  }
  orvik::bridge::BridgeContext context;
  context.platform = &system->platform();
  context.environment = &system->environment();
  context.paths = orvik::bridge::PathsOfBridge(argv[1], argv[2]);
  orvik::Status read =
      orvik::bridge::ReadBridgeConfig(system->dos(), context.paths.config, &context.config);
  if (!read.ok()) {
    std::fprintf(stderr, "%s\n", read.message().c_str());
    return 78;
  }
  orvik::bridge::SendSummary summary;
  return orvik::bridge::RunSend(context, &summary);
}
