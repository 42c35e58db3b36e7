// DOS paths on the host: drives, the current drive and directory, folding of
// "." and "..", and resolution of names without regard to case.
#include <algorithm>

#include "platform/ascii_case.h"
#include "platform/dos_files.h"
#include "platform/dos_internal.h"
#include "platform/path_components.h"

namespace orvik {

using namespace dos_internal;

namespace {

// Turns a DOS path into a host path in two stages. Locate works on text: it picks a drive or
// server root, puts the current directory in front of a relative path and folds the rest into
// upper-cased names. ResolveNames then takes those names to the disk, trying them as spelled or
// finding them directory by directory without regard to case. The public lookups differ mainly in
// how they report what is missing. They share the drive map, the server list, the current drive
// and one current directory per drive letter, which ChangeDirectory replaces after the target has
// been found.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True when hostName upper-cased equals `upper`.
bool EqualsUpper(const std::string& hostName, std::string_view upper) {
  if (hostName.size() != upper.size()) return false;
  for (size_t i = 0; i < upper.size(); ++i) {
    if (AsciiUpper(hostName[i]) != upper[i]) return false;
  }
  return true;
}

// The code is kInvalidArgument, which Lookup and LookupForOpen count as "does not exist" and not
// as a failure.
Status TooLong(std::string_view dosPath) {
  return Status::Error(StatusCode::kInvalidArgument,
                       std::string(dosPath.substr(0, 40)) + "...: path longer than 127 characters",
                       kDosPathNotFound);
}

// A bad last name reads as a missing file (2), a bad earlier one as a missing directory (3).
Status NotDosName(const std::string& dosPath, bool last) {
  return Status::Error(StatusCode::kNotFound, dosPath + ": not a valid DOS name",
                       last ? kDosFileNotFound : kDosPathNotFound);
}

}  // namespace

// Names are kept as one run of text, "\GAMES\DOOM", with the start of each name beside it, so the
// DOS path needs no joining later. A name that does not fit is dropped and the overflow flag set;
// Locate checks the flag after folding and refuses the path.
void Dos::Names::emplace_back(std::string_view name) {
  if (name.size() > 1 && name.back() == '.' && name.find_first_not_of('.') != name.npos) {
    name.remove_suffix(1);  // "NAME." is NAME without extension
  }
  if (length_ + 1 + name.size() > text_.size() || count_ == starts_.size()) {
    overflowed_ = true;
    return;
  }
  text_[length_++] = '\\';
  starts_[count_++] = length_;
  char* out = text_.data() + length_;
  for (char c : name) *out++ = AsciiUpper(c);
  length_ += name.size();
}

// The defaults come first, "\" on all drives and the first mapped drive, because
// StartInWorkingDirectory returns without touching them when the host directory lies under no
// mapped root.
Dos::Dos(FileSystem& fs, DriveMap drives) : fs_(fs), drives_(std::move(drives)) {
  currentDirs_.fill("\\");
  currentDrive_ = drives_.FirstDrive();
  StartInWorkingDirectory();
}

void Dos::StartInWorkingDirectory() {
  std::string cwd;
  if (!fs_.GetWorkingDirectory(&cwd).ok() || cwd.empty()) return;
  char best = 0;
  size_t bestLength = 0;
  for (char drive = 'A'; drive <= 'Z'; ++drive) {
    const std::string& root = drives_.Root(drive);
    // The longest root wins, so with C: on "/srv" and D: on "/srv/games" a start in
    // "/srv/games/doom" lands on D:. Between equal roots the earlier letter stays.
    if (root.empty() || root.size() <= bestLength || cwd.compare(0, root.size(), root) != 0) {
      continue;
    }
    // The match must end at a component border: root "/srv/c" must not claim "/srv/cache".
    if (cwd.size() == root.size() || root.back() == '/' || cwd[root.size()] == '/') {
      best = drive;
      bestLength = root.size();
    }
  }
  if (best == 0) return;
  std::string dir;
  size_t pos = bestLength;
  // With root "/srv/c" and directory "/srv/c/games/doom" the scan starts at the "/" after the
  // root, skips the empty piece before it and builds "\GAMES\DOOM".
  while (pos < cwd.size()) {
    size_t end = cwd.find('/', pos);
    if (end == std::string::npos) end = cwd.size();
    std::string name = cwd.substr(pos, end - pos);
    pos = end + 1;
    if (name.empty()) continue;
    if (!IsValidDosName(name)) {
      dir.clear();  // no DOS name leads there: start at the root
      break;
    }
    dir += '\\';
    dir += AsciiUpperCase(name);
  }
  // The 2 is for the drive letter and colon, which count towards the 127 characters.
  if (dir.size() + 2 > kMaxDosPath) dir.clear();
  currentDrive_ = best;
  currentDirs_[best - 'A'] = dir.empty() ? "\\" : dir;
}

// Names are compared upper-cased, so setting a known server again replaces its root. An empty root
// keeps the entry, but Locate passes over it and reports a bad network path.
void Dos::SetServer(const std::string& name, const std::string& hostRoot) {
  std::string upper = AsciiUpperCase(name);
  std::string root = hostRoot;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  for (Server& server : servers_) {
    if (server.name == upper) {
      server.hostRoot = root;
      return;
    }
  }
  servers_.push_back({upper, root});
}

// Purely textual: the disk is not asked whether the names exist, and their 8.3 form is not checked
// here. A server path leaves `drive` at 0, which ChangeDirectory relies on.
Status Dos::Locate(std::string_view dosPath, Location* where) const {
  where->prefix.clear();
  where->hostRoot = std::string_view();
  where->names.clear();
  where->drive = 0;
  if (dosPath.empty()) {
    return Status::Error(StatusCode::kInvalidArgument, "empty path", kDosPathNotFound);
  }
  if (dosPath.size() > kMaxDosPath) return TooLong(dosPath);
  size_t pos = 0;
  if (dosPath.size() >= 2 && IsSeparator(dosPath[0]) && IsSeparator(dosPath[1])) {
    // In "\\SRV\DATA\A.TXT" the server is SRV; DATA is simply the first name below its host root.
    size_t end = dosPath.find_first_of("\\/", 2);
    if (end == std::string_view::npos) end = dosPath.size();
    std::string name = AsciiUpperCase(dosPath.substr(2, end - 2));
    for (const Server& server : servers_) {
      if (server.name == name && !server.hostRoot.empty()) {
        where->prefix = "\\\\" + name;
        where->hostRoot = server.hostRoot;
      }
    }
    if (where->hostRoot.empty()) {
      return DosFailure(StatusCode::kNotFound, kDosBadNetworkPath, std::string(dosPath));
    }
    pos = end;
  } else {
    char drive = currentDrive_;
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
      drive = AsciiUpper(dosPath[0]);
      pos = 2;
    }
    if (drive < 'A' || drive > 'Z' || !drives_.IsMapped(drive)) {
      return DosFailure(StatusCode::kNotFound, kDosInvalidDrive, std::string(dosPath));
    }
    where->drive = drive;
    where->prefix.assign({drive, ':'});
    where->hostRoot = drives_.Root(drive);
    // No separator after the drive means a relative path, so the drive's own current directory is
    // folded in first. With "\GAMES" current on D:, "D:..\X" becomes "D:\X", while "D:\X" skips
    // this step.
    if (pos >= dosPath.size() || !IsSeparator(dosPath[pos])) {
      FoldPathComponents(currentDirs_[drive - 'A'], "\\/", &where->names);
    }
  }
  FoldPathComponents(dosPath.substr(pos), "\\/", &where->names);
  // The root is "\".
  const size_t text = std::max<size_t>(where->names.text().size(), 1);
  // A second length check, since a short relative path can grow: a 100-character current directory
  // and 40 typed characters give 2 + 100 + 1 + 40 = 143, over the limit.
  if (where->names.overflowed() || where->prefix.size() + text > kMaxDosPath) {
    return TooLong(DosPathOf(*where));
  }
  return Status::Ok();
}

