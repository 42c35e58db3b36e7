/*
 * Cuts the start-up settings out of the command tail by plain text search. TakeMailDirectory must
 * run first, because it stores the upper-cased commandLine that the other two functions read.
 */
#include "gateway/core/gateway_command_line.h"

#include "common/text.h"
#include "gateway/core/gateway_paths.h"

namespace orvik {

std::string TakeMailDirectory(const std::string& commandTail, GatewaySetup* setup) {
  size_t start = commandTail.find_first_not_of(" \t");
  setup->commandLine =
      start == std::string::npos ? std::string() : UpperCase(commandTail.substr(start));
  const std::string& line = setup->commandLine;
  if (line.empty()) return kNotAGatewayProcess;
  size_t gates = line.find("GATES");
  // At least two characters must precede GATES, since mailDrive is the first two of mailDir.
  if (gates == std::string::npos || gates < 2) return kInvalidMailDirectory;
  std::string before = line.substr(0, gates);
  size_t drive = before.find(":\\");
  // From "/T F:\MHS\MAIL\GATES\LIB", before is "/T F:\MHS\MAIL\" and drive is 4, so mailDir
  // becomes "F:\MHS\MAIL\" and mailDrive "F:".
  setup->mailDir = drive == std::string::npos || drive == 0 ? before : before.substr(drive - 1);
  setup->mailDrive = setup->mailDir.substr(0, 2);
  return std::string();
}

std::string TakeGatewayDirectory(GatewaySetup* setup) {
  const std::string& line = setup->commandLine;
  size_t drive = line.find(":\\");
  if (drive == std::string::npos || drive == 0) return kNoGatewayDirectory;
  size_t end = line.find(' ', drive);
  std::string dir =
      line.substr(drive - 1, end == std::string::npos ? std::string::npos : end - (drive - 1));
  setup->gatewayDir = WithTrailingBackslash(dir);

  static constexpr char kGatesPath[] = "MHS\\MAIL\\GATES\\";
  setup->gatewayName.clear();
  // A directory outside this path is still accepted and just leaves gatewayName empty.
  size_t at = FindIgnoreCase(setup->gatewayDir, kGatesPath);
  if (at != std::string::npos) {
    // sizeof counts the terminating NUL, hence the - 1; "F:\MHS\MAIL\GATES\LIB\" yields "LIB".
    size_t from = at + sizeof(kGatesPath) - 1;
    size_t slash = setup->gatewayDir.find('\\', from);
    if (slash != std::string::npos) {
      setup->gatewayName = Trim(setup->gatewayDir.substr(from, slash - from));
    }
  }
  return std::string();
}

void TakeSwitches(GatewaySetup* setup) {
  setup->debug = setup->commandLine.find("DEBUG") != std::string::npos;
  setup->step = setup->debug && setup->commandLine.find("STEP") != std::string::npos;
}

}  // namespace orvik
