/*
 * Turns file specifications into a ZIP archive through libzip, with file access for the members
 * going through the DOS layer. MapArchiverNames first gives every name a DOS form, lending drive
 * letters to host directories; AddMatchingFiles is then called for each specification and gathers
 * members in one shared list; WriteArchive finally writes that list to a temporary file and
 * publishes it. The paths gathered may lie on lent drives, so the later steps need a Dos built
 * with the drive map that the first step returned. Messages use the names as typed, which are
 * carried alongside the DOS paths.
 */
#include "gateway/pkzip/archiver.h"

#include <zip.h>

#include <map>
#include <memory>

#include "common/text.h"

namespace orvik {
namespace {

// zlib's default level, PKZIP's "normal" (libzip's own default is the slowest).
constexpr zip_uint32_t kDefaultLevel = 6;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// True for a path on a mapped drive letter or one that begins with two separators, as a network
// path does. A letter that is not mapped makes the name a host path.
bool IsDosName(const DriveMap& drives, const std::string& name) {
  if (name.size() >= 2 && IsLetter(name[0]) && name[1] == ':') return drives.IsMapped(name[0]);
  return name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
}

// Where the last name of a path begins.
size_t LastNameStart(const std::string& path) {
  // For "C:\LIB\*.TXT" this gives 7, the position of "*". A path that ends in a separator or colon
  // gives its own length, which callers use to detect a missing last name.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? 0 : cut + 1;
}

// Lends free drive letters, from Z down, to host directories.
class DriveLender {
 public:
  explicit DriveLender(DriveMap* drives) : drives_(drives) {}

  Status DosForm(const std::string& hostName, std::string* dosPath) {
    std::string path = hostName;
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    const size_t cut = path.rfind('/');
    std::string dir = cut == std::string::npos ? "." : path.substr(0, cut);
    if (dir.empty()) dir = "/.";  // the host's root, which a drive map would drop
    char letter = 0;
    // A directory seen before keeps its letter, so several patterns in one directory use up one
    // drive. The comparison is by text: "lib" and "./lib" take two letters.
    auto lent = lent_.find(dir);
    if (lent != lent_.end()) {
      letter = lent->second;
    } else {
      for (char candidate = 'Z'; candidate >= 'A' && letter == 0; --candidate) {
        if (!drives_->IsMapped(candidate)) letter = candidate;
      }
      if (letter == 0) return Status::Invalid(hostName + ": too many directories");
      // Marks the letter as mapped, so the next search passes over it.
      drives_->Set(letter, dir);
      lent_[dir] = letter;
    }
    *dosPath = std::string(1, letter) + ":\\" + path.substr(cut == std::string::npos ? 0 : cut + 1);
    return Status::Ok();
  }

