// Descriptors of the directories a run works in again and again, so that a
// call on DIR/NAME walks one name, relative to DIR's descriptor, instead of
// every directory of the path. A gateway run opens, stats, renames and
// deletes a few hundred names in the same handful of directories, and on a
// deep tree the walks were a large part of its time in the kernel.
//
// A directory is held from the second call that goes into it on: one used
// once (on the way to the gateway's own, at start-up) costs no more than
// before.
//
// Off until a program turns it on (FileSystem::HoldDirectories), for a
// program that is the only one reshaping its tree while it runs, as the DOS
// layer's directory listings are (dos_directory_cache.h). What a descriptor
// cannot follow is a directory of the path renamed or removed behind this
// process's back: the calls would go on in the directory it still names. So
// this process's own renames and removals drop what is held at or below
// them, and whoever lets another program run drops everything afterwards
// (DropAll). Not for use from several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvik {

class HeldDirectories {
 public:
  HeldDirectories() = default;
  HeldDirectories(const HeldDirectories&) = delete;
  HeldDirectories& operator=(const HeldDirectories&) = delete;
  ~HeldDirectories() { DropAll(); }

  void TurnOn() { on_ = true; }
  // Closes every descriptor held; they are opened again as needed.
  void DropAll();

  // Where a call on `path` goes: the descriptor of its directory, and in
  // *name the rest of the path (a pointer into path). AT_FDCWD with the
  // whole path when the table is off, the path is not absolute, names a
  // directory ("/" at its end), its directory is met for the first time or
  // cannot be opened (the call then fails as on the whole path).
  int At(const std::string& path, const char** name);
  // The descriptor of the directory `path` itself, or -1 (off, not absolute,
  // met for the first time, cannot be opened). It may be an O_PATH
  // descriptor: good for the *at calls, fstatat and fstatvfs, not for reading.
  int Directory(const std::string& path);

  // This process removed or renamed the entry at `path`: whatever is held
  // at it or below it is dropped.
  void Forget(const std::string& path);

 private:
  // A directory met before: held once fd is open, else met once so far.
  struct Held {
    std::string path;  // absolute, without "/" at its end (but "/" itself)
    int fd = -1;
  };
  static constexpr size_t kMostHeld = 32;

  int Find(std::string_view directory);

  bool on_ = false;
  std::vector<Held> held_;
  size_t nextOut_ = 0;  // the slot given up when the table is full
};

}  // namespace orvik
