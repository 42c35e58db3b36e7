// The DOS view of the host's files: drive letters mapped by ORVIK_DRIVES,
// names resolved component by component without regard to case, new names
// created in upper case, only valid 8.3 names visible, directory search with
// DOS wildcards and the attribute filter, attributes, unique files, sharing
// locks, file date and time, and the current drive and directory. Every host
// call goes through the FileSystem seam. For a run, a Dos can keep what it
// reads of directories (KeepDirectoryListings; dos_directory_cache.h).
//
// DOS paths use "\" (or "/") as separator. ".." never climbs above a drive's
// root ("F:\..\X" is "F:\X"), so no path reaches a host file outside the
// mapped drives. A path on a drive that is not mapped does not exist
// (kNotFound, DOS error 15). Paths of the form "\\SERVER\rest" resolve below
// the host directory given for that server by SetServer.
//
// Failures carry the DOS path and a DOS-style reason ("F:\IN\X: access
// denied"), never the host path, so they can be shown to the operator or
// mailed back safely.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_directory_cache.h"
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

// Drive letters to host directories, from "F=/srv/mhs;G=/mnt/g" (ORVIK_DRIVES).
class DriveMap {
 public:
  static Status Parse(const std::string& text, DriveMap* map);
  // Maps a drive (trailing "/" of hostRoot dropped); an empty root unmaps it.
  void Set(char drive, const std::string& hostRoot);
  // Host root of a drive letter (either case); empty when unmapped.
  const std::string& Root(char drive) const;
  bool IsMapped(char drive) const { return !Root(drive).empty(); }
  // The drive mapped first (upper case); 0 when none is.
  char FirstDrive() const;

 private:
  std::array<std::string, 26> roots_;
  std::string order_;  // drive letters in the order they were mapped
};

enum class DosAccess { kRead, kWrite, kReadWrite };
enum class DosShare { kCompatible, kDenyNone, kDenyRead, kDenyWrite, kExclusive };

class Dos;

// An existing directory resolved once, for a caller that makes, names and
// removes many files of its own in it (ResolveDirectoryOf): the files are
// then named by joining hostDir and their upper-case names, without a DOS
// resolution per file. It stays right while nobody moves the directory.
struct ResolvedDirectory {
  std::string dosPath;    // absolute DOS path ("F:\A\B"; "F:\" for a root)
  std::string dosPrefix;  // dosPath with its final backslash
  std::string hostDir;
};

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
  // Reads until n bytes are in or the file ends; *got says how many came.
  Status ReadFull(void* buffer, size_t n, size_t* got);
  // Reads up to n bytes at `offset`, fewer only where the file ends; the
  // position afterwards is not said, so the next plain read or write seeks
  // first.
  Status ReadAt(void* buffer, size_t n, uint64_t offset, size_t* got);
  Status Write(const void* data, size_t n);
  Status Write(const std::string& text) { return Write(text.data(), text.size()); }
  // Writes text followed by CR LF.
  Status WriteLine(std::string_view text);
  // Copies up to n bytes from here to `target` (open on the same file
  // system seam), stopping short only at the end of this file; *copied is
  // how many were copied. A failure names the file it happened on.
  Status CopyTo(DosFile& target, uint64_t n, uint64_t* copied);
  // Writes the text at `offset`, in one call where the file system can; the
  // position afterwards is not said, so the next plain write seeks first.
  Status WriteAt(const std::string& text, uint64_t offset);
  Status Seek(int64_t offset, int whence, uint64_t* position = nullptr);
  Status Size(uint64_t* size);
  // Cuts the file to `size` bytes.
  Status Truncate(uint64_t size);
  Status Sync();
  Status GetTime(DosFileTime* time);
  // The host's status of the open file (which file it is, its size, ...).
  Status Info(HostFileInfo* info);
  // Closes the file (releasing its sharing lock); closing a closed file is OK.
  Status Close();
  // From now on writes are gathered and go to the file in large pieces (at
  // the latest when it is read, sought, sized, synced or closed): for a log
  // written a line at a time.
  void GatherWrites() { gather_ = true; }
  // Makes this a second handle on the open file `file`, which stays open
  // while this one is: what is written here is gathered and goes to the file
  // in one call when this handle is closed (or earlier, as GatherWrites
  // says), and closing it leaves `file` open. For one entry of a log kept
  // open for a run.
  void ShareGathered(const DosFile& file);

 private:
  friend class Dos;
  Status WriteGathered();
  FileSystem* fs_ = nullptr;
  int fd_ = -1;
  bool gather_ = false;
  bool shared_ = false;  // fd_ is another DosFile's, not closed here
  std::string gathered_;
  std::string hostPath_;
  std::string dosPath_;
};

