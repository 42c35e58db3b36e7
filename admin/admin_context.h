// AdminContext: what the administration program knows for its whole run,
// found once at start-up and handed, with the windowing kit, to every
// screen: the platform services it works through, the mail directory, the
// gateway, the local host that completes addresses, the help file and the
// windows of the frame. Screens are functions of the kit and this record.
#pragma once

#include <string>
#include <vector>

#include "mail/mail_directory.h"
#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"
#include "platform/netware.h"
#include "tui/window_stack.h"

namespace orvik {

// The gateway argument is refused when longer: the name is copied into a
// buffer that holds no more.
inline constexpr size_t kMaxGatewayNameLength = 23;
inline constexpr size_t kMaxLists = 100;

// The windows that stay open from the frame's building to the exit.
struct AdminFrame {
  WindowId background = 0;
  WindowId title = 0;
  WindowId keyLine = 0;
};

struct AdminContext {
  Dos* dos = nullptr;
  FileSystem* fs = nullptr;  // host files: the help file
  CommandInterpreter* shell = nullptr;
  NetWare* netware = nullptr;  // null without a NetWare shell

  std::string mailDir;       // ends in "\"
  std::string gatewayName;   // upper case, the directory under GATES
  std::string defaultHost;   // upper case; empty when NETDIR.TAB gave none
  std::string helpFileName;  // host path
  AdminFrame frame;

  // The browser's entries, "%-8s - %-30s" of each list's name and
  // description; at most kMaxLists.
  std::vector<std::string> listTable;
  // The list the subscriber editor works on: the name the settings form
  // showed last.
  std::string currentListName;
};

// The directory of the gateway being changed, as GatewayDirectoryPath gives it.
inline std::string GatewayDirectory(const AdminContext& context) {
  return GatewayDirectoryPath(context.mailDir, context.gatewayName);
}

}  // namespace orvik
