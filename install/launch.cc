// Launch mode: the copy installed as INPOST.EXE starts the gateway program
// installed beside it as INPOST.OVR.
#include <string>
#include <vector>

#include "install/install_run.h"

namespace orvik {

// MHS waits for the launcher, so the launcher waits for the gateway however
// long its run takes; the gateway's own exit status is its own business.
int LaunchGateway(const InstallRun& run, const std::vector<std::string>& args) {
  int gatewayStatus = 0;
  if (!run.shell->RunProgram(run.overlayPath, args, &gatewayStatus).ok()) {
    PrintError("Error Executing " + run.overlayPath + ".\n");
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace orvik
