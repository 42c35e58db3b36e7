// The directory listing that answers a /DIR request: a header naming the
// specification, one line per entry the DOS search finds for it (hidden,
// system and directory entries included, "." and ".." too inside a
// directory) with its attributes and size, and the totals of this listing
// alone. The layout is fixed to the column: the lines below are what the
// recipient's mail reader shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/core/gateway.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

// The six attribute fields, 18 characters: shareable, archive (modified),
// directory, system, hidden, read-only ("Ro ") or read-write ("Rw ").
std::string AttributeText(uint8_t attributes);

// Every line of the listing of `entries`, found for `specification` at
// `now`. Files are the entries with a size above zero; an empty file or a
// directory is listed without size and counts in no total but its own. A
// total wider than its column is shown in full, the column widening.
std::vector<std::string> DirectoryListingLines(const DateTime& now,
                                               const std::string& specification,
                                               const std::vector<DosDirEntry>& entries);

// Writes the listing of the request text `specification` (a library path,
// relative ones below PUBLIC; switches after it ignored) into the file at
// outputPath, which it creates or empties. A specification that matches
// nothing, or names a missing directory, gives a listing without entries.
Status WriteDirectoryListing(Gateway& gateway, const std::string& specification,
                             const std::string& outputPath);

}  // namespace orvik
