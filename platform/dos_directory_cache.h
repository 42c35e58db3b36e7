// What one Dos learns, during one run, of the directories its case-blind
// lookup goes through, so that a run resolving the same directories again and
// again reads each of them at most once. Off until a program turns it on
// (Dos::KeepDirectoryListings); off, nothing is kept and the lookup asks the
// disk every time.
//
// For each host directory it keeps entries (the host spelling of a name whose
// upper-cased form is a valid 8.3 name, and whether it is a directory when
// that is known) and whether they are the whole listing. It learns them from
// the stats and the listings the lookup makes anyway, and from the creates,
// renames, deletes and directory changes the Dos itself makes, which keep it
// exact. The rules it keeps, so that it never shows an entry that is not
// there nor hides one that is, as far as this process's own operations go:
// - the status of an entry (size, time, mode) always comes from a fresh stat;
//   only a lookup that needs nothing but the kind of a kept entry (a
//   directory on the way to a file) is answered without asking the disk;
// - before a name counts as absent its upper-case spelling is stat'ed, as that
//   is how this process names everything it makes, so a name made through
//   another host path of the same directory (a second drive, a link) is found;
// - another spelling than the upper-case one comes from a whole listing,
//   read once and kept; a kept entry found gone drops its directory, which is
//   read again when next needed;
// - what is kept of a directory is kept only while its entry is kept in its
//   parent: a directory removed or renamed, or missing from a listing read
//   afresh, takes with it all that is kept below it;
// - a directory search reads its directory afresh, and where the whole
//   listing is kept the fresh one replaces it.
// What it cannot see is a change made behind its back, by another program or
// through another host path of the same directory: until its directory is
// dropped, a directory removed that way still leads on (what lies below it
// is then not found, as its stat fails). So whoever lets another program run
// during a run (the command interpreter) drops everything afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik::dos_internal {

class DirectoryCache {
 private:
  struct Directory;
  struct Entry;

 public:
  // What a lookup must tell of the entry it finds.
  enum class Need {
    kKind,    // whether it is a directory (info->isDirectory only)
    kStatus,  // its whole host status
  };

  // What one step of a walk down a path learnt of the kept directories, for
  // the next step: so that a walk through kept directories finds each of
  // them without looking its host path up. Start each walk with a fresh one;
  // each step's hostDir is the host path the step before it found.
  class Walk {
   private:
    friend class DirectoryCache;
    static constexpr size_t kTrail = 64;  // a path of 127 characters has fewer names
    Entry* via = nullptr;                 // the kept entry the last step went through
    // The cache's counts when `via` was taken.
    uint64_t directoriesDropped = 0;
    uint64_t entriesRemoved = 0;
    // The kept directory each step looked in, for Remember; `kept` is false
    // once a step found none (or the trail is full), `firstDropped` is the
    // cache's count at the first step.
    std::array<Directory*, kTrail> trail;
    size_t steps = 0;
    bool kept = true;
    uint64_t firstDropped = 0;
  };

  bool on() const { return on_; }
  void TurnOn() { on_ = true; }
  // Drops everything kept; it is learnt again as needed.
  void Clear() {
    directories_.clear();
    ++directoriesDropped_;
  }

  // The entry of hostDir whose upper-cased name is `name` (a valid 8.3 name,
  // upper case): the upper-case spelling when it exists, else the smallest
  // host name that matches (*hostName, its name as spelt on disk). *found is
  // false when there is none; a missing hostDir holds nothing. Only for a
  // cache that is on. *walk is the walk's, which came to hostDir (a fresh
  // one at the start); when found it goes on to the entry.
  Status FindEntry(FileSystem& fs, const std::string& hostDir, std::string_view name, Need need,
                   std::string* hostName, HostFileInfo* info, bool* found, Walk* walk);

  // A walk from hostRoot down the DOS names `names` ("\A\B", upper case)
  // that went all the way, is remembered when every step of it looked in a
  // kept directory, with *walk as it stands after the last of those names
  // and hostPath the host path it came to.
  void Remember(std::string_view hostRoot, std::string_view names, const std::string& hostPath,
                const Walk& walk);
  // A walk down the same names as a remembered one, whose every step would
  // again be answered from the same kept entries, without a system call,
  // as nothing was learnt, removed or dropped in those directories since:
  // it starts where that one ended (*hostPath, *walk), and true is given.
  bool Resume(std::string_view hostRoot, std::string_view names, std::string* hostPath, Walk* walk);

  // This process made an entry (created a file or directory, renamed one
  // here) at hostPath.
  void Added(const std::string& hostPath, bool isDirectory);
  // This process removed the entry at hostPath (deleted it, renamed it
  // away); a directory goes with all that is kept below it.
  void Removed(const std::string& hostPath, bool isDirectory);
  // hostDir was read afresh (by a directory search): where its whole listing
  // is kept, this one replaces it.
  void Listed(const std::string& hostDir, const std::vector<HostDirEntry>& entries);

