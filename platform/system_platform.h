// SystemPlatform: the real platform services of one program run, built from
// the environment (ORVIK_DRIVES, ORVIK_NETWARE, ORVIK_NOW, ORVIK_FAULT,
// ORVIK_HEADLESS, TERM, ORVIK_PATH, PATH, ORVIK_COMMAND_TIMEOUT), which it
// reads once. Each
// program's main opens one, hands out `platform` and takes the variables of
// its own (LIBPWD, MAIL, MV) from `environment`.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/netware.h"
#include "platform/platform.h"

namespace orvik {

struct SystemPlatformOptions {
  bool console = true;  // false: a headless console whatever the terminal
  // true: the DOS layer keeps the directories it reads for the whole run
  // (Dos::KeepDirectoryListings), for a program that is the only one
  // changing its tree while it runs.
  bool keepDirectoryListings = false;
};

class SystemPlatform {
 public:
  // Reads this process's environment and builds the platform on it.
  // kInvalidArgument, naming the variable and its value, when ORVIK_DRIVES
  // is malformed (a program must not run on drives it cannot see) or
  // ORVIK_COMMAND_TIMEOUT is (its commands would not get the limit meant).
  static Status Open(SystemPlatformOptions options, std::unique_ptr<SystemPlatform>* system);

  // The platform on a given environment; `drives` is its ORVIK_DRIVES, parsed.
  SystemPlatform(Environment environment, DriveMap drives, SystemPlatformOptions options = {});
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;
  ~SystemPlatform();

  const Environment& environment() const { return environment_; }
  Platform& platform() { return platform_; }
  Dos& dos() { return dos_; }

 private:
  Environment environment_;
  Dos dos_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<CommandInterpreter> shell_;
  std::unique_ptr<NetWare> netware_;
  Platform platform_;
};

}  // namespace orvik
