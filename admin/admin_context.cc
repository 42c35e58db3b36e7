/*
 * Concatenates without adding a separator, because mailDir already ends in a backslash; the result
 * ends in one too.
 */
#include "admin/admin_context.h"

namespace orvik {

std::string GatewayPublicDir(const AdminContext& context) {
  return context.mailDir + "GATES\\" + context.gatewayName + "\\PUBLIC\\";
}

}  // namespace orvik
