// Every directory and file name of the bridge's gateway directory: the one
// place that builds them. Directories end in one "\".
#pragma once

#include <string>

#include "bridge/bridge_config.h"

namespace orvik::bridge {

inline constexpr const char* kBridgeConfigFile = kBridgeConfigName;
inline constexpr char kBridgeLogFile[] = "BRIDGE.LOG";

struct BridgePaths {
  std::string name;        // the bridge's MHS host name, upper case: "SMTP"
  std::string mailDir;     // the MHS mail directory, "F:\MHS\MAIL\"
  std::string gatewayDir;  // mailDir + "GATES\" + name + "\"
  std::string in;          // gatewayDir + "IN\": messages from the Internet, for MHS
  std::string out;         // gatewayDir + "OUT\": messages for the Internet
  std::string inParcel;    // gatewayDir + "IPARCEL\"
  std::string outParcel;   // gatewayDir + "OPARCEL\"
  std::string publicDir;   // gatewayDir + "PUBLIC\"
  std::string config;      // publicDir + "BRIDGE.CFG"
  std::string log;         // publicDir + "BRIDGE.LOG"
  std::string inpost;      // publicDir + "INPOST.EXE"
};

// The paths of gateway `name` (upper-cased) under mailDir (ending in "\").
BridgePaths PathsOfBridge(const std::string& mailDir, const std::string& name);

}  // namespace orvik::bridge
