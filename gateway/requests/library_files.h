// How a path of the file index or of a direct request becomes a DOS path: a path without a drive is
// taken from the gateway's PUBLIC directory (one rooted at "\" from the mail drive), so its meaning
// never depends on the current directory of the moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gateway/core/gateway_paths.h"
#include "gateway/core/gateway_setup.h"
#include "platform/dos_files.h"

namespace orvik {

// The DOS path a library path stands for: as written when it has a drive
// and a root (or is a UNC path), on the mail drive when it begins with "\",
// otherwise below the gateway's PUBLIC directory ("D:NAME" on another drive:
// below that drive's root). Empty stays empty.
std::string LibraryPath(const GatewaySetup& setup, std::string_view path);

bool HasWildcards(std::string_view path);
// The entries that match the path, hidden, system and directory entries
// included; none when there is no such entry or the name is one no DOS
// program could give. Any other failure of the search is returned.
Status FindTargetEntries(const Dos& dos, const std::string& dosPath,
                         std::vector<DosDirEntry>* entries);
// Only "no such file" makes a target missing: any other failure to look
// for it or open it is a failure of the file system and is returned.
//
// *exists: a file or directory matches the path (with wildcards: at least
// one entry, hidden, system and directory entries included). An empty path
// matches nothing.
Status TargetExists(const Dos& dos, const std::string& dosPath, bool* exists);
// *readable: the path names one file, without wildcards, that is there and
// opens for reading (a directory or a pattern is not readable).
Status CheckReadableFile(Dos& dos, const std::string& dosPath, bool* readable);
// As CheckReadableFile, keeping the file open in *file when it is readable;
// *size is its size then.
Status OpenReadableFile(Dos& dos, const std::string& dosPath, DosFile* file, bool* readable,
                        uint64_t* size);
// *bytes: the total size of every entry matching the path (hidden, system
// and directory entries included); 0 when nothing matches or the path is
// invalid.
Status TotalSizeOf(const Dos& dos, const std::string& dosPath, uint64_t* bytes);

}  // namespace orvik
