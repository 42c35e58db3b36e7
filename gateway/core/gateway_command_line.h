// The gateway's command line: the command tail MHS (through the launcher)
// hands the program, from which start-up takes the mail directory, the
// gateway directory and the DEBUG and STEP switches. Pure functions; each
// returns the start-up failure message, empty when the step succeeds.
#pragma once

#include <string>

#include "gateway/core/gateway_setup.h"

namespace orvik {

inline constexpr char kNotAGatewayProcess[] = "Orvikon must only be run as a gateway process";
inline constexpr char kInvalidMailDirectory[] = "Invalid Mail Directory Parameters";
inline constexpr char kNoGatewayDirectory[] = "Can't find Gateway Directory!";
inline constexpr char kNoNetdirTable[] = "Can't find NETDIR.TAB!";

// Sets commandLine (leading blanks and tabs removed, upper-cased), mailDir
// and mailDrive from the text before the first "GATES".
std::string TakeMailDirectory(const std::string& commandTail, GatewaySetup* setup);
// Sets gatewayDir (from the drive letter before the first ":\" up to the
// next blank; a missing final backslash is added) and gatewayName.
std::string TakeGatewayDirectory(GatewaySetup* setup);
// DEBUG anywhere in the line sets debug; STEP counts only with DEBUG.
void TakeSwitches(GatewaySetup* setup);

}  // namespace orvik