std::string Dos::DosPathOf(const Location& where) {
  std::string path;
  std::string_view names = where.names.text();
  path.reserve(where.prefix.size() + std::max<size_t>(names.size(), 1));
  path = where.prefix;
  path += names.empty() ? std::string_view("\\") : names;
  return path;
}

Status Dos::Absolute(const std::string& dosPath, std::string* absolute) const {
  absolute->clear();
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  *absolute = DosPathOf(where);
  return Status::Ok();
}

// A missing entry is not an error: the status is OK and *found is false, so callers choose the DOS
// error number. `need` and `walk` matter just to the kept directories.
Status Dos::FindEntry(const std::string& hostDir, std::string_view name, Need need,
                      std::string* hostName, HostFileInfo* info, bool* found,
                      DirectoryCache::Walk* walk) const {
  if (directories_.on()) {
    return directories_.FindEntry(fs_, hostDir, name, need, hostName, info, found, walk);
  }
  *found = false;
  // The upper-case spelling is tried first, which saves a listing. It agrees with the
  // byte-smallest rule below, as "A" to "Z" sort before "a" to "z".
  Status s = fs_.Stat(HostJoin(hostDir, name), info);
  if (s.ok()) {
    *hostName = name;
    *found = true;
    return s;
  }
  if (!s.IsNotFound()) return s;
  std::vector<HostDirEntry> entries;
  s = fs_.ListDirectory(hostDir, &entries);
  // The directory itself has gone, so nothing in it can be found.
  if (s.IsNotFound()) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(s);
  // Of several spellings the byte-smallest wins, as in a directory search.
  const std::string* best = nullptr;
  for (const HostDirEntry& entry : entries) {
    if (EqualsUpper(entry.name, name) && (best == nullptr || entry.name < *best)) {
      best = &entry.name;
    }
  }
  if (best == nullptr) return Status::Ok();
  s = fs_.Stat(HostJoin(hostDir, *best), info);
  if (s.IsNotFound()) return Status::Ok();  // removed meanwhile
  ORVIK_RETURN_IF_ERROR(s);
  *hostName = *best;
  *found = true;
  return Status::Ok();
}

