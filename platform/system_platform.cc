#include "platform/system_platform.h"

#include <utility>

#include "platform/file_system.h"

namespace orvik {

SystemPlatform::SystemPlatform(DriveMap drives, SystemPlatformOptions options)
    : dos_(SystemFileSystem(), std::move(drives)),
      clock_(NewSystemClock()),
      console_(options.console ? OpenConsole() : NewHeadlessConsole()),
      shell_(NewCommandInterpreter(dos_)),
      netware_(NewNetWareFromEnvironment()) {
  // "\\SERVER\..." paths resolve below the NetWare stand-in's servers.
  if (netware_ != nullptr) {
    for (const FileServer& server : netware_->servers()) dos_.SetServer(server.name, server.hostRoot);
  }
  platform_.fs = &dos_.fs();
  platform_.dos = &dos_;
  platform_.clock = clock_.get();
  platform_.console = console_.get();
  platform_.shell = shell_.get();
  platform_.netware = netware_.get();
}

SystemPlatform::~SystemPlatform() { console_->Close(); }

}  // namespace orvik
