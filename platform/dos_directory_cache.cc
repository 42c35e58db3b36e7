// The directory cache of one Dos: entries learnt from stats, listings and the
// Dos's own changes, and the lookup that uses them.
#include "platform/dos_directory_cache.h"

#include "platform/ascii_case.h"
#include "platform/dos_internal.h"
#include "platform/path_components.h"

namespace orvik::dos_internal {

namespace {

// Eight characters, a dot and three more make 12, so "AUTOEXEC.BAT" just fits. Longer host names
// are turned away before they are upper-cased.
constexpr size_t kLongestDosName = 12;

// hostPath ("dir/name", as HostJoin makes it) taken apart.
void Split(std::string_view hostPath, std::string_view* dir, std::string_view* name) {
  // Needs at least one slash. "/a/b" gives "/a" and "b", while "/b" has its slash at 0 and gives
  // "/", where a plain substr would give an empty directory. Both results point into hostPath and
  // live no longer than it.
  size_t slash = hostPath.find_last_of('/');
  *dir = slash == 0 ? std::string_view("/") : hostPath.substr(0, slash);
  *name = hostPath.substr(slash + 1);
}

}  // namespace

DirectoryCache::Directory DirectoryCache::FromListing(const std::vector<HostDirEntry>& listing) {
  Directory dir;
  // Lets FindEntry take a name's absence as an answer instead of listing the directory again.
  dir.whole = true;
  for (const HostDirEntry& entry : listing) {
    if (entry.name.size() > kLongestDosName) continue;
    std::string upper = AsciiUpperCase(entry.name);
    if (!IsValidDosName(upper)) continue;  // no lookup ever asks for it
    Kind kind = !entry.typeKnown    ? Kind::kUnknown
                : entry.isDirectory ? Kind::kDirectory
                                    : Kind::kOther;
    // The key pairs the upper-case name with the host's spelling, so "README" and "readme" in one
    // directory both stay, side by side under "README".
    dir.entries.emplace(std::make_pair(std::move(upper), entry.name), Entry{kind});
  }
  return dir;
}

// Expects the name in upper case, as the first half of the key is. When several host spellings
// share it, the first in key order is returned.
DirectoryCache::Entries::iterator DirectoryCache::Find(Directory& dir, std::string_view name) {
  auto it = dir.entries.lower_bound(name);
  return it != dir.entries.end() && it->first.first == name ? it : dir.entries.end();
}

// Finds the kept directory for the next step of a walk, by the pointer in the entry the last step
// found if possible, else by path. The walk's entry pointer is used only if nothing was dropped or
// removed since it was stored, as it could dangle otherwise.
DirectoryCache::Directory* DirectoryCache::DirectoryOf(const std::string& hostDir,
                                                       const Walk& walk) {
  Entry* via =
      walk.directoriesDropped == directoriesDropped_ && walk.entriesRemoved == entriesRemoved_
          ? walk.via
          : nullptr;
  // A directory kept since the entry last remembered none is found by its path.
  if (via != nullptr && via->below != nullptr && via->belowDropped == directoriesDropped_) {
    return via->below;
  }
  auto it = directories_.find(hostDir);
  Directory* dir = it == directories_.end() ? nullptr : &it->second;
  if (via != nullptr) {
    // A null is stored too, but the test above never takes it as an answer, so a directory kept
    // later is still found.
    via->below = dir;
    via->belowDropped = directoriesDropped_;
  }
  return dir;
}

void DirectoryCache::Found(Entry* entry, std::string_view hostName, std::string* name, bool* found,
                           Walk* walk) const {
  *name = hostName;
  *found = true;
  // The counters are stamped together with the pointer: any later drop or removal makes
  // DirectoryOf ignore it. The entry is null when Learn did not keep the name.
  walk->via = entry;
  walk->directoriesDropped = directoriesDropped_;
  walk->entriesRemoved = entriesRemoved_;
}

Status DirectoryCache::FindEntry(FileSystem& fs, const std::string& hostDir, std::string_view name,
                                 Need need, std::string* hostName, HostFileInfo* info, bool* found,
                                 Walk* walk) {
  *found = false;
  // Has to come before the reset below, because it reads the entry left by the previous step.
  // After the reset, a step that finds nothing leaves no entry behind, and Remember then refuses
  // the walk.
  Directory* dir = DirectoryOf(hostDir, *walk);
  walk->via = nullptr;
  if (walk->steps == 0) walk->firstDropped = directoriesDropped_;
  // Once false it stays false for the walk. Testing the step count here also keeps the write to
  // the trail below within its bounds.
  if (dir == nullptr || walk->steps == Walk::kTrail) walk->kept = false;
  if (walk->kept) walk->trail[walk->steps] = dir;
  ++walk->steps;
  if (dir != nullptr) {
    auto kept = Find(*dir, name);
    if (kept != dir->entries.end()) {
      // The one answer given without asking the host. Only isDirectory is filled in then; a caller
      // that needs size, mode or time must ask for more than the kind.
      if (need == Need::kKind && kept->second.kind != Kind::kUnknown) {
        *info = HostFileInfo();
        info->isDirectory = kept->second.kind == Kind::kDirectory;
        Found(&kept->second, kept->first.second, hostName, found, walk);
        return Status::Ok();
      }
      // Refers to the shared path_ buffer, which the next PathOf overwrites.
      const std::string& candidate = PathOf(hostDir, kept->first.second);
      Status s = fs.Stat(candidate, info);
      if (s.ok()) {
        Update(*dir, kept, candidate, info->isDirectory);
        Found(&kept->second, kept->first.second, hostName, found, walk);
        return s;
      }
      if (!s.IsNotFound()) return s;
      // This frees the directory that dir and kept point into, so neither may be used from here
      // on; dir is looked up afresh below.
      ForgetTree(hostDir);  // changed behind this process's back
    }
  }

  // The name exactly as asked for is tried before any listing, so a file whose host name is
  // already in that form costs one stat.
  Status s = fs.Stat(PathOf(hostDir, name), info);
  if (s.ok()) {
    Found(Learn(hostDir, name, info->isDirectory), name, hostName, found, walk);
    return s;
  }
  if (!s.IsNotFound()) return s;
  auto kept = directories_.find(hostDir);
  dir = kept == directories_.end() ? nullptr : &kept->second;
  // A directory built up by Learn holds only the names met so far, so a missing name proves
  // nothing until it has been listed.
  if (dir == nullptr || !dir->whole) {
    std::vector<HostDirEntry> listing;
    s = fs.ListDirectory(hostDir, &listing);
    if (s.IsNotFound()) return Status::Ok();
    ORVIK_RETURN_IF_ERROR(s);
    dir = Keep(hostDir, listing);
  }
  // Finds other spellings: a search for "README.TXT" gets the host's "ReadMe.txt" here.
  auto listed = Find(*dir, name);
  if (listed == dir->entries.end()) return Status::Ok();
  const std::string& candidate = PathOf(hostDir, listed->first.second);
  s = fs.Stat(candidate, info);
  if (s.IsNotFound()) {
    ForgetTree(hostDir);  // removed meanwhile
    return Status::Ok();
  }
  ORVIK_RETURN_IF_ERROR(s);
  Update(*dir, listed, candidate, info->isDirectory);
  Found(&listed->second, listed->first.second, hostName, found, walk);
  return Status::Ok();
}

const std::string& DirectoryCache::PathOf(const std::string& hostDir, std::string_view name) {
  HostJoinInto(hostDir, name, &path_);
  return path_;
}

void DirectoryCache::Update(Directory& dir, Entries::iterator entry, const std::string& hostPath,
                            bool isDirectory) {
  Kind kind = isDirectory ? Kind::kDirectory : Kind::kOther;
  if (kind == entry->second.kind) return;
  // What was kept below the old directory no longer applies. The directory holding this entry is
  // not below hostPath, so dir and entry stay valid.
  if (entry->second.kind == Kind::kDirectory) ForgetTree(hostPath);
  entry->second.kind = kind;
  // Makes Resume reject remembered paths that pass through this directory.
  ++dir.changes;
}

// Returns null for a name that is not kept, else a pointer that holds until the entry is removed
// or its directory dropped.
DirectoryCache::Entry* DirectoryCache::Learn(std::string_view hostDir, std::string_view hostName,
                                             bool isDirectory) {
  // A temporary name: no lookup ever asks for it.
  if (hostName.size() > kLongestDosName) return nullptr;
  std::string upper = AsciiUpperCase(hostName);
  if (!IsValidDosName(upper)) return nullptr;
  auto kept = directories_.find(hostDir);
  Directory& dir = kept != directories_.end()
                       ? kept->second
                       : directories_.emplace(std::string(hostDir), Directory()).first->second;
  Entry& entry = dir.entries[{std::move(upper), std::string(hostName)}];
  const Kind kind = isDirectory ? Kind::kDirectory : Kind::kOther;
  if (entry.kind != kind) {
    entry.kind = kind;
    ++dir.changes;  // a new entry (it starts unknown) or one of another kind
  }
  return &entry;
}

void DirectoryCache::Added(const std::string& hostPath, bool isDirectory) {
  if (!on_) return;
  std::string_view dir, name;
  Split(hostPath, &dir, &name);
  if (isDirectory) ForgetTree(hostPath);  // a new directory holds nothing kept
  // Keeps a whole directory complete: without this, a new "a.txt" would be missed when "A.TXT" is
  // looked up, since no new listing is made.
  Learn(dir, name, isDirectory);
}

void DirectoryCache::Removed(const std::string& hostPath, bool isDirectory) {
  if (!on_) return;
  std::string_view dir, name;
  Split(hostPath, &dir, &name);
  // Only names of 8.3 length are ever kept.
  auto kept = name.size() > kLongestDosName ? directories_.end() : directories_.find(dir);
  if (kept != directories_.end() &&
      kept->second.entries.erase({AsciiUpperCase(name), std::string(name)}) > 0) {
    // A walk may still hold a pointer to the erased entry; this count tells DirectoryOf not to
    // follow it.
    ++entriesRemoved_;
    ++kept->second.changes;
  }
  if (isDirectory) ForgetTree(hostPath);
}

void DirectoryCache::Remember(std::string_view hostRoot, std::string_view names,
                              const std::string& hostPath, const Walk& walk) {
  // A drop during the walk may have freed directories in its trail, so the count must still be
  // what it was at the first step.
  if (!walk.kept || walk.via == nullptr || walk.firstDropped != directoriesDropped_) return;
  // The names and path are copied into fixed arrays, and only the root's length is stored, so the
  // root must be a prefix of the path.
  if (names.size() > kLongestNames || hostPath.size() > kLongestHostPath || walk.steps > kDeepest ||
      hostPath.compare(0, hostRoot.size(), hostRoot) != 0) {
    return;
  }
  Remembered* slot = nullptr;
  for (Remembered& remembered : remembered_) {
    if (remembered.Is(hostRoot, names)) slot = &remembered;
  }
  if (slot == nullptr) {
    // With no slot for these names yet, slots are overwritten in turn.
    slot = &remembered_[nextRemembered_];
    nextRemembered_ = (nextRemembered_ + 1) % kRemembered;
  }
  names.copy(slot->names.data(), names.size());
  slot->namesLength = static_cast<uint8_t>(names.size());
  hostPath.copy(slot->hostPath.data(), hostPath.size());
  slot->hostPathLength = static_cast<uint16_t>(hostPath.size());
  slot->hostRootLength = static_cast<uint16_t>(hostRoot.size());
  slot->via = walk.via;
  slot->directoriesDropped = directoriesDropped_;
  for (size_t i = 0; i < walk.steps; ++i) {
    slot->directories[i] = {walk.trail[i], walk.trail[i]->changes};
  }
  slot->depth = static_cast<uint8_t>(walk.steps);
}

bool DirectoryCache::Resume(std::string_view hostRoot, std::string_view names,
                            std::string* hostPath, Walk* walk) {
  for (const Remembered& remembered : remembered_) {
    if (!remembered.Is(hostRoot, names)) continue;
    // Directories dropped since may be gone: nothing remembered can be trusted.
    if (remembered.directoriesDropped != directoriesDropped_) return false;
    for (size_t i = 0; i < remembered.depth; ++i) {
      // Dereferencing dir is sound only because the drop count was checked first.
      const auto& [dir, changes] = remembered.directories[i];
      if (dir->changes != changes) return false;
    }
    hostPath->assign(remembered.hostPath.data(), remembered.hostPathLength);
    walk->via = remembered.via;
    walk->directoriesDropped = directoriesDropped_;
    // The current count is right here: unchanged directories mean the remembered entry was not
    // removed, whatever went elsewhere.
    walk->entriesRemoved = entriesRemoved_;
    walk->kept = false;  // its trail holds the steps from here on only
    return true;
  }
  return false;
}

void DirectoryCache::Listed(const std::string& hostDir, const std::vector<HostDirEntry>& entries) {
  auto kept = directories_.find(hostDir);
  // Replaces only a directory already kept whole; for others FindEntry makes its own listing when
  // a lookup needs one.
  if (kept != directories_.end() && kept->second.whole) Keep(hostDir, entries);
}

DirectoryCache::Directory* DirectoryCache::Keep(const std::string& hostDir,
                                                const std::vector<HostDirEntry>& listing) {
  // A directory the listing no longer shows must not take its kept entries
  // along to a directory made under its name later.
  ForgetTree(hostDir);
  // The emplace takes effect only because ForgetTree removed the old directory; it would leave an
  // existing one untouched.
  return &directories_.emplace(hostDir, FromListing(listing)).first->second;
}

void DirectoryCache::ForgetTree(const std::string& hostPath) {
  for (auto it = directories_.begin(); it != directories_.end();) {
    if (IsAtOrBelow(it->first, hostPath)) {
      it = directories_.erase(it);
      // Counted only when something is erased, so a call that matches nothing leaves walks and
      // remembered paths usable.
      ++directoriesDropped_;
    } else {
      ++it;
    }
  }
}

}  // namespace orvik::dos_internal
