/*
 * Builds the services of a run from one reading of the environment. Open checks the drive map and
 * the command time limit before it constructs anything, so on failure *system is left untouched;
 * the constructor then connects the services and fills platform_ with plain pointers to them.
 */
#include "platform/system_platform.h"

#include <utility>

#include "platform/file_system.h"

namespace orvik {

Status SystemPlatform::Open(SystemPlatformOptions options,
                            std::unique_ptr<SystemPlatform>* system) {
  Environment environment = ReadEnvironment();
  DriveMap drives;
  Status parsed = DriveMap::Parse(environment.drives, &drives);
  if (!parsed.ok()) {
    return Status::Invalid("ORVIK_DRIVES=" + environment.drives + ": " + parsed.message());
  }
  int timeLimit = 0;
  Status limited = ParseCommandTimeLimit(environment.commandTimeout, &timeLimit);
  if (!limited.ok()) return Status::Invalid("ORVIK_COMMAND_TIMEOUT=" + limited.message());
  *system = std::make_unique<SystemPlatform>(std::move(environment), std::move(drives), options);
  return Status::Ok();
}

// Members are initialised in the order of their declaration, so environment_ and dos_ exist before
// the services built on them. The initialisers read environment_ because the parameter has been
// moved from.
SystemPlatform::SystemPlatform(Environment environment, DriveMap drives,
                               SystemPlatformOptions options)
    : environment_(std::move(environment)),
      dos_(SystemFileSystem(environment_), std::move(drives)),
      clock_(NewSystemClock(environment_)),
      console_(options.console ? OpenConsole(environment_) : NewHeadlessConsole()),
      shell_(NewCommandInterpreter(dos_, environment_)),
      netware_(NewNetWare(environment_, dos_.drives(), dos_.fs())) {
  if (options.keepDirectoryListings) dos_.KeepDirectoryListings();
  // "\\SERVER\..." paths resolve below the NetWare stand-in's servers.
  if (netware_ != nullptr) {
    for (const FileServer& server : netware_->servers()) dos_.SetServer(server.name, server.hostRoot);
  }
  // These pointers own nothing and are valid only while this object lives; netware may be null.
  platform_.fs = &dos_.fs();
  platform_.dos = &dos_;
  platform_.clock = clock_.get();
  platform_.console = console_.get();
  platform_.shell = shell_.get();
  platform_.netware = netware_.get();
}

// Runs before the members are destroyed, so the console still exists.
SystemPlatform::~SystemPlatform() { console_->Close(); }

}  // namespace orvik
