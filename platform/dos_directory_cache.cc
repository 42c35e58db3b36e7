// The directory cache of one Dos: entries learnt from stats, listings and the
// Dos's own changes, and the lookup that uses them.
#include "platform/dos_directory_cache.h"

#include "platform/ascii_case.h"
#include "platform/dos_internal.h"

namespace orvik::dos_internal {

namespace {

constexpr size_t kLongestDosName = 12;

// hostPath ("dir/name", as HostJoin makes it) taken apart.
void Split(const std::string& hostPath, std::string* dir, std::string* name) {
  size_t slash = hostPath.find_last_of('/');
  *dir = slash == 0 ? "/" : hostPath.substr(0, slash);
  *name = hostPath.substr(slash + 1);
}

}  // namespace

DirectoryCache::Directory DirectoryCache::FromListing(const std::vector<HostDirEntry>& listing) {
  Directory dir;
  dir.whole = true;
  for (const HostDirEntry& entry : listing) {
    if (entry.name.size() > kLongestDosName) continue;
    std::string upper = AsciiUpperCase(entry.name);
    if (!IsValidDosName(upper)) continue;  // no lookup ever asks for it
    Kind kind = !entry.typeKnown    ? Kind::kUnknown
                : entry.isDirectory ? Kind::kDirectory
                                    : Kind::kOther;
    dir.entries.emplace(std::make_pair(std::move(upper), entry.name), kind);
  }
  return dir;
}

DirectoryCache::Entries::iterator DirectoryCache::Find(Directory& dir, const std::string& name) {
  auto it = dir.entries.lower_bound({name, std::string()});
  return it != dir.entries.end() && it->first.first == name ? it : dir.entries.end();
}

Status DirectoryCache::FindEntry(FileSystem& fs, const std::string& hostDir,
                                 const std::string& name, Need need, std::string* hostName,
                                 HostFileInfo* info, bool* found) {
  *found = false;
  auto dir = directories_.find(hostDir);
  if (dir != directories_.end()) {
    auto kept = Find(dir->second, name);
    if (kept != dir->second.entries.end()) {
      if (need == Need::kKind && kept->second != Kind::kUnknown) {
        *info = HostFileInfo();
        info->isDirectory = kept->second == Kind::kDirectory;
        *hostName = kept->first.second;
        *found = true;
        return Status::Ok();
      }
      std::string candidate = HostJoin(hostDir, kept->first.second);
      Status s = fs.Stat(candidate, info);
      if (s.ok()) {
        Update(kept, candidate, info->isDirectory);
        *hostName = kept->first.second;
        *found = true;
        return s;
      }
      if (!s.IsNotFound()) return s;
      ForgetTree(hostDir);  // changed behind this process's back
    }
  }

  Status s = fs.Stat(HostJoin(hostDir, name), info);
  if (s.ok()) {
    Learn(hostDir, name, info->isDirectory);
    *hostName = name;
    *found = true;
    return s;
  }
  if (!s.IsNotFound()) return s;
  dir = directories_.find(hostDir);
  if (dir == directories_.end() || !dir->second.whole) {
    std::vector<HostDirEntry> listing;
    s = fs.ListDirectory(hostDir, &listing);
    if (s.IsNotFound()) return Status::Ok();
    ORVIK_RETURN_IF_ERROR(s);
    dir = Keep(hostDir, listing);
  }
  auto listed = Find(dir->second, name);
  if (listed == dir->second.entries.end()) return Status::Ok();
  std::string candidate = HostJoin(hostDir, listed->first.second);
  s = fs.Stat(candidate, info);
  if (s.IsNotFound()) {
    ForgetTree(hostDir);  // removed meanwhile
    return Status::Ok();
  }
  ORVIK_RETURN_IF_ERROR(s);
  Update(listed, candidate, info->isDirectory);
  *hostName = listed->first.second;
  *found = true;
  return Status::Ok();
}

void DirectoryCache::Update(Entries::iterator entry, const std::string& hostPath,
                            bool isDirectory) {
  Kind kind = isDirectory ? Kind::kDirectory : Kind::kOther;
  if (entry->second == Kind::kDirectory && kind != entry->second) ForgetTree(hostPath);
  entry->second = kind;
}

void DirectoryCache::Learn(const std::string& hostDir, const std::string& hostName,
                           bool isDirectory) {
  std::string upper = AsciiUpperCase(hostName);
  if (!IsValidDosName(upper)) return;  // a temporary name: no lookup ever asks for it
  directories_[hostDir].entries[{std::move(upper), hostName}] =
      isDirectory ? Kind::kDirectory : Kind::kOther;
}

void DirectoryCache::Added(const std::string& hostPath, bool isDirectory) {
  if (!on_) return;
  std::string dir, name;
  Split(hostPath, &dir, &name);
  if (isDirectory) ForgetTree(hostPath);  // a new directory holds nothing kept
  Learn(dir, name, isDirectory);
}

void DirectoryCache::Removed(const std::string& hostPath, bool isDirectory) {
  if (!on_) return;
  std::string dir, name;
  Split(hostPath, &dir, &name);
  auto kept = directories_.find(dir);
  if (kept != directories_.end()) kept->second.entries.erase({AsciiUpperCase(name), name});
  if (isDirectory) ForgetTree(hostPath);
}

void DirectoryCache::Listed(const std::string& hostDir, const std::vector<HostDirEntry>& entries) {
  auto kept = directories_.find(hostDir);
  if (kept != directories_.end() && kept->second.whole) Keep(hostDir, entries);
}

std::unordered_map<std::string, DirectoryCache::Directory>::iterator DirectoryCache::Keep(
    const std::string& hostDir, const std::vector<HostDirEntry>& listing) {
  // A directory the listing no longer shows must not take its kept entries
  // along to a directory made under its name later.
  ForgetTree(hostDir);
  return directories_.emplace(hostDir, FromListing(listing)).first;
}

void DirectoryCache::ForgetTree(const std::string& hostPath) {
  const std::string below = hostPath.back() == '/' ? hostPath : hostPath + "/";
  for (auto it = directories_.begin(); it != directories_.end();) {
    if (it->first == hostPath || it->first.compare(0, below.size(), below) == 0) {
      it = directories_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace orvik::dos_internal
