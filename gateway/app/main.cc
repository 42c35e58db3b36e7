// orvikgw: the gateway program. MHS (through the launcher) starts it with
// the gateway directory on its command line; one start is one run over the
// messages queued for the gateway.
#include <cstdio>
#include <cstdlib>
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
  Status opened = SystemPlatform::Open({.keepDirectoryListings = true}, &system);
  if (!opened.ok()) {
    std::fprintf(stderr, "orvikgw: %s\n", opened.message().c_str());
    return 2;
  }
  Gateway gateway;
  gateway.platform = system->platform();
  gateway.setup.passwordArgument = system->environment().passwordArgument == "1";
  const std::string& minimumFree = system->environment().minimumFree;
  if (!minimumFree.empty()) {
    if (minimumFree.find_first_not_of("0123456789") != std::string::npos ||
        minimumFree.size() > 18) {
      std::fprintf(stderr, "orvikgw: ORVIK_MIN_FREE=%s: not a number of bytes\n",
                   minimumFree.c_str());
      return 2;
    }
    gateway.setup.minimumFree = std::strtoull(minimumFree.c_str(), nullptr, 10);
  }
  const std::string& lockWait = system->environment().lockWait;
  if (!lockWait.empty()) {
    if (lockWait.find_first_not_of("0123456789") != std::string::npos || lockWait.size() > 9) {
      std::fprintf(stderr, "orvikgw: ORVIK_LOCK_WAIT=%s: not a number of milliseconds\n",
                   lockWait.c_str());
      return 2;
    }
    gateway.setup.listLockWaitMs = std::atoi(lockWait.c_str());
  }
  std::unique_ptr<StatusScreen> screen = NewStatusScreen(gateway);
  LibraryRequests requests;
  return RunGateway(gateway, requests, commandTail, system->environment().libraryPassword);
}
