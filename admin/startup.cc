/*
 * Fills the AdminContext step by step and returns at the first step that fails. Later steps read
 * what earlier ones stored there, so the order matters: the gateway choice uses gatewayName, and
 * the default host is read from the mail directory as found the second time.
 */
#include "admin/startup.h"

#include "platform/ascii_case.h"
#include "platform/own_path.h"

namespace orvik {

StartupResult StartUp(const std::vector<std::string>& arguments, const std::string& ownPath,
                      const Environment& environment, AdminContext* context) {
  context->helpFileName = OwnPathWithExtension(ownPath, "HLP");
  context->gatewayName.clear();
  if (!arguments.empty()) {
    std::string name = AsciiUpperCase(arguments[0]);
    // The length is checked before the name is stored, so a name that is too long never reaches
    // the context.
    if (name.size() > kMaxGatewayNameLength) {
      return StartupFailure("Gateway name too long (at most " +
                                std::to_string(kMaxGatewayNameLength) + " characters):  " + name +
                                "\n",
                            true);
    }
    context->gatewayName = name;
  }
  StartupResult result = ReadMhsSetUp(environment, context);
  if (!result.ok) return result;
  // Again, now that the preferred server is known: a NetWare path without a
  // server names the default one.
  result = FindMailDirectory(environment, context);
  if (!result.ok) return result;
  result = ChooseGateway(context);
  if (!result.ok) return result;
  // An unreadable table leaves defaultHost empty here and does not fail the start-up.
  context->defaultHost = ReadDefaultHost(*context->dos, context->mailDir);
  return result;
}

StartupResult StartupFailure(std::string message, bool onStandardError) {
  StartupResult result;
  result.ok = false;
  result.message = std::move(message);
  result.onStandardError = onStandardError;
  result.exitStatus = kStartupFailureStatus;
  return result;
}

}  // namespace orvik
