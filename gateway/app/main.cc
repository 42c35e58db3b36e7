// orvikgw: the gateway program. MHS (through the launcher) starts it with
// the gateway directory on its command line; one start is one run over the
// messages queued for the gateway.
#include <cstdlib>
#include <memory>
#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/run_cycle.h"
#include "gateway/core/status_screen_state.h"
#include "gateway/requests/dispatch.h"
#include "platform/dos_files.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  using namespace orvik;
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  const char* secret = std::getenv("LIBPWD");

  SystemPlatform system(DriveMap::FromEnvironment());
  Gateway gateway;
  gateway.platform = system.platform();
  std::unique_ptr<StatusScreen> screen = NewStatusScreen(gateway);
  LibraryRequests requests;
  return RunGateway(gateway, requests, commandTail, secret != nullptr ? secret : "");
}
