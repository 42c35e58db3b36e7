// The one place that reads the process's environment.
#include "platform/environment.h"

#include <cstdlib>

// The process's environment is copied into one record, named variables through getenv and the
// complete list from environ.
extern char** environ;

namespace orvik {
namespace {

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  // The null test is needed because a std::string must not be built from a null pointer.
  return value != nullptr ? value : "";
}

}  // namespace

Environment ReadEnvironment() {
  Environment environment;
  environment.drives = Variable("ORVIK_DRIVES");
  environment.netware = Variable("ORVIK_NETWARE");
  environment.now = Variable("ORVIK_NOW");
  environment.fault = Variable("ORVIK_FAULT");
  // Presence alone counts, so ORVIK_HEADLESS=0 also gives true.
  environment.headless = std::getenv("ORVIK_HEADLESS") != nullptr;
  environment.terminal = Variable("TERM");
  environment.dosSearchPath = Variable("ORVIK_PATH");
  environment.hostSearchPath = Variable("PATH");
  environment.libraryPassword = Variable("LIBPWD");
  environment.passwordArgument = Variable("ORVIK_PASSWORD_ARGUMENT");
  environment.minimumFree = Variable("ORVIK_MIN_FREE");
  environment.commandTimeout = Variable("ORVIK_COMMAND_TIMEOUT");
  environment.lockWait = Variable("ORVIK_LOCK_WAIT");
  environment.mail = Variable("MAIL");
  environment.mhsRoot = Variable("MV");
  // The array ends with a null pointer; each string is copied, so later changes to the environment
  // do not reach the record.
  for (char** entry = environ; *entry != nullptr; ++entry) environment.variables.push_back(*entry);
  return environment;
}

}  // namespace orvik
