// mhs: the MHS stand-in. Builds the platform (the drives of ORVIK_DRIVES,
// checked here so a bad value is reported) and runs one subcommand.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mhs/commands.h"
#include "platform/dos_files.h"
#include "platform/own_path.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  using namespace orvik;
  orvik::DriveMap drives;
  const char* drivesValue = std::getenv("ORVIK_DRIVES");
  if (drivesValue != nullptr) {
    Status status = DriveMap::Parse(drivesValue, &drives);
    if (!status.ok()) {
      std::fprintf(stderr, "mhs: ORVIK_DRIVES=%s: %s\n", drivesValue, status.message().c_str());
      return mhs::kExitUsage;
    }
  }
  SystemPlatform system(drives, SystemPlatformOptions{.console = false});

  mhs::MhsContext context;
  context.dos = &system.dos();
  context.clock = system.platform().clock;
  context.mailValue = std::getenv("MAIL");
  context.mvValue = std::getenv("MV");
  if (!OwnExecutablePath(&context.ownPath).ok()) context.ownPath = argv[0];

  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exitStatus = mhs::MhsMain(context, arguments);
  std::fflush(stdout);
  return exitStatus;
}
