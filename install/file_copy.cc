/*
 * Installs kit files in the gateway's PUBLIC directory and tells the operator how it went.
 * CopyGatewayFile handles files that are copied only when absent, while UpdateGatewayFile
 * overwrites; both rely on CopyFileWithDate for the copy itself. The int results are meant to be
 * passed straight up: kGoOn lets the installation continue, and kExitFailed comes back once the
 * message has been printed.
 */
#include "install/file_copy.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace orvik {
namespace {

// With full reads, a file of 1200 bytes takes blocks of 500, 500 and 200, then an empty read that
// ends the loop.
inline constexpr size_t kCopyBlockSize = 500;
inline constexpr uint32_t kExecuteBits = 0111;

// Both files are rewound first, because a server copy that stopped part way may have moved their
// positions.
void CopyBlocks(DosFile& source, DosFile& destination) {
  if (!source.Seek(0, SEEK_SET).ok() || !destination.Seek(0, SEEK_SET).ok()) return;
  char block[kCopyBlockSize];
  for (;;) {
    size_t got = 0;
    if (!source.Read(block, sizeof(block), &got).ok() || got == 0) return;
    if (!destination.Write(block, got).ok()) return;
  }
}

void KeepExecutePermission(Dos& dos, const HostFileInfo& sourceInfo,
                           const std::string& destination) {
  // Bits are only added: a source of mode 0755 turns a copy of mode 0644 into 0755, and a source
  // without execute bits changes nothing.
  if ((sourceInfo.mode & kExecuteBits) == 0) return;
  std::string hostPath;
  HostFileInfo info;
  if (!dos.Resolve(destination, &hostPath, &info).ok()) return;
  static_cast<void>(dos.fs().SetMode(hostPath, info.mode | (sourceInfo.mode & kExecuteBits)));
}

}  // namespace

const std::vector<std::string>& GatewayFiles() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const std::vector<std::string> files = {
      "LIBRARY.DAT", "LIBRARY.HLP", "LIBADMIN.HLP", "CONFIG.LIB", "NOAUTODL.MSG", "NODLADD.MSG",
      "ADDLIST.MSG", "TEMPLATE.MSG", "ADDREQST.MSG", "NORECIP.MSG", "NOMSGTXT.MSG", "NOTMEMB.MSG",
      "ISMEMBER.MSG", "DELLIST.MSG", "NODLDEL.MSG", "NODLDIST.MSG", "IMPORTED.MSG", "ATTACHED.MSG",
      "NOTFOUND.MSG", "ZIPERR.MSG", "WILDCOPY.MSG", "EXECERR.MSG", "BADKEYS.MSG",
      // Without these every LISTS answer and every automatic-reply notice
      // would say its template is missing.
      "SHOWLIST.MSG", "DVASSIST.MSG"};
  return files;
}

bool CopyFileWithDate(Dos& dos, NetWare* netware, const std::string& source,
                      const std::string& destination) {
  DosFile in, out;
  // The source is opened first, so a missing one leaves an existing destination untouched rather
  // than emptied.
  if (!dos.OpenHostFile(source, &in).ok()) return false;
  if (!dos.Create(destination, &out).ok()) return false;
  HostFileInfo sourceInfo;
  bool known = in.Info(&sourceInfo).ok();
  uint64_t copied = 0;
  // The server's copy counts only if it reports the full size. If it moved 900 of 1200 bytes, or
  // the size is unknown, CopyBlocks starts again from the beginning.
  bool serverCopied = netware != nullptr && known &&
                      netware->FileServerFileCopy(in, out, sourceInfo.size, &copied).ok() &&
                      copied == sourceInfo.size;
  if (!serverCopied) CopyBlocks(in, out);
  // Both files are closed before the date is set, since a write finished later could stamp the
  // copy with the current time.
  static_cast<void>(out.Close());
  static_cast<void>(in.Close());
  if (known) {
    static_cast<void>(dos.SetFileTime(destination, DosTimeFromHost(sourceInfo.modifiedSeconds)));
    KeepExecutePermission(dos, sourceInfo, destination);
  }
  return true;
}

std::string SourcePath(const InstallRun& run, const std::string& fileName) {
  // Either kind of slash ends the directory part, so "C:\KIT\SETUP.EXE" gives "C:\KIT\" plus the
  // file name. A program path without one gives the bare name, which is then relative to the
  // current directory.
  size_t slash = run.programPath.find_last_of("\\/");
  if (slash == std::string::npos) return fileName;
  return run.programPath.substr(0, slash + 1) + fileName;
}

int ReportMissingSource(const std::string& source) {
  PrintOut("Error locating file " + source + ".\n\a");
  PrintOut("Orvikon not installed!\n");
  return kExitFailed;
}

int ReportFailedCopy() {
  PrintOut("\aError installing Orvikon Gateway.\n");
  PrintOut("Please verify that you have the necessary rights.\n");
  return kExitFailed;
}

std::string PublicPath(const InstallRun& run, const std::string& fileName) {
  // gatewayDir is joined without a trailing backslash of its own: "F:\GATE" gives
  // "F:\GATE\PUBLIC\CONFIG.LIB".
  return run.gatewayDir + "\\PUBLIC\\" + fileName;
}

int UpdateGatewayFile(const InstallRun& run, const std::string& source,
                      const std::string& fileName) {
  PrintOut("Updating Gateway " + fileName + "\n");
  if (!CopyFileWithDate(*run.dos, run.netware, source, PublicPath(run, fileName))) {
    return ReportFailedCopy();
  }
  return kGoOn;
}

int CopyGatewayFile(const InstallRun& run, const std::string& fileName) {
  // Tested before the source is looked for, so a file already installed may be absent from the
  // kit.
  if (run.dos->Exists(PublicPath(run, fileName))) return kGoOn;
  const std::string source = SourcePath(run, fileName);
  HostFileInfo info;
  // A directory of that name counts as a missing file.
  if (!run.dos->fs().Stat(source, &info).ok() || info.isDirectory) {
    return ReportMissingSource(source);
  }
  return UpdateGatewayFile(run, source, fileName);
}

}  // namespace orvik
