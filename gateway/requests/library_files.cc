/*
 * Turns library paths into DOS paths and answers questions about what they name. LibraryPath comes
 * first, since the other functions expect a finished DOS path. The checks treat an absent target
 * as a normal result, given through the output argument, and keep the returned Status for real
 * failures. Patterns go through a directory search, single names through a lookup or an open.
 */
#include "gateway/requests/library_files.h"

#include <vector>

#include "common/text.h"

namespace orvik {
namespace {

// Search attributes for hidden, system and directory entries, which a DOS search leaves out unless
// asked.
constexpr uint8_t kEveryEntry = kAttrHidden | kAttrSystem | kAttrDirectory;

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string LibraryPath(const GatewaySetup& setup, std::string_view path) {
  if (HasDrive(path) && (path.size() == 2 || !IsSeparator(path[2]))) {
    // "D:NAME" is relative to the drive's current directory, which the
    // gateway changes while it works: on the mail drive it means PUBLIC,
    // on any other drive its root.
    const std::string drive = UpperCase(path.substr(0, 2));
    // With mail drive C:, "c:A.TXT" becomes A.TXT in PUBLIC, while "d:A.TXT" becomes "D:\A.TXT".
    if (drive == UpperCase(setup.mailDrive)) return PublicFile(setup, std::string(path.substr(2)));
    return drive + "\\" + std::string(path.substr(2));
  }
  // UNC paths must be caught here, because they also begin with "\" and the next line would put
  // the mail drive in front of them.
  if (path.empty() || HasDrive(path) || path.substr(0, 2) == "\\\\") return std::string(path);
  if (path[0] == '\\' || path[0] == '/') return setup.mailDrive + std::string(path);
  return PublicFile(setup, std::string(path));
}

bool HasWildcards(std::string_view path) {
  return path.find_first_of("*?") != std::string_view::npos;
}

Status FindTargetEntries(const Dos& dos, const std::string& dosPath,
                         std::vector<DosDirEntry>* entries) {
  Status searched = dos.Search(dosPath, kEveryEntry, entries);
  // No such entry, or a name no DOS program could give: nothing is there.
  if (searched.IsNotFound() || searched.code() == StatusCode::kInvalidArgument) {
    // Drops whatever the search may have left, so callers can rely on an empty list.
    entries->clear();
    return Status::Ok();
  }
  return searched;
}

Status TargetExists(const Dos& dos, const std::string& dosPath, bool* exists) {
  *exists = false;
  if (dosPath.empty()) return Status::Ok();
  if (!HasWildcards(dosPath)) return dos.Lookup(dosPath, exists);
  std::vector<DosDirEntry> entries;
  ORVIK_RETURN_IF_ERROR(FindTargetEntries(dos, dosPath, &entries));
  *exists = !entries.empty();
  return Status::Ok();
}

Status CheckReadableFile(Dos& dos, const std::string& dosPath, bool* readable) {
  DosFile file;
  uint64_t size = 0;
  ORVIK_RETURN_IF_ERROR(OpenReadableFile(dos, dosPath, &file, readable, &size));
  // Also reached when nothing was opened, so closing an unopened DosFile has to succeed.
  return file.Close();
}

Status OpenReadableFile(Dos& dos, const std::string& dosPath, DosFile* file, bool* readable,
                        uint64_t* size) {
  *readable = false;
  *size = 0;
  if (dosPath.empty() || HasWildcards(dosPath)) return Status::Ok();
  HostFileInfo info;
  ORVIK_RETURN_IF_ERROR(dos.OpenIfPresent(dosPath, file, readable, &info));
  *size = info.size;
  return Status::Ok();
}

Status TotalSizeOf(const Dos& dos, const std::string& dosPath, uint64_t* bytes) {
  *bytes = 0;
  if (dosPath.empty()) return Status::Ok();
  std::vector<DosDirEntry> entries;
  ORVIK_RETURN_IF_ERROR(FindTargetEntries(dos, dosPath, &entries));
  // Adds up the matching entries only; it does not go down into directories.
  for (const DosDirEntry& entry : entries) *bytes += entry.size;
  return Status::Ok();
}

}  // namespace orvik
