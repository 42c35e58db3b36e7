// Choosing the gateway, with the installer as the way to one when none is
// installed.
#include <string>

#include "admin/startup.h"
#include "mail/mail_directory.h"

namespace orvik {
namespace {

std::string MhsRunningMarker(const std::string& mailDir) {
  return mailDir + "PUBLIC\\MAISER00.DAT";
}

// MHS keeps its marker file open while it runs; a marker that cannot be
// had exclusively (or is missing) means MHS may be using the files the
// installer would change.
bool MhsIsStopped(Dos& dos, const std::string& mailDir) {
  DosFile marker;
  if (!dos.Open(MhsRunningMarker(mailDir), DosAccess::kReadWrite, DosShare::kExclusive, &marker)
           .ok()) {
    return false;
  }
  (void)marker.Close();
  return true;
}

}  // namespace

StartupResult ChooseGateway(AdminContext* context) {
  Dos& dos = *context->dos;
  if (!context->gatewayName.empty()) {
    if (!dos.Exists(GatewayDirectory(*context) + "PUBLIC\\LIBRARY.DAT")) {
      return StartupFailure("Gateway not found:  " + context->gatewayName + "\n\a", false);
    }
    return {};
  }
  if (FindGatewayDirectory(dos, context->mailDir, &context->gatewayName)) return {};
  if (!MhsIsStopped(dos, context->mailDir)) {
    return StartupFailure("\aPlease exit MHS on your MHS server to continue.\n", true);
  }
  // The installer's own result does not matter: whether a gateway is there
  // afterwards does.
  int exitStatus = 0;
  if (context->shell != nullptr) (void)context->shell->Run("ORVIK", &exitStatus);
  if (FindGatewayDirectory(dos, context->mailDir, &context->gatewayName)) return {};
  return StartupFailure("Orvikon Gateway is not installed.\nPlease execute ORVIK.EXE to install.\n",
                        true);
}

}  // namespace orvik