// What a lookup found of a path, kept so that the file is opened later
// (Dos::OpenFound) without being looked up again.
struct DosFoundPath {
  std::string dosPath;   // as given to the lookup
  bool exists = false;   // as Lookup tells it
  std::string absolute;  // for the failures of the open
  std::string hostPath;
  HostFileInfo info;
};

class Dos {
 public:
  // The current drive and directory start where the host's working
  // directory lies when that is below a mapped drive (and spelt in 8.3
  // names), else at the root of the first mapped drive.
  Dos(FileSystem& fs, DriveMap drives);
  // A copy would keep directories apart from the changes made through the original.
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;
  FileSystem& fs() { return fs_; }
  const DriveMap& drives() const { return drives_; }
  // Makes "\\NAME\..." resolve below hostRoot (the NetWare stand-in's servers).
  void SetServer(const std::string& name, const std::string& hostRoot);

  // --- paths ---
  // The absolute, upper-cased form of a DOS path ("F:\A\B"), with the
  // current drive and directory applied, "." / ".." folded (never above the
  // root) and a name's trailing "." dropped. kInvalidArgument for an empty
  // path or one (given or absolute) over 127 characters; kNotFound for a
  // drive that is not mapped.
  Status Absolute(const std::string& dosPath, std::string* absolute) const;
  // Host path of an existing file or directory, matched without regard to
  // case and visible only under valid 8.3 names. kNotFound when absent (DOS
  // error 2 for the last name, 3 for a directory on the way), also when a
  // name is no valid 8.3 name.
  Status Resolve(const std::string& dosPath, std::string* hostPath) const;
  // As Resolve, also giving the entry's host status.
  Status Resolve(const std::string& dosPath, std::string* hostPath, HostFileInfo* info) const;
  // Host path for a file to be created: the parent directory must exist; an
  // existing entry is reused under its own spelling, a new one is upper case.
  // kInvalidArgument when the last component is not a valid 8.3 name.
  Status ResolveForCreate(const std::string& dosPath, std::string* hostPath) const;
  // True only when the entry is there; any failure to tell reads as false.
  bool Exists(const std::string& dosPath) const;
  bool IsDirectory(const std::string& dosPath) const;
  // Whether the entry is there, telling "absent" (no such file or
  // directory, or a name no DOS program could give) from a failure of the
  // file system, which is returned.
  Status Lookup(const std::string& dosPath, bool* exists, bool* isDirectory = nullptr) const;
  // As Lookup (*found's exists), keeping what OpenFound needs.
  Status LookupForOpen(const std::string& dosPath, DosFoundPath* found) const;

  // --- current drive and directory (per process, as in DOS) ---
  char currentDrive() const { return currentDrive_; }
  Status SetCurrentDrive(char drive);
  // "\" or "\SUB\DIR" for the drive (current drive when 0).
  std::string CurrentDirectory(char drive = 0) const;
  Status ChangeDirectory(const std::string& dosPath);

  // --- directories kept for one run ---
  // From now on the lookup keeps what it learns of the directories it goes
  // through, kept exact by this Dos's own creates, renames, deletes and
  // directory changes, so that a run lists each directory at most once
  // (dos_directory_cache.h has the rules). For a run that is the only one
  // changing its tree meanwhile: whoever lets another program run calls
  // ForgetDirectoryListings afterwards.
  // The file system then also holds the directories it works in
  // (FileSystem::HoldDirectories), under the same rule.
  void KeepDirectoryListings() {
    directories_.TurnOn();
    fs_.HoldDirectories();
  }
  // Drops what is kept; it is learnt again as needed.
  void ForgetDirectoryListings() {
    directories_.Clear();
    fs_.DropHeldDirectories();
  }