 private:
  enum class Kind : uint8_t { kUnknown, kDirectory, kOther };
  // What is kept of one entry; `below` remembers where the kept directory
  // of its host path is, good while directoriesDropped_ is still belowDropped.
  struct Entry {
    Kind kind = Kind::kUnknown;
    Directory* below = nullptr;
    uint64_t belowDropped = 0;
  };
  // Orders (upper-cased name, host name) keys, and finds the first key of an
  // upper-cased name without building a key.
  struct ByName {
    using is_transparent = void;
    using Key = std::pair<std::string, std::string>;
    bool operator()(const Key& a, const Key& b) const { return a < b; }
    bool operator()(const Key& a, std::string_view name) const { return a.first < name; }
    bool operator()(std::string_view name, const Key& a) const { return name < a.first; }
  };
  // By (upper-cased name, host name): the first entry of a name is its
  // smallest spelling, as the lookup wants it.
  using Entries = std::map<std::pair<std::string, std::string>, Entry, ByName>;
  struct Directory {
    Entries entries;
    bool whole = false;  // entries is the directory's whole listing
    // Counts the entries learnt, removed, or found of another kind, so that
    // a remembered walk can tell the directory changed.
    uint64_t changes = 0;
  };
  // A walk Remember keeps, in room of its own, so that remembering
  // allocates nothing; a longer walk is not remembered.
  static constexpr size_t kLongestNames = 128;
  static constexpr size_t kLongestHostPath = 256;
  static constexpr size_t kDeepest = 16;
  struct Remembered {
    std::array<char, kLongestNames> names;
    std::array<char, kLongestHostPath> hostPath;  // begins with the host root
    uint8_t namesLength = 0;
    uint16_t hostPathLength = 0;
    uint16_t hostRootLength = 0;
    Entry* via = nullptr;  // nullptr for a slot never used
    uint64_t directoriesDropped = 0;
    // Each directory the walk looked in, with its count of changes then.
    std::array<std::pair<Directory*, uint64_t>, kDeepest> directories;
    uint8_t depth = 0;
    bool Is(std::string_view hostRoot, std::string_view dosNames) const {
      return via != nullptr && std::string_view(names.data(), namesLength) == dosNames &&
             std::string_view(hostPath.data(), hostRootLength) == hostRoot;
    }
  };
  // Enough for the directories a gateway run keeps going back to.
  static constexpr size_t kRemembered = 8;

  static Directory FromListing(const std::vector<HostDirEntry>& listing);
  // Keeps `listing` as the whole of hostDir, dropping all that was kept of it
  // and below it.
  Directory* Keep(const std::string& hostDir, const std::vector<HostDirEntry>& listing);
  // The kept directory of hostDir, nullptr when none; what `walk` knows of
  // it spares looking hostDir up.
  Directory* DirectoryOf(const std::string& hostDir, const Walk& walk);
  // The kept entry of `name` with its smallest spelling; entries.end() when none.
  static Entries::iterator Find(Directory& dir, std::string_view name);
  // The entry is found, spelt hostName on disk; the walk goes on through
  // it (entry is nullptr when it is not kept).
  void Found(Entry* entry, std::string_view hostName, std::string* name, bool* found,
             Walk* walk) const;
  // What a stat told of the kept entry at hostPath: a directory that is one
  // no more leaves nothing kept below it.
  void Update(Directory& dir, Entries::iterator entry, const std::string& hostPath,
              bool isDirectory);
  // Keeps the entry hostName of hostDir; nullptr when it is no name a
  // lookup asks for.
  Entry* Learn(std::string_view hostDir, std::string_view hostName, bool isDirectory);
  // hostDir + "/" + name as HostJoin makes it, in path_: good until the next call.
  const std::string& PathOf(const std::string& hostDir, std::string_view name);
  // Drops hostPath's directory and every kept directory below it.
  void ForgetTree(const std::string& hostPath);

  bool on_ = false;
  // Found by a host path of any string type, so that no key is built to look one up.
  struct HostPathHash {
    using is_transparent = void;
    size_t operator()(std::string_view hostPath) const {
      return std::hash<std::string_view>()(hostPath);
    }
  };
  std::unordered_map<std::string, Directory, HostPathHash, std::equal_to<>>
      directories_;  // by host path
  // Counts the times kept directories were dropped (what `below` and a
  // walk remember is good only while none was) and kept entries removed
  // (what a walk remembers is good only while none was).
  uint64_t directoriesDropped_ = 0;
  uint64_t entriesRemoved_ = 0;
  std::array<Remembered, kRemembered> remembered_;
  size_t nextRemembered_ = 0;  // the one Remember replaces next
  // Room for the host paths a lookup stats, kept from one lookup to the next.
  std::string path_;
};

}  // namespace orvik::dos_internal