// Resolves the first `count` names; ResolveForCreate passes one less to get the parent. *hostPath
// is written on success alone, but *info may have been overwritten on failure.
Status Dos::ResolveNames(const Location& where, size_t count, Need need, std::string* hostPath,
                         HostFileInfo* info) const {
  // A walk through the same kept directories as before starts where that
  // one ended: its names are known to be valid.
  std::string path;
  DirectoryCache::Walk walk;
  const std::string_view directoryNames = where.names.text(count == 0 ? 0 : count - 1);
  size_t resumed = 0;
  // For "\GAMES\DOOM\DOOM.EXE" count is 3 and the kept walk covers "\GAMES\DOOM". If it can be
  // resumed, `resumed` is 2 and just DOOM.EXE is looked up.
  if (count > 1 && directories_.on()) {
    path.reserve(where.hostRoot.size() + kMaxDosPath);
    if (directories_.Resume(where.hostRoot, directoryNames, &path, &walk)) resumed = count - 1;
  }
  for (size_t i = resumed; i < count; ++i) {
    // All names not yet known to be valid are checked before the disk is asked about any of them.
    if (!IsValidDosName(where.names[i])) return NotDosName(DosPathOf(where), i + 1 == count);
  }
  // The names as programs create them: one stat when the disk agrees (kept
  // directories answer without one).
  if (count == 0 || !directories_.on()) {
    std::string guess(where.hostRoot);
    guess.reserve(guess.size() + kMaxDosPath);
    for (size_t i = 0; i < count; ++i) {
      if (guess.empty() || guess.back() != '/') guess += '/';
      guess += where.names[i];
    }
    Status s = fs_.Stat(guess, info);
    // With no names the path is the root itself, which must be a directory. Otherwise a "not
    // found" falls through to the walk, since the disk may spell a name in lower case.
    if (s.ok() && (count > 0 || info->isDirectory)) {
      *hostPath = std::move(guess);
      return s;
    }
    if (!s.ok() && !s.IsNotFound()) return DosError(s, DosPathOf(where));
    if (count == 0) return DosFailure(StatusCode::kNotFound, kDosPathNotFound, DosPathOf(where));
  }
  if (resumed == 0) {
    path.reserve(where.hostRoot.size() + kMaxDosPath);
    path = where.hostRoot;
  }
  std::string hostName;
  for (size_t i = resumed; i < count; ++i) {
    bool last = i + 1 == count;
    bool found;
    Status s =
        FindEntry(path, where.names[i], last ? need : Need::kKind, &hostName, info, &found, &walk);
    if (!s.ok()) return DosError(s, DosPathOf(where));
    // A plain file in the middle of a path counts as a missing path (3); a missing last name is a
    // missing file (2).
    if (!found || (!last && !info->isDirectory)) {
      return DosFailure(StatusCode::kNotFound, last ? kDosFileNotFound : kDosPathNotFound,
                        DosPathOf(where));
    }
    if (path.empty() || path.back() != '/') path += '/';
    path += hostName;
    // True right after the last directory has been added and before the final name, so `path` is
    // exactly the host side of `directoryNames`. A resumed walk starts past this point and does
    // not store it again.
    if (i + 2 == count && directories_.on()) {
      directories_.Remember(where.hostRoot, directoryNames, path, walk);
    }
  }
  *hostPath = std::move(path);
  return Status::Ok();
}

