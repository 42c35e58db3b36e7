// Directory search (find-first / find-next): DOS wildcards, the 8.3 filter,
// the attribute filter, "." and ".." in subdirectories, name order. The
// directory is read once and only the entries that match are stat'ed.
#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/dos_internal.h"

namespace orvik {

using namespace dos_internal;

namespace {

// Search splits its pattern into a directory and a final component, resolves the directory to a
// host path, and turns the listing into sorted candidates. These are narrowed by name and known
// type before the single StatEntries call, whose results are read by the same index as the
// candidates, so the two lists must stay in step. A last filter then uses the real attributes.
// Entries are added only after the last call whose error is returned, so a failed search leaves
// the vector empty.
constexpr size_t kLongestDosName = 12;
constexpr uint8_t kFilteredBits = kAttrHidden | kAttrSystem | kAttrDirectory;

struct Candidate {
  std::string name;  // upper case
  std::string hostName;
  bool knownDirectory = false;
};

DosDirEntry DirectoryEntry(const char* name, const std::string& hostPath,
                           const HostFileInfo& info) {
  DosDirEntry entry;
  entry.name = name;
  entry.attributes = kAttrDirectory;
  entry.time = DosTimeFromHost(info.modifiedSeconds);
  entry.hostPath = hostPath;
  return entry;
}

}  // namespace

Status Dos::Search(const std::string& dosPattern, uint8_t attributes,
                   std::vector<DosDirEntry>* entries) const {
  entries->clear();
  if (dosPattern.size() > kMaxDosPath) {
    return Status::Error(StatusCode::kInvalidArgument,
                         dosPattern.substr(0, 40) + "...: path longer than 127 characters",
                         kDosPathNotFound);
  }
  const std::string_view whole = dosPattern;
  std::string_view dirPart, patternPart;
  size_t cut = whole.find_last_of("\\/");
  if (cut != std::string_view::npos) {
    dirPart = whole.substr(0, cut + 1);
    patternPart = whole.substr(cut + 1);
  } else if (whole.size() >= 2 && whole[1] == ':') {
    dirPart = whole.substr(0, 2);
    patternPart = whole.substr(2);
  } else {
    dirPart = ".";
    patternPart = whole;
  }
  const std::string pattern = AsciiUpperCase(patternPart);

  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dirPart, &where));
  bool dots =
      !where.names.empty() && (attributes & kAttrDirectory) && IsAllWildcardPattern(pattern);
  std::string hostDir;
  HostFileInfo dirInfo;  // the status of "." when it is shown
  Status s = ResolveNames(where, where.names.size(), dots ? Need::kStatus : Need::kKind, &hostDir,
                          &dirInfo);
  // This test must come before the general return below, so that a missing directory and a file in
  // its place both report the DOS path error.
  if (s.IsNotFound() || (s.ok() && !dirInfo.isDirectory)) {
    return DosFailure(StatusCode::kNotFound, kDosPathNotFound, DosPathOf(where));
  }
  ORVIK_RETURN_IF_ERROR(s);
  if (pattern.empty()) return Status::Ok();

  std::vector<HostDirEntry> listing;
  s = fs_.ListDirectory(hostDir, &listing);
  if (!s.ok()) return DosError(s, DosPathOf(where));
  directories_.Listed(hostDir, listing);
  std::vector<Candidate> candidates;
  for (HostDirEntry& entry : listing) {
    // Eight characters, a dot and three more make 12, so longer names are dropped before they are
    // upper-cased.
    if (entry.name.size() > kLongestDosName) continue;
    std::string name = AsciiUpperCase(entry.name);
    if (!IsValidDosName(name) || !DosWildcardMatch(pattern, name)) continue;
    // When the listing does not know the type, the entry counts as no known directory here and is
    // judged after the stat.
    candidates.push_back(
        {std::move(name), std::move(entry.name), entry.typeKnown && entry.isDirectory});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.name != b.name ? a.name < b.name : a.hostName < b.hostName;
  });
  // Several host spellings of one DOS name: the smallest stands for it, as
  // in Resolve; then directories go when not asked for, before any stat.
  std::vector<std::string> hostNames;
  size_t kept = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (i > 0 && candidates[i].name == candidates[i - 1].name) continue;
    if (candidates[i].knownDirectory && !(attributes & kAttrDirectory)) continue;
    hostNames.push_back(candidates[i].hostName);
    if (kept != i) candidates[kept] = std::move(candidates[i]);
    ++kept;
  }
  candidates.resize(kept);

  std::vector<HostEntryDetails> details;
  s = fs_.StatEntries(hostDir, hostNames, kDosAttribXattr, &details);
  if (!s.ok()) return DosError(s, DosPathOf(where));

  entries->reserve(candidates.size() + (dots ? 2 : 0));
  if (dots) {
    entries->push_back(DirectoryEntry(".", hostDir, dirInfo));
    // For /srv/mhs the parent is /srv; for /srv the cut leaves nothing, so the root is put back.
    std::string parent = hostDir.substr(0, hostDir.find_last_of('/'));
    if (parent.empty()) parent = "/";
    HostFileInfo parentInfo;
    // A parent that cannot be read does not fail the search; ".." then shows the time of ".".
    if (!fs_.Stat(parent, &parentInfo).ok()) parentInfo = dirInfo;
    entries->push_back(DirectoryEntry("..", parent, parentInfo));
  }
  for (size_t i = 0; i < candidates.size(); ++i) {
    const HostEntryDetails& d = details[i];
    // A name the stat did not find, such as one deleted since the listing, is left out without an
    // error.
    if (!d.found) continue;
    uint8_t entryAttributes = AttributesOf(d.info, d.hasXattr, d.xattr);
    // Each filtered bit the entry carries must be asked for: a hidden directory is skipped when
    // only kAttrDirectory is requested.
    if (entryAttributes & kFilteredBits & ~attributes) continue;
    DosDirEntry entry;
    entry.name = std::move(candidates[i].name);
    entry.attributes = entryAttributes;
    entry.size = d.info.isDirectory ? 0 : d.info.size;
    entry.time = DosTimeFromHost(d.info.modifiedSeconds);
    entry.hostPath = HostJoin(hostDir, candidates[i].hostName);
    entries->push_back(std::move(entry));
  }
  return Status::Ok();
}

}  // namespace orvik
