// Install mode: the gateway's name, its host and gateway records in MHS,
// its directories, the kit's files, the password program and the launcher.
#include <optional>
#include <string>
#include <vector>

#include "install/file_copy.h"
#include "install/gateway_tree.h"
#include "install/install_run.h"
#include "install/prompts.h"
#include "mail/mail_directory.h"
#include "mail/netdir_registration.h"
#include "mail/netdir_table.h"
#include "platform/ascii_case.h"

namespace orvik {
namespace {

// The name given on the command line, when the operator wants it.
void TakeNamedGateway(const std::vector<std::string>& args, InstallRun* run) {
  // The length is measured on the whole argument, before the cut at the first blank. An argument
  // over the limit is passed over without a message, and ChooseGatewayName then decides the name.
  if (args.empty() || args[0].size() > kMaxGatewayNameLength) return;
  std::string name = args[0].substr(0, args[0].find_first_of(" \t"));
  if (name.empty()) return;
  // The index file marks a gateway as installed. MakeGatewayIndex creates it, so naming the same
  // gateway on a later run raises no question.
  if (run->dos->Exists(GatewayDirectoryPath(run->mailDir, name) + "PUBLIC\\LIBRARY.DAT")) {
    run->gatewayName = name;
    return;
  }
  PrintOut("Gateway " + name + " does not exist.\n");
  PrintOut("Create this gateway? (Y/N)  ");
  // A "no" leaves gatewayName unset, so ChooseGatewayName still looks for an installed gateway and
  // then asks for a name.
  if (AskYesNo(PrintOut)) run->gatewayName = name;
}

// A name taken from the command line comes first, then a gateway already installed, then the
// operator's answer.
int ChooseGatewayName(InstallRun* run) {
  if (!run->gatewayName.empty()) return kGoOn;
  if (FindGatewayDirectory(*run->dos, run->mailDir, &run->gatewayName)) {
    PrintOut("LIBRARY Gateway is installed as host " + run->gatewayName + ".\n");
    return kGoOn;
  }
  PrintError("Enter MHS host name for LIBRARY Gateway (default is LIBRARY): ");
  std::string answer;
  bool entered = ReadHostName(&answer);
  PrintError("\n");
  if (!entered) return kExitRefused;
  // Enter alone gives LIBRARY; a typed "sales" becomes "SALES".
  run->gatewayName = answer.empty() ? kDefaultGatewayName : AsciiUpperCase(answer);
  return kGoOn;
}

// The name is handed over by pointer, so InstallGateway builds gatewayDir only after this step:
// the path and the gateway record then use whatever name the call leaves.
void RegisterHost(InstallRun* run) {
  HostRegistration host;
  Status added =
      AddDirectoryHost(*run->dos, run->mailDir, &run->gatewayName, kGatewayDescription, &host);
  if (IsAdded(host.placement)) PrintOut("Adding host " + run->gatewayName + " to NETDIR.TAB.\n");
  if (!host.queueNote.empty()) PrintError(host.queueNote + "\n");
  // A table MHS holds is left alone; one that failed to be rewritten is
  // still whole, and the operator should know the host is not in it.
  if (host.tableOpened && !added.ok()) PrintError(added.message() + "\n");
}

// An existing index is kept as it is. Under Global MHS the directories are not made by this
// program, so an index that cannot be created there is taken as a gateway not yet defined, and the
// run ends. Otherwise the failure is passed over.
int MakeGatewayIndex(const InstallRun& run) {
  const std::string index = PublicPath(run, "LIBRARY.DAT");
  if (run.dos->Exists(index)) return kGoOn;
  DosFile file;
  if (run.dos->CreateNew(index, &file).ok()) return kGoOn;
  if (!run.globalMhs) return kGoOn;
  PrintOut("\n\aPLEASE DEFINE THE ORVIKON GATEWAY TO NETWARE GLOBAL MHS!\a\n");
  return kExitFailed;
}

// A password program already in PUBLIC is neither asked about nor replaced. The kit's copy is
// looked for only after a "yes", so a kit without it still installs when the operator declines.
int OfferPasswordProgram(const InstallRun& run) {
  if (run.dos->Exists(PublicPath(run, "PASSWORD.EXE"))) return kGoOn;
  PrintError("\nDo you want to allow non-indexed file access with the\n");
  PrintError(" default password generating program?  (Y/N)  ");
  if (!AskYesNo(PrintError)) return kGoOn;
  const std::string source = SourcePath(run, "PASSWORD.EXE");
  HostFileInfo info;
  if (!run.dos->fs().Stat(source, &info).ok()) return ReportMissingSource(source);
  return UpdateGatewayFile(run, source, "PASSWORD.EXE");
}

// The date and time of an installed file; none when it is absent.
std::optional<DosFileTime> InstalledTime(const InstallRun& run, const std::string& dosPath) {
  DosFileTime time;
  if (!run.dos->GetFileTime(dosPath, &time).ok()) return std::nullopt;
  return time;
}

// An absent file equals no shipped time, so it is copied. One differing field, even the second, is
// enough to replace a program.
bool SameTime(const std::optional<DosFileTime>& installed, const DosFileTime& shipped) {
  return installed.has_value() && installed->year == shipped.year &&
         installed->month == shipped.month && installed->day == shipped.day &&
         installed->hour == shipped.hour && installed->minute == shipped.minute &&
         installed->second == shipped.second;
}

// The programs are replaced whenever the shipped one differs in date or
// time, newer or older: the kit is what the operator means to run.
int UpdateProgram(const InstallRun& run, const std::string& source, const std::string& fileName) {
  std::optional<DosFileTime> installedTime = InstalledTime(run, PublicPath(run, fileName));
  HostFileInfo info;
  if (!run.dos->fs().Stat(source, &info).ok()) return ReportMissingSource(source);
  // The host time is turned into a DosFileTime first, so that both sides are compared in the same
  // form.
  if (SameTime(installedTime, DosTimeFromHost(info.modifiedSeconds))) return kGoOn;
  return UpdateGatewayFile(run, source, fileName);
}

int RegisterGateway(const InstallRun& run) {
  GatewayRegistration gateway;
  Status registered = RegisterGatewayRecord(*run.dos, run.mailDir, run.gatewayName,
                                            kGatewayDescription, run.gatewayName, &gateway);
  // Tested before the status, so that a table that could not be opened is reported with its path;
  // other failures print the status's own message.
  if (!gateway.tableOpened) {
    PrintOut("Error opening " + NetDirTablePath(run.mailDir) +
             ", gateway cannot be installed!\n\a");
    return kExitFailed;
  }
  if (!registered.ok()) {
    PrintError(registered.message() + "\n");
    return kExitFailed;
  }
  return kGoOn;
}

}  // namespace

// Each step relies on the ones before it: the name fixes the paths, and the directories must stand
// before files go into PUBLIC. A step that returns anything but kGoOn ends the run, and what was
// made up to then stays.
int InstallGateway(const std::vector<std::string>& args, InstallRun* run) {
  TakeNamedGateway(args, run);
  int status = ChooseGatewayName(run);
  if (status != kGoOn) return status;
  // The gateway directory is made inside GATES, so GATES has to come first. Its status is dropped
  // because it may well exist already.
  static_cast<void>(run->dos->MakeDirectory(run->mailDir + "GATES"));
  if (!run->globalMhs) RegisterHost(run);
  run->gatewayDir = run->mailDir + "GATES\\" + run->gatewayName;
  if (!run->globalMhs) MakeGatewayTree(*run->dos, run->gatewayDir);
  status = MakeGatewayIndex(*run);
  if (status != kGoOn) return status;
  for (const std::string& fileName : GatewayFiles()) {
    status = CopyGatewayFile(*run, fileName);
    if (status != kGoOn) return status;
  }
  status = OfferPasswordProgram(*run);
  if (status != kGoOn) return status;
  status = UpdateProgram(*run, run->programPath, "INPOST.EXE");
  if (status != kGoOn) return status;
  status = UpdateProgram(*run, run->overlayPath, "INPOST.OVR");
  if (status != kGoOn) return status;
  // The gateway record comes last, so a copy that failed above ends the run before this step
  // enters the gateway in the table.
  status = RegisterGateway(*run);
  if (status != kGoOn) return status;
  PrintOut("\nOrvikon is installed.\n");
  return kExitDone;
}

}  // namespace orvik