  // --- files ---
  // Opening checks DOS's rules first: a directory cannot be opened and a
  // read-only file not for writing (kAccessDenied). The sharing lock
  // (kExclusive: LOCK_EX, kDenyWrite: LOCK_SH, others none) is taken at
  // once; when it is held elsewhere the open fails with kBusy.
  Status Open(const std::string& dosPath, DosAccess access, DosShare share, DosFile* file);
  // As Open, also giving the status the lookup found (its size, for a reader
  // of the whole file).
  Status Open(const std::string& dosPath, DosAccess access, DosShare share, DosFile* file,
              HostFileInfo* info);
  // Open for reading, sharing deny-none, of a file that may be absent:
  // *found is false, and the status OK, when Lookup would call it absent,
  // when a directory has its name, or when it is gone by the time it is
  // opened. *info is the status the lookup found, so that a reader of the
  // whole file needs to ask for its size no more.
  Status OpenIfPresent(const std::string& dosPath, DosFile* file, bool* found, HostFileInfo* info);
  // As OpenIfPresent, for a path LookupForOpen found: the file is opened
  // without the lookup made again, and *info is the status that lookup found.
  Status OpenFound(const DosFoundPath& path, DosFile* file, bool* found, HostFileInfo* info);
  // Opens a file by its host path for reading, sharing deny-none: a
  // program's own files, which may lie outside every mapped drive. Its
  // failures name the host path.
  Status OpenHostFile(const std::string& hostPath, DosFile* file);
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
  // Deletes a file; kAccessDenied for a directory or a read-only file.
  Status Delete(const std::string& dosPath);
  // Makes everything written on the file system holding the directory
  // durable (one syncfs).
  Status SyncFileSystemOf(const std::string& dosDir);
  // Bytes still free for us on the file system holding the directory.
  Status FreeSpaceOf(const std::string& dosDir, uint64_t* bytes);
  // As FreeSpaceOf, for dosDir resolved before as `dir`.
  Status FreeSpaceOf(const ResolvedDirectory& dir, const std::string& dosDir, uint64_t* bytes);
  // Delete, where a file that is not there is no failure.
  Status DeleteIfExists(const std::string& dosPath);
  // Renames a file; kExists when the new name is taken (DOS never replaces).
  Status Rename(const std::string& from, const std::string& to);
  // Renames the file `from` to `to` in one step, replacing the file `to`
  // names, so that `to` names the old file or the new one at every moment,
  // and fsyncs the directory of `to`. kAccessDenied when `to` is a directory
  // or read-only.
  Status ReplaceFile(const std::string& from, const std::string& to);
  // kExists when the name is taken.
  Status MakeDirectory(const std::string& dosPath);
  // kAccessDenied when not empty, a drive's root or a current directory.
  Status RemoveDirectory(const std::string& dosPath);

  // --- directory search ---
  // Every entry matching the DOS wildcard pattern ("F:\DIR\*.TXT") that the
  // attribute filter admits, in ascending order of the upper-cased names.
  // Normal files always match; hidden, system and directory entries only
  // when `attributes` asks for them ("." and ".." are directories). An
  // empty result is OK, not an error; a missing directory is kNotFound.
  Status Search(const std::string& dosPattern, uint8_t attributes,
                std::vector<DosDirEntry>* entries) const;

  // --- attributes, date and time ---
  // Directory and read-only come from the host's type and owner write bit;
  // archive, hidden, system and shareable from the user.DOSATTRIB extended
  // attribute when present, else archive for every regular file.
  Status GetAttributes(const std::string& dosPath, uint8_t* attributes) const;
  // Read-only clears (and its absence restores) the owner's write bit; the
  // other bits go to user.DOSATTRIB. kNotSupported when hidden, system or
  // shareable are asked for on a file system without extended attributes.
  // The directory and volume bits are ignored.
  Status SetAttributes(const std::string& dosPath, uint8_t attributes);
  Status GetFileTime(const std::string& dosPath, DosFileTime* time) const;
  Status SetFileTime(const std::string& dosPath, const DosFileTime& time);

