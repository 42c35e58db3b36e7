// SystemPlatform: the real platform services of one program run, built from
// the environment (ORVIK_DRIVES, ORVIK_NETWARE, ORVIK_NOW, ORVIK_FAULT,
// ORVIK_HEADLESS). Each program's main makes one and hands out `platform`.
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/netware.h"
#include "platform/platform.h"

namespace orvik {

struct SystemPlatformOptions {
  bool console = true;  // false: a headless console whatever the terminal
};

class SystemPlatform {
 public:
  explicit SystemPlatform(DriveMap drives, SystemPlatformOptions options = {});
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;
  ~SystemPlatform();

  Platform& platform() { return platform_; }
  Dos& dos() { return dos_; }

 private:
  Dos dos_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<CommandInterpreter> shell_;
  std::unique_ptr<NetWare> netware_;
  Platform platform_;
};

}  // namespace orvik