Status Dos::Resolve(const std::string& dosPath, std::string* hostPath) const {
  HostFileInfo info;
  return Resolve(dosPath, hostPath, &info);
}

Status Dos::Resolve(const std::string& dosPath, std::string* hostPath, HostFileInfo* info) const {
  hostPath->clear();
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  return ResolveNames(where, where.names.size(), Need::kStatus, hostPath, info);
}

Status Dos::ResolveWhere(const std::string& dosPath, std::string* hostPath) const {
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  HostFileInfo info;
  return ResolveNames(where, where.names.size(), Need::kKind, hostPath, &info);
}

// The parent must exist, the last name need not. *absolute is set as soon as Locate succeeds, so
// it is there for later failures too; *info describes the entry when *exists is true.
Status Dos::ResolveForCreate(const std::string& dosPath, std::string* hostPath, bool* exists,
                             HostFileInfo* info, std::string* absolute) const {
  hostPath->clear();
  *exists = false;
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  *absolute = DosPathOf(where);
  // The root of a drive or server cannot be created.
  if (where.names.empty()) {
    return DosFailure(StatusCode::kAccessDenied, kDosAccessDenied, *absolute);
  }
  const std::string_view name = where.names.back();
  if (!IsValidDosName(name)) {
    return Status::Error(StatusCode::kInvalidArgument, *absolute + ": not a valid DOS name",
                         kDosPathNotFound);
  }
  std::string dir;
  HostFileInfo dirInfo;
  Status s = ResolveNames(where, where.names.size() - 1, Need::kKind, &dir, &dirInfo);
  // ResolveNames reports a missing parent as a missing file, because the parent is the last name
  // it was given; here it is restated as a missing path.
  if (s.IsNotFound() || (s.ok() && !dirInfo.isDirectory)) {
    return DosFailure(StatusCode::kNotFound, kDosPathNotFound, *absolute);
  }
  ORVIK_RETURN_IF_ERROR(s);
  std::string hostName;
  DirectoryCache::Walk walk;
  s = FindEntry(dir, name, Need::kStatus, &hostName, info, exists, &walk);
  // FindEntry gives a host failure, which still needs the DOS path; errors from ResolveNames
  // already carry it.
  if (!s.ok()) return DosError(s, *absolute);
  *hostPath = HostJoin(dir, *exists ? std::string_view(hostName) : name);
  return Status::Ok();
}

Status Dos::ResolveForCreate(const std::string& dosPath, std::string* hostPath) const {
  bool exists;
  HostFileInfo info;
  std::string absolute;
  return ResolveForCreate(dosPath, hostPath, &exists, &info, &absolute);
}

