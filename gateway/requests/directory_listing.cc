/*
 * Builds a fixed-width text listing of directory entries and writes it to a file.
 * WriteDirectoryListing resolves the request text to a search pattern, collects the entries, has
 * DirectoryListingLines lay them out and total them, and joins the lines with CR LF. The layout
 * step touches no file and takes the time as an argument, so the same input gives the same lines.
 */
#include "gateway/requests/directory_listing.h"

#include "common/dates.h"
#include "common/text.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"

namespace orvik {
namespace {

constexpr std::string_view kSizeMask = "############,";
constexpr std::string_view kCountMask = "#########,";

struct AttributeField {
  uint8_t bit;
  const char* present;
  const char* absent;
};
// The order here is the order of the columns, and both texts of a field must have the same width:
// 3+2+4+4+2+3 gives the 18 characters that the padding of a listing line counts on.
constexpr AttributeField kAttributeFields[] = {
    {kAttrShareable, "Sh ", ".. "}, {kAttrArchive, "M ", ". "}, {kAttrDirectory, "Dir ", "... "},
    {kAttrSystem, "Sys ", "... "},  {kAttrHidden, "H ", ". "},  {kAttrReadOnly, "Ro ", "Rw "},
};

}  // namespace

std::string AttributeText(uint8_t attributes) {
  std::string text;
  // An entry with just the archive bit reads ".. M ... ... . Rw ".
  for (const AttributeField& field : kAttributeFields) {
    text += (attributes & field.bit) != 0 ? field.present : field.absent;
  }
  return text;
}

std::vector<std::string> DirectoryListingLines(const DateTime& now,
                                               const std::string& specification,
                                               const std::vector<DosDirEntry>& entries) {
  std::vector<std::string> lines = {
      FormatDate(now) + "             Directory Listing            " + FormatTime(now),
      "",
      "     " + UpperCase(specification),
      "",
      "     File Name     Attributes                  File Size",
      "     ------------  -----------------  ------------------ ",
  };
  // Sizes reach beyond what the DOS fields held; the totals are kept as the
  // listing shows them, in whole numbers of a double.
  double files = 0;
  double bytes = 0;
  double directories = 0;
  for (const DosDirEntry& entry : entries) {
    if (entry.attributes & kAttrDirectory) ++directories;
    std::string line =
        "     " + PadRight(entry.name, 14) + PadRight(AttributeText(entry.attributes), 18);
    if (entry.size > 0) {
      ++files;
      bytes += static_cast<double>(entry.size);
      line += FormatNumber(static_cast<double>(entry.size), kSizeMask) + " bytes";
    }
    lines.push_back(line);
  }
  lines.push_back("                                      ------------------ ");
  lines.push_back("      Totals:   " + FormatNumber(files, kCountMask) + " Files,    " +
                  FormatNumber(bytes, kSizeMask) + " Bytes ");
  if (directories != 0) {
    lines.push_back(std::string(16, ' ') + FormatNumber(directories, kCountMask) + " Directories");
  }
  return lines;
}

Status WriteDirectoryListing(Gateway& gateway, const std::string& specification,
                             const std::string& outputPath) {
  Dos& dos = *gateway.platform.dos;
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "  Producing Directory of " + UpperCase(Trim(specification))));
  // The search uses the target without its switches, while the heading shows the specification as
  // it was passed in.
  const std::string pattern = LibraryPath(gateway.setup, RequestTarget(specification));
  std::vector<DosDirEntry> entries;
  // An empty pattern skips the search, leaving a listing with headings and zero totals.
  if (!pattern.empty()) ORVIK_RETURN_IF_ERROR(FindTargetEntries(dos, pattern, &entries));
  std::string text;
  for (const std::string& line :
       DirectoryListingLines(gateway.platform.clock->Now(), specification, entries)) {
    text += line + "\r\n";
  }
  DosFile listing;
  // The file is created after the search has succeeded, so a failing search leaves an existing
  // file at outputPath as it was.
  ORVIK_RETURN_IF_ERROR(dos.Create(outputPath, &listing));
  ORVIK_RETURN_IF_ERROR(listing.Write(text));
  return listing.Close();
}

}  // namespace orvik
