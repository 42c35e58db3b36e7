// The state of one run of the installer and launcher, and the steps that
// work on it. The program's own files (the kit it ships in) are found by
// host path beside its executable; everything of MHS and the gateway is
// reached through DOS paths built from the mail directory.
//
// A step returns kGoOn to let the run continue, or the exit status the run
// ends with; what the operator is told has been printed by then.
#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/netware.h"

namespace orvik {

inline constexpr int kGoOn = -1;
inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitFailed = 255;

inline constexpr char kDefaultGatewayName[] = "LIBRARY";
inline constexpr char kGatewayDescription[] = "Orvikon";
inline constexpr size_t kMaxGatewayNameLength = 8;

struct InstallRun {
  Dos* dos = nullptr;
  NetWare* netware = nullptr;  // null without a NetWare shell
  CommandInterpreter* shell = nullptr;
  std::string programPath;   // host path of this executable
  std::string overlayPath;   // host path of the gateway program beside it
  std::string candidateDir;  // the gateway directory of launch mode, ends with "\"
  std::string gatewayName;
  std::string mailDir;     // ends with "\"
  std::string gatewayDir;  // mailDir + "GATES\" + gatewayName, no "\" at the end
  bool globalMhs = false;  // NetWare Global MHS: only the gateway record is written
};

// The banner, the launch candidate, the mail directory, the MHS version.
int StartUp(const std::vector<std::string>& args, const Environment& environment, InstallRun* run);
// Runs the gateway program with the arguments as given and waits for it.
int LaunchGateway(const InstallRun& run, const std::vector<std::string>& args);
// Registers, lays out and fills the gateway directory.
int InstallGateway(const std::vector<std::string>& args, InstallRun* run);

// Prints text on standard output or standard error as it is.
void PrintOut(const std::string& text);
void PrintError(const std::string& text);

}  // namespace orvik
