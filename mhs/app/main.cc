// mhs: the MHS stand-in. Builds the platform (file-system seam, DOS layer
// with the drives of ORVIK_DRIVES, clock) and runs one subcommand.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mhs/commands.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/own_path.h"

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
  Dos dos(SystemFileSystem(), drives);
  std::unique_ptr<Clock> clock = NewSystemClock();

  mhs::MhsContext context;
  context.dos = &dos;
  context.clock = clock.get();
  context.mailValue = std::getenv("MAIL");
  context.mvValue = std::getenv("MV");
  if (!OwnExecutablePath(&context.ownPath).ok()) context.ownPath = argv[0];

  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exitStatus = mhs::MhsMain(context, arguments);
  std::fflush(stdout);
  return exitStatus;
}
