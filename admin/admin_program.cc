/*
 * Takes the program from its arguments to its exit status in stages, several of which can end the
 * run early. Start-up fills one AdminContext while the terminal is still plain; the console is
 * opened after that, and the screens run on it. The context holds plain pointers taken from the
 * system object, which therefore has to stay alive until the screens have ended.
 */
#include "admin/admin_program.h"

#include <cstdio>
#include <memory>

#include "admin/screens.h"
#include "admin/startup.h"
#include "platform/own_path.h"
#include "platform/system_platform.h"

namespace orvik {

const char kAdministrationUsage[] =
    "usage: orvikadm [gateway]\n"
    "Creates, changes and deletes the discussion lists of an Orvikon gateway and their\n"
    "subscribers, full-screen. The gateway is the directory GATES\\<gateway> of the MHS\n"
    "mail directory; without one the first gateway installed there is taken, and when\n"
    "there is none the installer ORVIK is run (once MHS has been stopped).\n"
    "\n"
    "Environment:\n"
    "  MV             the DOS directory that holds MHS: the mail directory is MV\\MHS\\MAIL\n"
    "  MAIL           the mail directory itself, in place of MV's\n"
    "  ORVIK_DRIVES   DOS drive letters on host directories: F=/srv/mhs;G=/mnt/g\n"
    "  ORVIK_NETWARE  NetWare file servers on host directories: FS1=/srv/fs1;FS2=/srv/fs2\n"
    "  ORVIK_PATH     DOS directories searched for the installer, before PATH\n"
    "  TERM           the terminal; standard input and output must both be one\n"
    "F1 shows help on every screen. Exit status: 0, or 255 when start-up fails.\n";

namespace {

constexpr char kNeedsTerminal[] =
    "orvikadm: standard input and output must be a terminal (and ORVIK_HEADLESS unset): "
    "the administration program is full-screen\n";

// Answers the status it was given, so that a caller can report a failure and leave in one return
// statement.
int Fail(const std::string& message, bool onStandardError, int exitStatus) {
  std::fputs(message.c_str(), onStandardError ? stderr : stdout);
  std::fflush(onStandardError ? stderr : stdout);
  return exitStatus;
}

}  // namespace

int RunAdministration(const std::vector<std::string>& arguments) {
  // Handled before the platform is opened, so the usage can be printed even where start-up would
  // fail. Only the first argument is looked at.
  if (!arguments.empty() && arguments[0] == "--help") {
    std::fputs(kAdministrationUsage, stdout);
    return 0;
  }
  std::unique_ptr<SystemPlatform> system;
  SystemPlatformOptions options;
  // The console is opened once start-up has found the gateway, so that its
  // failures, and the installer, have the plain terminal.
  options.console = false;
  Status opened = SystemPlatform::Open(options, &system);
  if (!opened.ok())
    return Fail("orvikadm: " + opened.message() + "\n", true, kStartupFailureStatus);

  std::string ownPath;
  // Not knowing the path does not end the run: the bare program name is handed to StartUp in its
  // place.
  if (!OwnExecutablePath(&ownPath).ok()) ownPath = "orvikadm";
  Platform& platform = system->platform();
  AdminContext context;
  context.dos = platform.dos;
  context.fs = platform.fs;
  context.shell = platform.shell;
  context.netware = platform.netware;
  StartupResult started = StartUp(arguments, ownPath, system->environment(), &context);
  // StartUp decides the stream and the status of its own failures, so both are passed on
  // unchanged.
  if (!started.ok) return Fail(started.message, started.onStandardError, started.exitStatus);

  std::unique_ptr<Console> console = OpenConsole(system->environment());
  // Tested before the kit is built, so that no window is opened without a terminal to show it.
  if (console->headless()) return Fail(kNeedsTerminal, true, kStartupFailureStatus);
  WindowKit kit(console->screen(), console->keyboard());
  int exitStatus = RunScreens(kit, context);
  // The exit status is already held at this point, so closing the console does not change it.
  console->Refresh();
  console->Close();
  return exitStatus;
}

}  // namespace orvik
