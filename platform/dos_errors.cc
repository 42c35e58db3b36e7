// DOS-style failures: the DOS path and the reason DOS would give.
#include <string>

#include "platform/dos_internal.h"

namespace orvik::dos_internal {

namespace {

// A number outside the table still gives text: 12 reads "error 12". So a failure message has a
// reason after its path whatever number comes in.
std::string Reason(int dosCode) {
  switch (dosCode) {
    case 1:
      return "function not supported";
    case 2:
      return "file not found";
    case 3:
      return "path not found";
    case 4:
      return "too many open files";
    case 5:
      return "access denied";
    case 13:
      return "invalid data";
    case 15:
      return "invalid drive";
    case 16:
      return "cannot remove the current directory";
    case 17:
      return "not the same device";
    case 29:
      return "write fault";
    case 30:
      return "read fault";
    case 31:
      return "general failure";
    case 32:
      return "sharing violation";
    case 39:
      return "disk full";
    case 53:
      return "network path not found";
    case 80:
      return "file exists";
    case 87:
      return "invalid parameter";
  }
  return "error " + std::to_string(dosCode);
}

}  // namespace

// Builds the message from path and reason and hands the DOS number on in the status as well: 32
// for "F:\A" gives "F:\A: sharing violation".
Status DosFailure(StatusCode code, int dosCode, const std::string& dosPath) {
  return Status::Error(code, dosPath + ": " + Reason(dosCode), dosCode);
}

// An OK status passes through unchanged, so a host call can be wrapped without testing it first.
// Of a failure just the code and DOS number survive; the host's own message is replaced.
Status DosError(const Status& host, const std::string& dosPath) {
  if (host.ok()) return host;
  return DosFailure(host.code(), host.dosCode(), dosPath);
}

}  // namespace orvik::dos_internal
