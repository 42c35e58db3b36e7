// mhs: the MHS stand-in. Builds the platform (a bad ORVIK_DRIVES is
// reported) and runs one subcommand.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "mhs/commands.h"
#include "platform/own_path.h"
#include "platform/system_platform.h"

int main(int argc, char** argv) {
  using namespace orvik;
  std::unique_ptr<SystemPlatform> system;
  Status opened = SystemPlatform::Open(SystemPlatformOptions{.console = false}, &system);
  // No context exists yet, so this complaint goes straight to stderr.
  if (!opened.ok()) {
    std::fprintf(stderr, "mhs: %s\n", opened.message().c_str());
    return mhs::kExitUsage;
  }
  const Environment& environment = system->environment();

  mhs::MhsContext context;
  // The context borrows from `system`: the file access, the clock and the two C strings below
  // point into it, so it has to outlive MhsMain. The environment list is a copy.
  context.dos = &system->dos();
  context.clock = system->platform().clock;
  context.mailValue = environment.mail.c_str();
  context.mvValue = environment.mhsRoot.c_str();
  context.environment = environment.variables;
  // argv[0] is a fallback and may be a bare or relative name.
  if (!OwnExecutablePath(&context.ownPath).ok()) context.ownPath = argv[0];

  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exitStatus = mhs::MhsMain(context, arguments);
  std::fflush(stdout);
  return exitStatus;
}