// Any failure, a host error included, reads as false; Lookup keeps the two apart.
bool Dos::Exists(const std::string& dosPath) const {
  std::string hostPath;
  return Resolve(dosPath, &hostPath).ok();
}

// A missing or malformed path is an answer, not an error: OK with *exists false. Other host
// failures are returned. `isDirectory` may be null.
Status Dos::Lookup(const std::string& dosPath, bool* exists, bool* isDirectory) const {
  std::string hostPath;
  HostFileInfo info;
  Status resolved = Resolve(dosPath, &hostPath, &info);
  *exists = resolved.ok();
  if (isDirectory != nullptr) *isDirectory = resolved.ok() && info.isDirectory;
  if (resolved.ok() || resolved.IsNotFound() || resolved.code() == StatusCode::kInvalidArgument) {
    return Status::Ok();
  }
  return resolved;
}

// One resolution yields all an open needs. `absolute` is filled even when the entry is missing,
// but stays empty when Locate refuses the path.
Status Dos::LookupForOpen(const std::string& dosPath, DosFoundPath* found) const {
  *found = DosFoundPath();
  found->dosPath = dosPath;
  Location where;
  Status resolved = Locate(dosPath, &where);
  if (resolved.ok()) {
    found->absolute = DosPathOf(where);
    resolved =
        ResolveNames(where, where.names.size(), Need::kStatus, &found->hostPath, &found->info);
  }
  found->exists = resolved.ok();
  if (resolved.ok() || resolved.IsNotFound() || resolved.code() == StatusCode::kInvalidArgument) {
    if (!found->exists) {
      // Clears what a failed walk may have left, such as the status of the last directory it
      // passed.
      found->hostPath.clear();
      found->info = HostFileInfo();
    }
    return Status::Ok();
  }
  return resolved;
}

bool Dos::IsDirectory(const std::string& dosPath) const {
  std::string hostPath;
  HostFileInfo info;
  return Resolve(dosPath, &hostPath, &info).ok() && info.isDirectory;
}

Status Dos::SetCurrentDrive(char drive) {
  char upper = AsciiUpper(drive);
  if (upper < 'A' || upper > 'Z' || !drives_.IsMapped(upper)) {
    return DosFailure(StatusCode::kNotFound, kDosInvalidDrive, std::string(1, drive) + ":");
  }
  currentDrive_ = upper;
  return Status::Ok();
}

// A drive of 0 means the current one. The result has no drive prefix, and a character that is no
// letter gives "\".
std::string Dos::CurrentDirectory(char drive) const {
  char upper = drive == 0 ? currentDrive_ : AsciiUpper(drive);
  if (upper < 'A' || upper > 'Z') return "\\";
  return currentDirs_[upper - 'A'];
}

Status Dos::ResolveDirectory(const Location& where, std::string* hostDir) const {
  HostFileInfo info;
  Status s = ResolveNames(where, where.names.size(), Need::kKind, hostDir, &info);
  if (s.IsNotFound() || (s.ok() && !info.isDirectory)) {
    return DosFailure(StatusCode::kNotFound, kDosPathNotFound, DosPathOf(where));
  }
  return s;
}

// Sets the directory of the drive named in the path without making that drive current. The folded
// DOS text is stored, not the host path, so a directory removed later shows up when a relative
// path is next resolved.
Status Dos::ChangeDirectory(const std::string& dosPath) {
  Location where;
  ORVIK_RETURN_IF_ERROR(Locate(dosPath, &where));
  // Current directories are kept by drive letter, so a server path has no place to be stored.
  if (where.drive == 0) {
    return DosFailure(StatusCode::kNotFound, kDosPathNotFound, DosPathOf(where));
  }
  std::string hostPath;
  ORVIK_RETURN_IF_ERROR(ResolveDirectory(where, &hostPath));
  std::string_view dir = where.names.text();
  currentDirs_[where.drive - 'A'] = dir.empty() ? std::string_view("\\") : dir;
  return Status::Ok();
}

}  // namespace orvik