 private:
  DriveMap* drives_;
  std::map<std::string, char> lent_;
};

// libzip reads each member through this source, so that every read goes
// through the DOS layer and a failure names the file. A file is opened
// deny-write, as DOS archivers open it: one that another program holds
// locked is not archived half-written.
struct MemberSource {
  MemberSource() { zip_error_init(&error); }
  ~MemberSource() { zip_error_fini(&error); }
  MemberSource(const MemberSource&) = delete;
  MemberSource& operator=(const MemberSource&) = delete;
  // Borrowed, like the member and the failure below: WriteArchive sets all three, and they must
  // stay valid until the archive handle is gone. The failure is one object shared by the sources
  // of all members.
  Dos* dos = nullptr;
  const ArchiveMember* member = nullptr;
  Status* firstFailure = nullptr;
  DosFile file;
  zip_error_t error;
};

// The failure with the name as the command line wrote it in front of the
// reason, instead of the DOS path (which may be on a lent drive).
Status Named(const Status& status, const std::string& shown) {
  const std::string& message = status.message();
  // Keeps what follows the last ": ". "Z:\A.TXT: access denied" shown as "/srv/A.TXT" becomes
  // "/srv/A.TXT: access denied"; the colon of the drive does not count, as no blank follows it.
  // The status code and DOS code are kept.
  const size_t cut = message.rfind(": ");
  return Status::Error(
      status.code(), shown + ": " + (cut == std::string::npos ? message : message.substr(cut + 2)),
      status.dosCode());
}

// Records a failure twice: as a Status for WriteArchive to return, and as a libzip error for
// libzip to fetch with ZIP_SOURCE_ERROR. Only the first Status is kept, so later failures do not
// hide the cause.
zip_int64_t Fail(MemberSource& source, const Status& status, int zipError) {
  if (source.firstFailure->ok()) *source.firstFailure = Named(status, source.member->shown);
  zip_error_set(&source.error, zipError, 0);
  return -1;
}

// The callback libzip drives with commands. Its result depends on the command: a byte count for a
// read, a size for the stat and error data, and -1 for failure.
zip_int64_t ReadMember(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  MemberSource& source = *static_cast<MemberSource*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN: {
      Status opened = source.dos->Open(source.member->path, DosAccess::kRead, DosShare::kDenyWrite,
                                       &source.file);
      return opened.ok() ? 0 : Fail(source, opened, ZIP_ER_OPEN);
    }
    case ZIP_SOURCE_READ: {
      size_t got = 0;
      Status read = source.file.Read(data, static_cast<size_t>(length), &got);
      // libzip takes a count of 0 as the end of the data.
      return read.ok() ? static_cast<zip_int64_t>(got) : Fail(source, read, ZIP_ER_READ);
    }
    case ZIP_SOURCE_CLOSE:
      (void)source.file.Close();
      return 0;
    case ZIP_SOURCE_STAT: {
      // The buffer has to hold a whole zip_stat_t before it is filled in.
      if (length < sizeof(zip_stat_t)) return -1;
      zip_stat_t* stat = static_cast<zip_stat_t*>(data);
      zip_stat_init(stat);
      stat->size = source.member->size;
      stat->mtime = static_cast<time_t>(HostTimeFromDos(source.member->time));
      // libzip uses only the fields flagged as valid, so each field filled in above needs its flag
      // here.
      stat->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&source.error, data, length);
    case ZIP_SOURCE_FREE:
      // Nothing to release, because the vector in WriteArchive owns the source objects.
      return 0;
    case ZIP_SOURCE_SUPPORTS:
      // Names the commands answered above; the -1 ends the argument list. Seeking is not among
      // them, so libzip reads a member from front to back.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                            ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
      zip_error_set(&source.error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

// Closes (or, after a failure, discards) the archive handle on every path.
class OpenArchive {
 public:
  explicit OpenArchive(zip_t* archive) : archive_(archive) {}
  ~OpenArchive() {
    // Drops the pending changes and frees the handle, which covers the early returns of
    // WriteArchive.
    if (archive_ != nullptr) zip_discard(archive_);
  }
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;
  zip_t* get() { return archive_; }
  // Writes the archive; the handle is gone afterwards either way.
  bool Close() {
    const bool closed = zip_close(archive_) == 0;
    // Cleared only on success, when libzip has freed the handle. After a failed close the handle
    // is still valid, so Error() can read the reason and the destructor discards it.
    if (closed) archive_ = nullptr;
    return closed;
  }
  std::string Error() { return zip_strerror(archive_); }

 private:
  zip_t* archive_;
};

}  // namespace

// "BOOKS" becomes "BOOKS.ZIP", "BOOKS." becomes "BOOKS" and "BOOKS.ARC" stays. Only the last name
// is searched for a dot, so one in a directory name does not count. The first test also catches an
// empty name before back() is called.
std::string ArchiveName(const std::string& name) {
  const size_t start = LastNameStart(name);
  if (start == name.size()) return name;
  if (name.back() == '.') return name.substr(0, name.size() - 1);
  if (name.find('.', start) == std::string::npos) return name + ".ZIP";
  return name;
}

// Works on a copy of the drive map, so the caller's map does not change while letters are lent.
Status MapArchiverNames(const DriveMap& drives, const std::string& archive,
                        const std::vector<std::string>& specs, ArchiverNames* names) {
  *names = ArchiverNames();
  names->drives = drives;
  DriveLender lender(&names->drives);
  const std::string archiveName = ArchiveName(archive);
  // Tested against the original map on purpose: a letter lent during this call must not turn a
  // later host name into a DOS path.
  if (IsDosName(drives, archiveName)) {
    names->archive = archiveName;
  } else {
    ORVIK_RETURN_IF_ERROR(lender.DosForm(archiveName, &names->archive));
  }
  for (const std::string& spec : specs) {
    std::string dosForm = spec;
    if (!IsDosName(drives, spec)) ORVIK_RETURN_IF_ERROR(lender.DosForm(spec, &dosForm));
    names->specs.push_back(dosForm);
  }
  return Status::Ok();
}

// Appends the files that match one specification. `spec` is the DOS form used for searching,
// `shownSpec` the typed form used in messages. The list is shared between calls, so duplicates are
// found across specifications too.
Status AddMatchingFiles(const Dos& dos, const std::string& spec, const std::string& shownSpec,
                        std::vector<ArchiveMember>* members, std::vector<std::string>* warnings) {
  const std::string shownDir = shownSpec.substr(0, LastNameStart(shownSpec));
  std::string pattern = spec;
  // A specification without a last name, such as "DIR\", stands for every file of the directory.
  if (LastNameStart(pattern) == pattern.size()) pattern += "*.*";
  const std::string dosDir = pattern.substr(0, LastNameStart(pattern));
  std::vector<DosDirEntry> entries;
  // The attribute mask 0 asks for ordinary files, which leaves out hidden and system files and
  // directories.
  Status searched = dos.Search(pattern, 0, &entries);
  // A directory that is not there holds nothing to match.
  if (!searched.ok() && !searched.IsNotFound()) return searched;
  for (const DosDirEntry& entry : entries) {
    const std::string shown = shownDir + entry.name;
    bool taken = false;
    for (const ArchiveMember& member : *members) {
      if (member.name != entry.name) continue;
      taken = true;
      std::string hostPath;
      // The same host file matched twice is skipped silently. A different file of that name, or an
      // earlier member that no longer resolves, gets a warning; in both cases the first one stays.
      if (!dos.Resolve(member.path, &hostPath).ok() || hostPath != entry.hostPath) {
        warnings->push_back(shown + ": left out, the archive holds a file named " + entry.name +
                            " already");
      }
    }
    if (taken) continue;
    members->push_back(
        {entry.name, dosDir + entry.name, shown, entry.attributes, entry.size, entry.time});
  }
  // Tests the matches, not the additions, so a specification whose files were all taken already is
  // not reported here.
  if (entries.empty()) warnings->push_back(shownSpec + ": no files found");
  return Status::Ok();
}

// The members are read through pointers into `members`, so that list must stay unchanged until the
// call returns.
Status WriteArchive(Dos& dos, const std::string& archivePath, const std::string& shownArchive,
                    const std::vector<ArchiveMember>& members) {
  if (members.empty()) return Status::NotFound(shownArchive + ": no files to archive");
  std::string absolute;
  Status checked = dos.Absolute(archivePath, &absolute);
  std::string hostPath;
  if (checked.ok()) checked = dos.ResolveForCreate(absolute, &hostPath);
  if (!checked.ok()) return Named(checked, shownArchive);
  // The temporary file is created in the archive's own directory, from where it can be renamed
  // into place.
  const std::string dosDir = absolute.substr(0, LastNameStart(absolute));

  PendingFile pending;
  Status begun = pending.Begin(dos, dosDir);
  if (!begun.ok()) return Named(begun, shownArchive);
  // The sources outlive the archive handle, which calls them until it is gone.
  Status firstFailure;
  std::vector<std::unique_ptr<MemberSource>> sources;
  int openError = 0;
  OpenArchive archive(
      zip_open(pending.file().hostPath().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError));
  if (archive.get() == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, openError);
    Status failed = Status::IoError(shownArchive + ": " + zip_error_strerror(&error));
    zip_error_fini(&error);
    return failed;
  }

  for (const ArchiveMember& member : members) {
    sources.push_back(std::make_unique<MemberSource>());
    MemberSource& source = *sources.back();
    source.dos = &dos;
    source.member = &member;
    source.firstFailure = &firstFailure;
    zip_source_t* data = zip_source_function(archive.get(), ReadMember, &source);
    if (data == nullptr) return Status::IoError(shownArchive + ": " + archive.Error());
    const zip_int64_t index =
        zip_file_add(archive.get(), member.name.c_str(), data, ZIP_FL_ENC_CP437);
    if (index < 0) {
      // Until zip_file_add succeeds the source belongs to this function and has to be freed here;
      // afterwards it belongs to the archive.
      zip_source_free(data);
      return Status::IoError(shownArchive + ": " + member.name + ": " + archive.Error());
    }
    const zip_uint64_t entry = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive.get(), entry, ZIP_CM_DEFLATE, kDefaultLevel) != 0 ||
        zip_file_set_mtime(archive.get(), entry, static_cast<time_t>(HostTimeFromDos(member.time)),
                           0) != 0 ||
        zip_file_set_external_attributes(archive.get(), entry, 0, ZIP_OPSYS_DOS,
                                         member.attributes) != 0) {
      return Status::IoError(shownArchive + ": " + member.name + ": " + archive.Error());
    }
  }
  // Closing is what makes libzip read and compress the members, so a file that cannot be opened or
  // read shows up here. The failure kept by the callback names that file and is preferred to
  // libzip's own message.
  if (!archive.Close()) {
    if (!firstFailure.ok()) return firstFailure;
    return Status::IoError(shownArchive + ": " + archive.Error());
  }

  Status published = pending.Publish(absolute);
  // The old archive is deleted only at this point, when the new one is complete, so the earlier
  // failures leave it as it was.
  if (published.code() == StatusCode::kExists) {
    // An archive of that name is replaced, never added to.
    published = dos.Delete(absolute);
    if (published.ok()) published = pending.Publish(absolute);
  }
  return published.ok() ? published : Named(published, shownArchive);
}

}  // namespace orvik
