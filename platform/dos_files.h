// The DOS view of the host's files: drive letters mapped by ORVIK_DRIVES,
// names resolved component by component without regard to case, new names
// created in upper case, only valid 8.3 names visible, directory search with
// DOS wildcards and the attribute filter, attributes, unique files, sharing
// locks, file date and time, and the current drive and directory. Every host
// call goes through the FileSystem seam.
//
// DOS paths use "\" (or "/") as separator. ".." never climbs above a drive's
// root ("F:\..\X" is "F:\X"), so no path reaches a host file outside the
// mapped drives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"

namespace orvik {

// DOS attribute bits.
enum DosAttribute : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrShareable = 0x80,
};

// Date and time as DOS keeps them for a file (two-second resolution).
struct DosFileTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
};

struct DosDirEntry {
  std::string name;  // upper-cased 8.3 name ("." and ".." included where DOS shows them)
  uint8_t attributes = 0;
  uint64_t size = 0;
  DosFileTime time;
  std::string hostPath;
};

// Drive letters to host directories, from "F=/srv/mhs;G=/mnt/g".
class DriveMap {
 public:
  static Status Parse(const std::string& text, DriveMap* map);
  static DriveMap FromEnvironment();  // ORVIK_DRIVES; unmapped (empty) when unset or malformed
  void Set(char drive, const std::string& hostRoot);
  // Host root of a drive letter (either case); empty when unmapped.
  const std::string& Root(char drive) const;
  bool IsMapped(char drive) const { return !Root(drive).empty(); }

 private:
  std::array<std::string, 26> roots_;
};

enum class DosAccess { kRead, kWrite, kReadWrite };
enum class DosShare { kCompatible, kDenyNone, kDenyRead, kDenyWrite, kExclusive };

class Dos;

// An open file. Closes itself when destroyed; Close() reports errors.
class DosFile {
 public:
  DosFile() = default;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

  bool isOpen() const { return fd_ >= 0; }
  const std::string& hostPath() const { return hostPath_; }
  const std::string& dosPath() const { return dosPath_; }

  Status Read(void* buffer, size_t n, size_t* got);
  Status Write(const void* data, size_t n);
  Status Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Writes text followed by CR LF.
  Status WriteLine(const std::string& text);
  Status Seek(int64_t offset, int whence, uint64_t* position = nullptr);
  Status Size(uint64_t* size);
  Status Sync();
  Status GetTime(DosFileTime* time);
  Status Close();

 private:
  friend class Dos;
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  std::string hostPath_;
  std::string dosPath_;
};

class Dos {
 public:
  Dos(FileSystem& fs, DriveMap drives);
  FileSystem& fs() { return fs_; }
  const DriveMap& drives() const { return drives_; }

  // --- paths ---
  // The absolute, upper-cased form of a DOS path ("F:\A\B"), with the
  // current drive and directory applied and "." / ".." folded (never above
  // the root). kInvalidArgument for an empty or malformed path, a path over
  // 127 characters, or a drive that is not mapped.
  Status Absolute(const std::string& dosPath, std::string* absolute) const;
  // Host path of an existing file or directory, matched without regard to
  // case and visible only under valid 8.3 names. kNotFound when absent.
  Status Resolve(const std::string& dosPath, std::string* hostPath) const;
  // Host path for a file to be created: the parent directory must exist; an
  // existing entry is reused under its own spelling, a new one is upper case.
  // kInvalidArgument when the last component is not a valid 8.3 name.
  Status ResolveForCreate(const std::string& dosPath, std::string* hostPath) const;
  bool Exists(const std::string& dosPath) const;
  bool IsDirectory(const std::string& dosPath) const;

  // --- current drive and directory (per process, as in DOS) ---
  char currentDrive() const { return currentDrive_; }
  Status SetCurrentDrive(char drive);
  // "\" or "\SUB\DIR" for the drive (current drive when 0).
  std::string CurrentDirectory(char drive = 0) const;
  Status ChangeDirectory(const std::string& dosPath);

  // --- files ---
  Status Open(const std::string& dosPath, DosAccess access, DosShare share, DosFile* file);
  // Creates the file or empties an existing one; opened for writing.
  Status Create(const std::string& dosPath, DosFile* file);
  // Creates a new file; kExists when it is there already.
  Status CreateNew(const std::string& dosPath, DosFile* file);
  // Opens for appending, creating when missing.
  Status OpenAppend(const std::string& dosPath, DosFile* file);
  // DOS "create unique file": a new empty file in dosDir whose name is eight
  // characters from 0-9A-Z without extension, made with O_EXCL and retried on
  // collision. *name is the bare name; the file stays open for writing.
  Status CreateUnique(const std::string& dosDir, std::string* name, DosFile* file);
  Status Delete(const std::string& dosPath);
  // Renames a file; kExists when the new name is taken (DOS never replaces).
  Status Rename(const std::string& from, const std::string& to);
  Status MakeDirectory(const std::string& dosPath);
  Status RemoveDirectory(const std::string& dosPath);

  // --- directory search ---
  // Every entry matching the DOS wildcard pattern ("F:\DIR\*.TXT") that the
  // attribute filter admits, in ascending order of the upper-cased names.
  // Normal files always match; hidden, system and directory entries only
  // when `attributes` asks for them. An empty result is OK, not an error;
  // a missing directory is kNotFound.
  Status Search(const std::string& dosPattern, uint8_t attributes,
                std::vector<DosDirEntry>* entries) const;

  // --- attributes, date and time ---
  Status GetAttributes(const std::string& dosPath, uint8_t* attributes) const;
  Status SetAttributes(const std::string& dosPath, uint8_t attributes);
  Status GetFileTime(const std::string& dosPath, DosFileTime* time) const;
  Status SetFileTime(const std::string& dosPath, const DosFileTime& time);

 private:
  FileSystem& fs_;
  DriveMap drives_;
  char currentDrive_ = 0;
  std::array<std::string, 26> currentDirs_;
};

// A file written whole under a temporary name and published under its final
// name only when complete: write, flush to disk, rename without replacing.
// Abandoned (temporary removed) when destroyed unpublished.
class PendingFile {
 public:
  PendingFile() = default;
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&& other) noexcept;
  ~PendingFile();

  // Starts the file in dosDir under a temporary name that no directory
  // search shows (it is not a valid 8.3 name) and that MHS never takes.
  Status Begin(Dos& dos, const std::string& dosDir);
  DosFile& file() { return file_; }
  Status Write(const std::string& text) { return file_.Write(text); }
  Status WriteLine(const std::string& text) { return file_.WriteLine(text); }
  // Flushes, fsyncs and renames to dosPath; kExists when that name is taken.
  Status Publish(const std::string& dosPath);
  // Flushes, fsyncs and renames to a fresh unique name (as CreateUnique) in
  // dosDir; *name receives the bare name.
  Status PublishUnique(const std::string& dosDir, std::string* name);
  // Removes the temporary file.
  void Abandon();
  bool active() const { return dos_ != nullptr; }

 private:
  Dos* dos_ = nullptr;
  DosFile file_;
  std::string tempHostPath_;
};

// Wildcard matching of one 8.3 name against one 8.3 pattern, as DOS does it
// (fields matched separately, "*" fills its field with "?"). Both upper case.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);
// True when the upper-cased name is a valid DOS 8.3 name.
bool IsValidDosName(const std::string& name);

}  // namespace orvik
