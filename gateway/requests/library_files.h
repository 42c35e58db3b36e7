// The gateway files and directories the file library works with, and how a
// path of the file index or of a direct request becomes a DOS path: a path
// without a drive is taken from the gateway's PUBLIC directory (one rooted
// at "\" from the mail drive), so its meaning never depends on the current
// directory of the moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "gateway/core/gateway_setup.h"
#include "platform/dos_files.h"

namespace orvik {

inline constexpr std::string_view kLibraryIndexFile = "LIBRARY.DAT";
inline constexpr std::string_view kCatalogueFile = "LIBRARY.LST";
inline constexpr std::string_view kUserHelpFile = "LIBRARY.HLP";
inline constexpr std::string_view kAdminHelpFile = "LIBADMIN.HLP";
inline constexpr std::string_view kActivityLogFile = "LIBRARY.LOG";
inline constexpr std::string_view kMovedLogFile = "-LIBRARY.LOG";
inline constexpr std::string_view kLibraryConfigFile = "CONFIG.LIB";
inline constexpr std::string_view kMessageWorkFile = "MESSAGE.WRK";

// gatewayDir + "PUBLIC\" + name.
std::string PublicFilePath(const GatewaySetup& setup, std::string_view name);
// gatewayDir + "IPARCEL": where every attachment of an answer is put.
std::string AttachmentDirectory(const GatewaySetup& setup);
// gatewayDir + "OPARCEL\" + name: an attachment of a queued message.
std::string QueuedAttachmentPath(const GatewaySetup& setup, std::string_view name);

// The DOS path a library path stands for: as written when it has a drive
// (or is a UNC path), on the mail drive when it begins with "\", otherwise
// below the gateway's PUBLIC directory. Empty stays empty.
std::string LibraryPath(const GatewaySetup& setup, std::string_view path);

bool HasWildcards(std::string_view path);
// A file or directory matches the path (with wildcards: at least one entry,
// hidden, system and directory entries included). An empty path matches nothing.
bool TargetExists(const Dos& dos, const std::string& dosPath);
// The path names one file, without wildcards, that can be opened for reading.
bool IsReadableFile(Dos& dos, const std::string& dosPath);
// The total size of every entry matching the path (hidden, system and
// directory entries included); 0 when nothing matches or the path is invalid.
uint64_t TotalSizeOf(const Dos& dos, const std::string& dosPath);

}  // namespace orvik
