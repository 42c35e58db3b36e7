// Finding MHS: the mail directory from MV and MAIL, network paths in their
// canonical form, the first gateway directory of this product, the file
// server a path lies on, the first record of NETDIR.TAB with the
// preferred-server rule, and the MHS version rule. The administration
// program and the installer both find MHS through these, so they agree on
// every directory.
//
// Paths are DOS paths. A directory always ends in one "\". The NetWare
// shell is optional everywhere: with none (a null NetWare) there is no
// default server name, every connection is 0 and no preferred server is set.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/netware.h"
#include "platform/status.h"

namespace orvik {

// What both programs print when MV is not set.
inline constexpr char kCannotLocateMhsMessage[] =
    "Cannot Locate MHS, Please set MV environmental variable.\n";
// What both programs print for an MHS version they do not support.
inline constexpr char kUnsupportedMhsVersionMessage[] =
    "This version of Orvikon only supports MHS versions 1.2 thru 2.0.\n\n\a";

// Longer mail directories are refused: every path is built from it, and the
// programs' buffers were never meant to hold more.
inline constexpr size_t kMaxMailDirectoryLength = 149;

// Rewrites a path into canonical form: cut at its first blank or tab, upper
// case, a NetWare "SERVER/VOLUME:dir" or "VOLUME:dir" form turned into
// "\\SERVER\VOLUME\dir" (the default file server when no server is named),
// ending in exactly one "\". "SYS:MHS/MAIL" gives "\\FS1\SYS\MHS\MAIL\" on
// default server FS1; "F:" and "F:\" both give "F:\".
void NormalizeNetPath(std::string* path, const NetWare* netware);

// MV, upper-cased and normalised, plus "MHS\MAIL\"; MAIL, when set,
// normalised, in its place. kNotFound when MV is not set (even with MAIL),
// kInvalidArgument saying so when the result is longer than
// kMaxMailDirectoryLength.
Status ResolveMailDirectory(const Environment& environment, const NetWare* netware,
                            std::string* mailDir);

// mailDir + "GATES\" + gatewayName + "\": a gateway's directory (mailDir
// ends with a backslash).
std::string GatewayDirectoryPath(const std::string& mailDir, const std::string& gatewayName);

// The first entry of mailDir "GATES\*." (in directory search order) that
// holds "PUBLIC\LIBRARY.DAT"; false when there is none, also when GATES is
// missing or cannot be searched.
bool FindGatewayDirectory(Dos& dos, const std::string& mailDir, std::string* gatewayName);

// The connection (1 to 8) of the file server a path lies on: a drive's from
// the drive connection table, a "\\SERVER\..." path's by the server's place
// in the name table (names compared without regard to case); 0 for any
// other path, an unconnected drive or an unknown server.
int FileServerIdForPath(const NetWare* netware, const std::string& path);

// Reads the first kNetDirRecordSize bytes of mailDir's NETDIR.TAB (fewer
// when the file is shorter), opened read-only with sharing deny-none. With
// a NetWare shell, the server that holds the table becomes the preferred
// connection. Fails, naming the table's DOS path, when it cannot be opened
// or read.
Status ReadNetDirHeader(Dos& dos, NetWare* netware, const std::string& mailDir,
                        std::string* header);

// The MHS versions both programs support: the version letters A, B, F, G.
bool IsSupportedMhsVersion(char letter);

}  // namespace orvik
