/*
 * Carries one run from its arguments to its exit status: it opens the platform, fills an
 * InstallRun through StartUp, and then launches or installs.
 */
#include "install/orvik_program.h"

#include <memory>
#include <string>
#include <vector>

#include "install/install_run.h"
#include "install/usage.h"
#include "platform/own_path.h"
#include "platform/system_platform.h"

namespace orvik {

int RunOrvik(const std::vector<std::string>& args) {
  // Answered before the platform is opened, so help works without a usable setup.
  if (args.size() == 1 && args[0] == "--help") {
    PrintOut(kOrvikUsage);
    return kExitDone;
  }
  std::unique_ptr<SystemPlatform> system;
  SystemPlatformOptions options;
  // A console program: its questions and answers are lines, not a screen.
  options.console = false;
  Status opened = SystemPlatform::Open(options, &system);
  if (!opened.ok()) {
    PrintError("ORVIK: " + opened.message() + "\n");
    return kExitFailed;
  }
  InstallRun run;
  // These are borrowed pointers: system must outlive run.
  run.dos = system->platform().dos;
  run.netware = system->platform().netware;
  run.shell = system->platform().shell;
  Status own = OwnExecutablePath(&run.programPath);
  if (!own.ok()) {
    PrintError("ORVIK: " + own.message() + "\n");
    return kExitFailed;
  }
  run.overlayPath = OwnPathWithExtension(run.programPath, "OVR");
  int status = StartUp(args, system->environment(), &run);
  if (status != kGoOn) return status;
  // StartUp leaves candidateDir set only when its PUBLIC holds INPOST.EXE; an empty one means
  // installation.
  if (!run.candidateDir.empty()) return LaunchGateway(run, args);
  return InstallGateway(args, &run);
}

}  // namespace orvik