 private:
  friend class PendingFile;
  friend Status ResolveDirectoryOf(const Dos& dos, const std::string& dosDir,
                                   ResolvedDirectory* dir);
  friend Status NewUniqueName(const Dos& dos, const ResolvedDirectory& dir, std::string* name);
  // These change directories past the DOS calls and keep the kept
  // listings exact themselves.
  friend Status PublishTemporary(Dos& dos, const ResolvedDirectory& dir,
                                 const std::string& tempName, const std::string& name);
  friend Status HideAsTemporary(Dos& dos, const std::string& dosPath, std::string* tempName);
  friend Status AppendTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName,
                                const std::string& name, uint64_t offset);

  // The names of a DOS path below its drive or server, upper case, each
  // without a trailing "." ("NAME." is NAME), kept in one buffer of their
  // own so that taking a path apart allocates nothing. Appended and taken
  // back as FoldPathComponents does.
  class Names {
   public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::string_view operator[](size_t i) const {
      const size_t end = i + 1 == count_ ? length_ : starts_[i + 1] - 1;
      return std::string_view(text_.data() + starts_[i], end - starts_[i]);
    }
    std::string_view back() const { return (*this)[count_ - 1]; }
    // "\A\B.C", empty for no names; of the first `count` names only.
    std::string_view text() const { return std::string_view(text_.data(), length_); }
    std::string_view text(size_t count) const {
      return std::string_view(text_.data(), count == count_ ? length_ : starts_[count] - 1);
    }
    // True when a name found no room: the path is far longer than DOS allows.
    bool overflowed() const { return overflowed_; }
    void clear() {
      count_ = 0;
      length_ = 0;
      overflowed_ = false;
    }
    void emplace_back(std::string_view name);
    void pop_back() {
      --count_;
      length_ = count_ == 0 ? 0 : starts_[count_] - 1;
    }

   private:
    // Room for a current directory and a path of 127 characters each.
    static constexpr size_t kRoom = 2 * 128;
    std::array<char, kRoom> text_;
    std::array<uint16_t, kRoom / 2> starts_;  // where each name begins in text_
    uint16_t count_ = 0;
    uint16_t length_ = 0;
    bool overflowed_ = false;
  };
  // A DOS path taken apart: where its drive (or server) lies on the host
  // and its names below that, upper case.
  struct Location {
    std::string prefix;         // "F:" or "\\SERVER"
    std::string_view hostRoot;  // this Dos's own, as long as its drives and servers stay
    Names names;
    char drive = 0;  // 0 for a server path
  };
  struct Server {
    std::string name;  // upper case
    std::string hostRoot;
  };
  using Need = dos_internal::DirectoryCache::Need;

  Status Locate(std::string_view dosPath, Location* where) const;
  static std::string DosPathOf(const Location& where);
  // Host path of the first `count` names of `where`; kNotFound as Resolve.
  // With Need::kKind only info->isDirectory is set.
  Status ResolveNames(const Location& where, size_t count, Need need, std::string* hostPath,
                      HostFileInfo* info) const;
  // The source of a rename: it must exist and be something a name can be
  // taken from (not a drive's root).
  Status LocateRenameSource(const std::string& from, std::string* absolute, std::string* hostPath,
                            HostFileInfo* info) const;
  // Resolve, for a caller that wants only where the entry is.
  Status ResolveWhere(const std::string& dosPath, std::string* hostPath) const;
  // Host path of the existing directory `where` names; "path not found"
  // (kNotFound) when it is missing or not a directory.
  Status ResolveDirectory(const Location& where, std::string* hostDir) const;
  // The entry of hostDir whose upper-cased name is `name`: the upper-case
  // spelling when it exists, else the smallest host name that matches
  // (*hostName, its name as spelt on disk).
  // *walk carries what the kept directories told of hostDir's way here
  // from one step of a walk to the next (dos_directory_cache.h).
  Status FindEntry(const std::string& hostDir, std::string_view name, Need need,
                   std::string* hostName, HostFileInfo* info, bool* found,
                   dos_internal::DirectoryCache::Walk* walk) const;
  Status ResolveForCreate(const std::string& dosPath, std::string* hostPath, bool* exists,
                          HostFileInfo* info, std::string* absolute) const;
  // Takes the paths for the file to keep.
  Status OpenHost(std::string hostPath, std::string dosPath, unsigned flags, DosShare share,
                  DosFile* file);
  // Opens dosPath with `flags` (kOpenCreate among them) after DOS's checks:
  // kExists for an existing entry when kOpenExclusive is asked for, else
  // kAccessDenied when it is a directory or read-only.
  Status CreateHost(const std::string& dosPath, unsigned flags, DosFile* file);
  void StartInWorkingDirectory();

  FileSystem& fs_;
  DriveMap drives_;
  std::vector<Server> servers_;
  char currentDrive_ = 0;
  std::array<std::string, 26> currentDirs_;
  // Learnt by lookups that change nothing, hence mutable.
  mutable dos_internal::DirectoryCache directories_;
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
  // As Begin, in a directory resolved before.
  Status Begin(Dos& dos, const ResolvedDirectory& dir);
  DosFile& file() { return file_; }
  Status Write(const std::string& text) { return file_.Write(text); }
  Status WriteLine(std::string_view text) { return file_.WriteLine(text); }
  // Flushes, fsyncs, closes and renames to dosPath (never replacing an
  // entry of any spelling), then fsyncs the directory. On kExists the file
  // stays pending, closed, so another name can be tried; any other failure
  // abandons it.
  Status Publish(const std::string& dosPath);
  // As Publish, to a fresh unique name (as CreateUnique) in dosDir, retried
  // with new names while taken; *name receives the bare name. Any failure
  // abandons the file. With kDeferred the directory is not fsynced: the
  // content is on disk before the name appears, and the caller makes the
  // name durable later (a SyncFileSystem covering many files at once).
  enum class DirectorySync { kNow, kDeferred };
  Status PublishUnique(const std::string& dosDir, std::string* name,
                       DirectorySync directorySync = DirectorySync::kNow);
  // Removes the temporary file.
  void Abandon();
  // Closes the file, complete, under its temporary name, without flushing
  // it, and hands it over: *tempName receives its name in the directory it
  // was begun in, and the file is no longer this object's to remove. Who
  // takes it makes it durable and names it (PublishTemporary) or removes it
  // (RemoveTemporary). Any failure abandons it.
  Status Complete(std::string* tempName);
  bool active() const { return dos_ != nullptr; }

 private:
  Dos* dos_ = nullptr;
  DosFile file_;
  std::string tempHostPath_;
};

