/*
 * Joins the bridge's paths as plain strings, without touching the disk. mailDir must already end
 * in a backslash: "F:\MHS\MAIL\" and "smtp" give "F:\MHS\MAIL\GATES\SMTP\", on which the remaining
 * paths are built.
 */
#include "bridge/bridge_paths.h"

#include "common/text.h"

namespace orvik::bridge {

BridgePaths PathsOfBridge(const std::string& mailDir, const std::string& name) {
  BridgePaths paths;
  paths.name = UpperCase(name);
  paths.mailDir = mailDir;
  paths.gatewayDir = mailDir + "GATES\\" + paths.name + "\\";
  paths.in = paths.gatewayDir + "IN\\";
  paths.out = paths.gatewayDir + "OUT\\";
  paths.inParcel = paths.gatewayDir + "IPARCEL\\";
  paths.outParcel = paths.gatewayDir + "OPARCEL\\";
  paths.publicDir = paths.gatewayDir + "PUBLIC\\";
  paths.config = paths.publicDir + kBridgeConfigFile;
  paths.log = paths.publicDir + kBridgeLogFile;
  paths.inpost = paths.publicDir + "INPOST.EXE";
  return paths;
}

}  // namespace orvik::bridge
