// Copying the kit's files into the gateway's PUBLIC directory. A copy keeps
// the source's date and time, which is how the launcher and the gateway
// program are later told up to date; on Linux it also keeps the source's
// execute permission, so the copied programs can still be started. An
// installed data file or template is never replaced: the administrator
// may have edited it.
#pragma once

#include <string>
#include <vector>

#include "install/install_run.h"
#include "platform/dos_files.h"
#include "platform/netware.h"

namespace orvik {

// The data and template files of the kit, in the order they are copied.
const std::vector<std::string>& GatewayFiles();

// Copies the host file `source` to the DOS path `destination` (created, or
// an existing file emptied), asking the file server to do it first. False
// only when either file cannot be opened; a failing read or write ends the
// copy without saying so.
bool CopyFileWithDate(Dos& dos, NetWare* netware, const std::string& source,
                      const std::string& destination);

// The DOS path of the file `fileName` in the gateway's PUBLIC.
std::string PublicPath(const InstallRun& run, const std::string& fileName);

// Copies the host file `source` to the gateway's PUBLIC as `fileName`,
// saying so; kGoOn, or the exit status of a failed copy.
int UpdateGatewayFile(const InstallRun& run, const std::string& source,
                      const std::string& fileName);

// The kit's file `fileName` (found beside the program) into the gateway's
// PUBLIC, unless it is there already.
int CopyGatewayFile(const InstallRun& run, const std::string& fileName);

// The host path of a file shipped beside the program.
std::string SourcePath(const InstallRun& run, const std::string& fileName);

// What the operator is told when a kit file is missing, or a copy failed.
int ReportMissingSource(const std::string& source);
int ReportFailedCopy();

}  // namespace orvik
