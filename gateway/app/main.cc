// orvikgw: the gateway program. MHS (through the launcher) starts it with
// the gateway directory on its command line; one start is one run over the
// messages queued for the gateway.
#include <cstdio>
#include <memory>
#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/run_cycle.h"
#include "gateway/core/status_screen_state.h"
#include "gateway/requests/dispatch.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  using namespace orvik;
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  std::unique_ptr<SystemPlatform> system;
  Status opened = SystemPlatform::Open({}, &system);
  if (!opened.ok()) {
    std::fprintf(stderr, "orvikgw: %s\n", opened.message().c_str());
    return 2;
  }
  Gateway gateway;
  gateway.platform = system->platform();
  gateway.setup.passwordArgument = system->environment().passwordArgument == "1";
  std::unique_ptr<StatusScreen> screen = NewStatusScreen(gateway);
  LibraryRequests requests;
  return RunGateway(gateway, requests, commandTail, system->environment().libraryPassword);
}
