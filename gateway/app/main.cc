// orvikgw: the gateway program. MHS (through the launcher) starts it with
// the gateway directory on its command line; one start is one run over the
// messages queued for the gateway.
#include <cstdlib>
#include <memory>
#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/run_cycle.h"
#include "gateway/core/status_screen_state.h"
#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

int main(int argc, char** argv) {
  using namespace orvik;
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  const char* secret = std::getenv("LIBPWD");

  Dos dos(SystemFileSystem(), DriveMap::FromEnvironment());
  std::unique_ptr<Clock> clock = NewSystemClock();
  std::unique_ptr<Console> console = OpenConsole();
  std::unique_ptr<CommandInterpreter> shell = NewCommandInterpreter(dos);

  Gateway gateway;
  gateway.platform.fs = &dos.fs();
  gateway.platform.dos = &dos;
  gateway.platform.clock = clock.get();
  gateway.platform.console = console.get();
  gateway.platform.shell = shell.get();
  std::unique_ptr<StatusScreen> screen = NewStatusScreen(gateway);

  int exitStatus = RunGateway(gateway, commandTail, secret != nullptr ? secret : "");
  console->Close();
  return exitStatus;
}
