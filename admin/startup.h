// Start-up of the administration program, up to its first window: the help
// file name, the gateway argument, the mail directory (found twice: the
// second time on the preferred file server), NETDIR.TAB's first record with
// the MHS version rule and the preferred server, the gateway (running the
// installer when there is none and MHS is not running), and the local host.
// Nothing is drawn here; a failure ends the program with its message on
// the plain console.
#pragma once

#include <string>
#include <vector>

#include "admin/admin_context.h"
#include "platform/environment.h"

namespace orvik {

struct StartupResult {
  bool ok = true;
  // When not ok: the text to print exactly as it stands, the stream for it,
  // and the exit status.
  std::string message;
  bool onStandardError = false;
  int exitStatus = 0;
};

// Exit status after any start-up failure.
inline constexpr int kStartupFailureStatus = 255;

// `arguments` are the command line's (argv[1] on); `ownPath` is the host
// path of the running program. `context` brings the platform services and
// receives everything found.
StartupResult StartUp(const std::vector<std::string>& arguments, const std::string& ownPath,
                      const Environment& environment, AdminContext* context);

// The steps of StartUp, each answering a failure or ok.
// The mail directory from MV and MAIL.
StartupResult FindMailDirectory(const Environment& environment, AdminContext* context);
// The mail directory, then NETDIR.TAB's first record: the preferred server
// of the table, the MHS version rule, the preferred server of the mail
// directory.
StartupResult ReadMhsSetUp(const Environment& environment, AdminContext* context);
// The gateway named on the command line (context->gatewayName), or else the
// first installed one, running the installer when there is none.
StartupResult ChooseGateway(AdminContext* context);
// The local host name of NETDIR.TAB, upper case; empty when the table
// cannot be read.
std::string ReadDefaultHost(Dos& dos, const std::string& mailDir);

StartupResult StartupFailure(std::string message, bool onStandardError);

}  // namespace orvik