// For files handed over by PendingFile::Complete: gives the temporary file
// tempName of dosDir the name `name`, never replacing an entry (kExists
// then; kNotFound when the temporary is gone). Nothing is flushed.
Status PublishTemporary(Dos& dos, const std::string& dosDir, const std::string& tempName,
                        const std::string& name);
Status PublishTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName,
                        const std::string& name);
// Brings the names of the directory to disk (an fsync of it), for names
// given by PublishTemporary to files already on disk.
Status SyncDirectoryNames(Dos& dos, const ResolvedDirectory& dir);
// Gives the file at dosPath a temporary name in its directory, so that it
// is seen no more until PublishTemporary names it again; *tempName
// receives that name.
Status HideAsTemporary(Dos& dos, const std::string& dosPath, std::string* tempName);
// Appends the content of the temporary file tempName of dir to the file
// `name` of dir (made when missing), first cutting that file back to
// `offset` bytes when it is longer (an append begun before and not
// finished), flushes it and removes the temporary. A temporary already gone
// was appended before: nothing is done.
Status AppendTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName,
                       const std::string& name, uint64_t offset);
// Removes such a temporary file; one already gone is no failure.
Status RemoveTemporary(Dos& dos, const std::string& dosDir, const std::string& tempName);
Status RemoveTemporary(Dos& dos, const ResolvedDirectory& dir, const std::string& tempName);
// A fresh unique name for dosDir (as CreateUnique gives them), not taken
// there now. Nothing is created.
Status NewUniqueName(const Dos& dos, const std::string& dosDir, std::string* name);
// As NewUniqueName, in a directory resolved before: each name is looked up
// in it as Lookup would look up its last component.
Status NewUniqueName(const Dos& dos, const ResolvedDirectory& dir, std::string* name);
// Resolves the existing directory dosDir (the failures of
// PendingFile::Begin when it is missing or no directory).
Status ResolveDirectoryOf(const Dos& dos, const std::string& dosDir, ResolvedDirectory* dir);

// Wildcard matching of one 8.3 name against one 8.3 pattern, as DOS does it:
// name and extension are 8- and 3-character fields padded with blanks and
// compared position by position; "*" fills the rest of its field with "?",
// "?" matches any character or the padding; a pattern without "." has an
// empty extension. A pattern field longer than its field matches nothing.
// Both are taken upper case. "." and ".." are names without extension.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);
// True when the upper-cased name is a valid DOS 8.3 name: one to eight
// characters, optionally "." and one to three more, none of them a blank,
// a control character or one of "*+,./:;<=>?[\]|.
bool IsValidDosName(std::string_view name);

// The DOS date and time of a host time (local time, seconds rounded down to
// even, clamped to 1980-2107), and back.
DosFileTime DosTimeFromHost(int64_t seconds);
int64_t HostTimeFromDos(const DosFileTime& time);

}  // namespace orvik
