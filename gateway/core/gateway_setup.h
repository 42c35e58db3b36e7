// GatewaySetup: the run-wide settings of one gateway run, filled during
// start-up and read by every part of the gateway.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// The gateway's subdirectories as gateway_paths.h names them, built once for
// the gatewayDir they were built from.
struct GatewayDirectories {
  bool built = false;
  std::string builtFor;  // the gatewayDir they were built from
  std::string out, in, outParcel, inParcel, publicDir;
  // The files of PUBLIC that every message names.
  std::string messageWorkFile, libraryIndexFile, userHelpFile;
};

struct GatewaySetup {
  std::string commandLine;                 // command tail, leading blanks/tabs removed, upper-cased
  std::string mailDir;                     // "F:\MHS\MAIL\" (ends with a backslash)
  std::string mailDrive;                   // "F:"
  std::string gatewayDir;                  // "F:\MHS\MAIL\GATES\LIBRARY\" (ends with a backslash)
  std::string gatewayName;                 // %gateway%; empty when not below MHS\MAIL\GATES\ .
  std::string hostName;                    // %mailserv%, upper case
  std::string hostDescription;             // %hostname%
  std::string adminName;                   // upper case; the administrator is adminName @ hostName
  std::string displayName = "Orvikon";     // %gwname%, CONFIG.LIB line 1
  std::string keywordHeading = "Keyword";  // CONFIG.LIB line 2
  std::string descriptionHeading = "Description";  // CONFIG.LIB line 3
  std::string version = "2.10a";
  std::string mcbOptionsLine = "MCB-Options: NNNODDD";
  bool debug = false;
  bool step = false;
  std::string accessPassword;  // first line of PASSWORD.DAT; empty: no remote access
  // The password program also receives the secret as its one argument
  // (ORVIK_PASSWORD_ARGUMENT=1); by default only through LIBPWD.
  bool passwordArgument = false;
  // Free bytes the file system of IN must have before a message is taken
  // (ORVIK_MIN_FREE); 0: 1 MB plus the message and its attachment.
  uint64_t minimumFree = 0;
  // How long a request waits for a discussion list's subscribers file that
  // another program (the administration program) holds (ORVIK_LOCK_WAIT,
  // milliseconds); the message then waits in the queue for the next run.
  int listLockWaitMs = 5000;
  std::string passThroughKeyword;  // first line of PASSTHRU.SMF; empty when none
  std::vector<std::string> queue;  // queued file names in OUT, at most 99
  // Kept by gateway_paths.cc, which alone reads it.
  mutable GatewayDirectories directories;
};

// The host's MHS administrator, adminName @ hostName: who gets copies of
// error answers and reports.
inline std::string AdministratorAddress(const GatewaySetup& setup) {
  return setup.adminName + " @ " + setup.hostName;
}
// The header line that sends an answer's copy to the administrator.
inline std::string AdministratorCopiesLine(const GatewaySetup& setup) {
  return "Copies-to: " + AdministratorAddress(setup);
}

}  // namespace orvik
