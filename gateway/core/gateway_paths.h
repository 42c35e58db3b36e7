// Names of the gateway's own directories and files. Every path below the
// gateway directory is built here, by plain concatenation of gatewayDir
// (which ends with a backslash) and the names, so nobody else joins them;
// the other files name a file of PUBLIC by one of the constants below.
#pragma once

#include <string>

#include "gateway/core/gateway_setup.h"

namespace orvik {

// Files of the gateway's PUBLIC directory.
inline constexpr char kLibraryIndexFile[] = "LIBRARY.DAT";
inline constexpr char kCatalogueFile[] = "LIBRARY.LST";
inline constexpr char kUserHelpFile[] = "LIBRARY.HLP";
inline constexpr char kAdminHelpFile[] = "LIBADMIN.HLP";
inline constexpr char kActivityLogFile[] = "LIBRARY.LOG";
inline constexpr char kMovedLogFile[] = "-LIBRARY.LOG";
inline constexpr char kDebugLogFile[] = "LIBRARY.DBG";
inline constexpr char kErrorLogFile[] = "LIBRARY.ERR";
inline constexpr char kLibraryConfigFile[] = "CONFIG.LIB";
inline constexpr char kMessageWorkFile[] = "MESSAGE.WRK";
inline constexpr char kInHandFile[] = "INHAND.DAT";
inline constexpr char kCommitJournalFile[] = "COMMIT.DAT";
inline constexpr char kPasswordProgram[] = "PASSWORD.EXE";
inline constexpr char kPasswordFile[] = "PASSWORD.DAT";
inline constexpr char kPassThroughFile[] = "PASSTHRU.SMF";

// Answer templates, also in PUBLIC.
inline constexpr char kAttachedTemplate[] = "ATTACHED.MSG";
inline constexpr char kNotFoundTemplate[] = "NOTFOUND.MSG";
inline constexpr char kWildCopyTemplate[] = "WILDCOPY.MSG";
inline constexpr char kImportedTemplate[] = "IMPORTED.MSG";
inline constexpr char kShowListTemplate[] = "SHOWLIST.MSG";
inline constexpr char kBadKeysTemplate[] = "BADKEYS.MSG";
inline constexpr char kZipErrorTemplate[] = "ZIPERR.MSG";
inline constexpr char kExecErrorTemplate[] = "EXECERR.MSG";
// The notices of the discussion lists.
inline constexpr char kAddedTemplate[] = "ADDLIST.MSG";
inline constexpr char kApprovalTemplate[] = "ADDREQST.MSG";
inline constexpr char kRemovedTemplate[] = "DELLIST.MSG";
inline constexpr char kAlreadyMemberTemplate[] = "ISMEMBER.MSG";
inline constexpr char kNotMemberTemplate[] = "NOTMEMB.MSG";
inline constexpr char kNoListToJoinTemplate[] = "NODLADD.MSG";
inline constexpr char kNoListToLeaveTemplate[] = "NODLDEL.MSG";
inline constexpr char kNoListToPostTemplate[] = "NODLDIST.MSG";
inline constexpr char kNoTextTemplate[] = "NOMSGTXT.MSG";
inline constexpr char kNotForSubscribersTemplate[] = "NOAUTODL.MSG";
inline constexpr char kNoRecipientsTemplate[] = "NORECIP.MSG";
inline constexpr char kAutomaticReplyTemplate[] = "DVASSIST.MSG";

// gatewayDir + name + "\": "OUT\", "IN\", "OPARCEL\", "IPARCEL\", "PUBLIC\".
std::string GatewaySubdirectory(const GatewaySetup& setup, const std::string& name);
// The five of them, built once per gateway directory and kept in the setup:
// a reference stays good while setup.gatewayDir is unchanged.
const GatewayDirectories& GatewaySubdirectories(const GatewaySetup& setup);
inline const std::string& OutDirectory(const GatewaySetup& s) {
  return GatewaySubdirectories(s).out;
}
inline const std::string& InDirectory(const GatewaySetup& s) { return GatewaySubdirectories(s).in; }
inline const std::string& OutParcelDirectory(const GatewaySetup& s) {
  return GatewaySubdirectories(s).outParcel;
}
inline const std::string& InParcelDirectory(const GatewaySetup& s) {
  return GatewaySubdirectories(s).inParcel;
}
inline const std::string& PublicDirectory(const GatewaySetup& s) {
  return GatewaySubdirectories(s).publicDir;
}
// The PUBLIC files every message names, kept with the directories.
inline const std::string& MessageWorkPath(const GatewaySetup& s) {
  return GatewaySubdirectories(s).messageWorkFile;
}
inline const std::string& LibraryIndexPath(const GatewaySetup& s) {
  return GatewaySubdirectories(s).libraryIndexFile;
}
inline const std::string& UserHelpPath(const GatewaySetup& s) {
  return GatewaySubdirectories(s).userHelpFile;
}
// gatewayDir PUBLIC\ + fileName ("LIBRARY.ERR", "MESSAGE.WRK", ...).
std::string PublicFile(const GatewaySetup& setup, const std::string& fileName);
// gatewayDir OUT\ + fileName: a queued message.
std::string QueueFile(const GatewaySetup& setup, const std::string& fileName);

// Directory path with exactly one backslash at its end.
std::string WithTrailingBackslash(const std::string& dosDir);
// The same without a copy where dosDir has its backslash: dosDir itself,
// else the path made in *storage.
const std::string& WithTrailingBackslash(const std::string& dosDir, std::string* storage);

}  // namespace orvik
