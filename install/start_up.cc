// Start-up of both modes: the banner, the gateway directory of launch
// mode, the mail directory and the MHS version.
#include <string>
#include <vector>

#include "install/install_run.h"
#include "mail/mail_directory.h"
#include "mail/netdir_table.h"
#include "platform/ascii_case.h"

namespace orvik {
namespace {

// The last component of a normalised directory ("F:\MHS\MAIL\GATES\LIBRARY\"
// gives "LIBRARY").
std::string LastComponent(const std::string& dir) {
  std::string path = dir;
  if (!path.empty() && path.back() == '\\') path.pop_back();
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Launch mode needs a gateway directory whose PUBLIC holds the launcher;
// anything else on the command line makes the run an installation.
int TakeLaunchCandidate(const std::vector<std::string>& args, InstallRun* run) {
  if (args.size() < 2) return kGoOn;
  run->candidateDir = args[args.size() - 2];
  NormalizeNetPath(&run->candidateDir, run->netware);
  run->gatewayName = AsciiUpperCase(LastComponent(run->candidateDir));
  if (run->gatewayName.size() > kMaxGatewayNameLength) {
    PrintError("\aInvalid Gateway Name:  " + run->gatewayName + "!!!");
    return kExitRefused;
  }
  if (!run->dos->Exists(run->candidateDir + "PUBLIC\\INPOST.EXE")) {
    run->candidateDir.clear();
    run->gatewayName.clear();
  }
  return kGoOn;
}

int ReadMhsVersion(InstallRun* run) {
  std::string header;
  if (!ReadNetDirHeader(*run->dos, run->netware, run->mailDir, &header).ok()) {
    PrintOut("Error opening " + NetDirTablePath(run->mailDir) + "\a\n");
    return kExitFailed;
  }
  char letter = header.size() > kLocalHostVersionOffset ? header[kLocalHostVersionOffset] : '\0';
  if (!IsSupportedMhsVersion(letter)) {
    PrintOut(kUnsupportedMhsVersionMessage);
    return kExitFailed;
  }
  run->globalMhs = letter > 'F';
  return kGoOn;
}

}  // namespace

int StartUp(const std::vector<std::string>& args, const Environment& environment, InstallRun* run) {
  PrintOut("\nOrvikon v2.10\n");
  PrintOut("Gateway installer and launcher for MHS\n");
  int status = TakeLaunchCandidate(args, run);
  if (status != kGoOn) return status;
  Status found = ResolveMailDirectory(environment, run->netware, &run->mailDir);
  if (found.IsNotFound()) {
    PrintOut(kCannotLocateMhsMessage);
    return kExitFailed;
  }
  if (!found.ok()) {
    PrintOut(found.message() + "\n");
    return kExitFailed;
  }
  status = ReadMhsVersion(run);
  if (status != kGoOn) return status;
  if (run->netware != nullptr) {
    int connection = FileServerIdForPath(run->netware, run->mailDir);
    if (connection != 0) run->netware->SetPreferredConnection(connection);
  }
  return kGoOn;
}

}  // namespace orvik
