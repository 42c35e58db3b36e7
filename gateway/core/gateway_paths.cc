#include "gateway/core/gateway_paths.h"

namespace orvik {

std::string WithTrailingBackslash(const std::string& dosDir) {
  if (!dosDir.empty() && (dosDir.back() == '\\' || dosDir.back() == '/')) return dosDir;
  return dosDir + "\\";
}

std::string GatewaySubdirectory(const GatewaySetup& setup, const std::string& name) {
  return WithTrailingBackslash(setup.gatewayDir) + name + "\\";
}

std::string PublicFile(const GatewaySetup& setup, const std::string& fileName) {
  return PublicDirectory(setup) + fileName;
}

std::string QueueFile(const GatewaySetup& setup, const std::string& fileName) {
  return OutDirectory(setup) + fileName;
}

}  // namespace orvik
