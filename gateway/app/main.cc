// orvikgw: the gateway program. MHS (through the launcher) starts it with
// the gateway directory on its command line; one start is one run over the
// messages queued for the gateway.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gateway/core/gateway.h"
#include "gateway/core/run_cycle.h"
#include "gateway/core/status_screen_state.h"
#include "gateway/requests/dispatch.h"
#include "platform/system_platform.h"

namespace {

// Turns the command line and environment into one gateway run. main opens the system platform,
// copies its services and the checked environment settings into a Gateway, attaches a status
// screen, and hands everything to RunGateway, whose result becomes the exit status. Setup problems
// are reported on stderr and end the program with 2 before any screen exists or any run begins.
constexpr const char* kUsage =
    "usage: orvikgw [DEBUG [STEP]] GATEWAY-DIRECTORY [...]\n"
    "The Orvikon gateway: one start is one run over the messages MHS has queued\n"
    "in the gateway's OUT directory; every answer goes to IN for MHS to deliver.\n"
    "\n"
    "MHS starts it, never a person: through the launcher PUBLIC\\INPOST.EXE of the\n"
    "gateway directory (the installer ORVIK puts it there and the gateway itself\n"
    "beside it as INPOST.OVR), with the gateway directory as a DOS path with\n"
    "its drive and a trailing backslash, second to last, for example\n"
    "  INPOST.EXE F:\\MHS\\MAIL\\GATES\\LIBRARY\\ LIBRARY\n"
    "On Linux the MHS stand-in does the same: mhs run LIBRARY, or mhs watch.\n"
    "DEBUG writes every status line to PUBLIC\\LIBRARY.DBG as well; STEP (with\n"
    "DEBUG) waits for a key after each. The run ends with exit status 0, also\n"
    "when it stopped on an error (then written to PUBLIC\\LIBRARY.ERR).\n"
    "\n"
    "environment:\n"
    "  ORVIK_DRIVES   drive letters mapped to host directories (F=/srv/mhs;G=/mnt/g)\n"
    "  LIBPWD         the secret PUBLIC\\PASSWORD.EXE makes the day's remote-access\n"
    "                 password from (handed to it in its environment)\n"
    "  ORVIK_PASSWORD_ARGUMENT  1: hand LIBPWD to PASSWORD.EXE as its argument too\n"
    "  ORVIK_MIN_FREE bytes IN's disk must have free before a message is taken\n"
    "                 (default 1 MB plus the message and its attachment)\n"
    "  ORVIK_PATH     DOS directories (; between) searched for programs it runs\n"
    "  PATH           host directories searched after them\n"
    "  ORVIK_NETWARE  NetWare servers and their host directories (FS1=/srv/fs1)\n"
    "  ORVIK_NOW      MM-DD-YYYY HH:MM:SS: the date and time of the whole run\n"
    "  ORVIK_HEADLESS set: no screen even on a terminal; status lines on output\n"
    "  TERM           the terminal the status screen is drawn on\n"
    "  ORVIK_FAULT    for fault tests: OP:N:WHAT fails or ends the Nth operation\n";

}  // namespace

// Objects are built in dependency order and destroyed in reverse: the screen goes before the
// gateway it was given, and the platform goes last. Keep that order when adding locals. The help
// text is given only when --help is the sole argument; beside others it is passed on as part of
// the command tail.
int main(int argc, char** argv) {
  using namespace orvik;
  // A person asking; MHS always names the gateway directory.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return 0;
  }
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
  // An unset or empty value leaves the setup's own default in place.
  if (!minimumFree.empty()) {
    // Digits only, because strtoull would accept "-1" and wrap it to a huge number. Eighteen
    // digits stay below 2^64, so the conversion cannot overflow.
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
    // Nine digits at most: 999999999 still fits a 32-bit int, so atoi stays within range.
    if (lockWait.find_first_not_of("0123456789") != std::string::npos || lockWait.size() > 9) {
      std::fprintf(stderr, "orvikgw: ORVIK_LOCK_WAIT=%s: not a number of milliseconds\n",
                   lockWait.c_str());
      return 2;
    }
    gateway.setup.listLockWaitMs = std::atoi(lockWait.c_str());
  }
  // Not used by name again, but the pointer must live until RunGateway returns.
  std::unique_ptr<StatusScreen> screen = NewStatusScreen(gateway);
  LibraryRequests requests;
  return RunGateway(gateway, requests, commandTail, system->environment().libraryPassword);
}
