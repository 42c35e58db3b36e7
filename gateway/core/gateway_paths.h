// Names of the gateway's own directories and files. Every path below the
// gateway directory is built here, by plain concatenation of gatewayDir
// (which ends with a backslash) and the names, so nobody else joins them.
#pragma once

#include <string>

#include "gateway/core/gateway_setup.h"

namespace orvik {

// gatewayDir + name + "\": "OUT\", "IN\", "OPARCEL\", "IPARCEL\", "PUBLIC\".
std::string GatewaySubdirectory(const GatewaySetup& setup, const std::string& name);
inline std::string OutDirectory(const GatewaySetup& s) { return GatewaySubdirectory(s, "OUT"); }
inline std::string InDirectory(const GatewaySetup& s) { return GatewaySubdirectory(s, "IN"); }
inline std::string OutParcelDirectory(const GatewaySetup& s) {
  return GatewaySubdirectory(s, "OPARCEL");
}
inline std::string InParcelDirectory(const GatewaySetup& s) {
  return GatewaySubdirectory(s, "IPARCEL");
}
inline std::string PublicDirectory(const GatewaySetup& s) {
  return GatewaySubdirectory(s, "PUBLIC");
}
// gatewayDir PUBLIC\ + fileName ("LIBRARY.ERR", "MESSAGE.WRK", ...).
std::string PublicFile(const GatewaySetup& setup, const std::string& fileName);
// gatewayDir OUT\ + fileName: a queued message.
std::string QueueFile(const GatewaySetup& setup, const std::string& fileName);

// Directory path with exactly one backslash at its end.
std::string WithTrailingBackslash(const std::string& dosDir);

}  // namespace orvik
