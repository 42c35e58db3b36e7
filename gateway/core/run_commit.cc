/*
 * Makes the results of a run take effect together, or at the next start if the run is cut short.
 * Files of the message being worked on wait under temporary names in inHand_ and appendsInHand_;
 * EndMessage moves them to the run's lists, WithdrawMessage drops them. Commit then writes a
 * journal, renames the files, adds the appends, disposes of the queue files and deletes the
 * journal, in that order. FinishInterrupted rebuilds the lists from a journal left on disk and
 * ends in the same Commit.
 */
#include "gateway/core/run_commit.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "common/text.h"
#include "common/whole_file.h"
#include "gateway/core/gateway_paths.h"
#include "mail/queue_file.h"

namespace orvik {
namespace {

// Journal lines, fields separated by tabs (no DOS name holds one).
constexpr char kRenameEntry[] = "RENAME";
constexpr char kDeleteEntry[] = "DELETE";
constexpr char kSetAsideEntry[] = "SETASIDE";
constexpr char kAppendEntry[] = "APPEND";

// The result has at least one field, so fields[0] can be read even for an empty line. A tab at the
// end yields an empty last field: "DELETE", tab, "M1", tab gives three.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(
        line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// WithTrailingBackslash(dosDir) == dir, without making the string.
bool NamesDirectory(const std::string& dosDir, const std::string& dir) {
  // "C:\IN\" and "C:\IN" both match the stored "C:\IN\". Letter case counts here, so "c:\in" gets
  // a Directory entry of its own; its upperDir is still the same.
  if (dosDir.size() == dir.size()) return dosDir == dir;
  return dosDir.size() + 1 == dir.size() && dir.back() == '\\' &&
         (dosDir.empty() || (dosDir.back() != '\\' && dosDir.back() != '/')) &&
         dir.compare(0, dosDir.size(), dosDir) == 0;
}

}  // namespace

RunCommit::~RunCommit() {
  // A message that was never ended is dropped. A destructor has no status to return, so failed
  // removals are passed over.
  for (const Staged& file : inHand_) Remove(file);
  for (const Append& append : appendsInHand_) (void)RemoveFile(append.dosDir, append.tempName);
  // Once the journal is on disk its files are the next start's to name.
  if (!journalWritten_) {
    for (const Staged& file : finished_) Remove(file);
    for (const Append& append : appends_) (void)RemoveFile(append.dosDir, append.tempName);
  }
}

const RunCommit::Directory* RunCommit::Find(const std::string& dosDir) const {
  for (const Directory& dir : directories_) {
    if (NamesDirectory(dosDir, dir.dosDir)) return &dir;
  }
  return nullptr;
}

// Each directory is resolved once and then found in directories_. A failure is not remembered, so
// the next call tries again, and *dir is null after it.
Status RunCommit::Resolve(const std::string& dosDir, const Directory** dir) {
  *dir = Find(dosDir);
  if (*dir != nullptr) return Status::Ok();
  Directory made;
  made.dosDir = WithTrailingBackslash(dosDir);
  ORVIK_RETURN_IF_ERROR(ResolveDirectoryOf(dos_, made.dosDir, &made.resolved));
  made.upperDir = UpperCase(made.dosDir);
  directories_.push_back(std::move(made));
  *dir = &directories_.back();
  return Status::Ok();
}

// Builds the key under which reserved_ holds a name. The result refers to the shared member
// reservation_ and lasts only until the next call. The directory is put in upper case but the name
// is taken as given, so callers must pass it as it was reserved.
const std::string& RunCommit::ReservationOf(const std::string& dosDir,
                                            const std::string& name) const {
  const Directory* dir = Find(dosDir);
  if (dir != nullptr) {
    reservation_ = dir->upperDir;
  } else {
    reservation_ = UpperCase(WithTrailingBackslash(dosDir));
  }
  reservation_ += name;
  return reservation_;
}

Status RunCommit::PublishFile(const Staged& file) {
  const Directory* dir = nullptr;
  ORVIK_RETURN_IF_ERROR(Resolve(file.dosDir, &dir));
  return PublishTemporary(dos_, dir->resolved, file.tempName, file.name);
}

Status RunCommit::RemoveFile(const std::string& dosDir, const std::string& tempName) {
  const Directory* dir = nullptr;
  ORVIK_RETURN_IF_ERROR(Resolve(dosDir, &dir));
  return RemoveTemporary(dos_, dir->resolved, tempName);
}

Status RunCommit::BeginFile(const std::string& dosDir, PendingFile* file) {
  const Directory* dir = nullptr;
  Status resolved = Resolve(dosDir, &dir);
  if (!resolved.ok()) {
    file->Abandon();
    return resolved;
  }
  return file->Begin(dos_, dir->resolved);
}

Status RunCommit::FreeSpaceOf(const std::string& dosDir, uint64_t* bytes) {
  const Directory* dir = nullptr;
  // When the directory cannot be resolved, the question goes out by DOS name, and that call's
  // status is the one returned.
  if (!Resolve(dosDir, &dir).ok()) return dos_.FreeSpaceOf(dosDir, bytes);
  return dos_.FreeSpaceOf(dir->resolved, dosDir, bytes);
}

void RunCommit::StageAppend(const std::string& dosDir, const std::string& tempName,
                            const std::string& name) {
  Append append;
  append.dosDir = WithTrailingBackslash(dosDir);
  append.tempName = tempName;
  // The offset is not set here; WriteJournal measures it when the run is committed.
  append.name = name;
  appendsInHand_.push_back(std::move(append));
}

void RunCommit::Remove(const Staged& file) { (void)RemoveFile(file.dosDir, file.tempName); }

Status RunCommit::ReserveName(const std::string& dosDir, std::string* name) {
  const Directory* dir = nullptr;
  // A lookup in a directory that is not there finds nothing: whatever
  // NewUniqueName makes of it stands.
  const bool resolved = Resolve(dosDir, &dir).ok();
  for (;;) {
    ORVIK_RETURN_IF_ERROR(resolved ? NewUniqueName(dos_, dir->resolved, name)
                                   : NewUniqueName(dos_, WithTrailingBackslash(dosDir), name));
    // A staged file still has its temporary name, so a lookup on disk does not show that its final
    // name is taken. The insert fails for such a name, and another is asked for.
    if (reserved_.insert(ReservationOf(dosDir, *name)).second) return Status::Ok();
  }
}

void RunCommit::Stage(const std::string& dosDir, const std::string& tempName,
                      const std::string& name) {
  inHand_.push_back({WithTrailingBackslash(dosDir), tempName, name, false});
}

// Takes a file that already exists under its final name into the message in hand. It is hidden
// under a temporary name, and Commit gives the name back in upper case; if the message is
// withdrawn, the file is removed with the rest.
Status RunCommit::Adopt(const std::string& dosDir, const std::string& name) {
  const std::string dir = WithTrailingBackslash(dosDir);
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(HideAsTemporary(dos_, dir + name, &tempName));
  reserved_.insert(UpperCase(dir) + UpperCase(name));
  Stage(dir, tempName, UpperCase(name));
  return Status::Ok();
}

void RunCommit::Unstage(const std::string& dosDir, const std::string& name) {
  const std::string dir = WithTrailingBackslash(dosDir);
  for (auto it = inHand_.begin(); it != inHand_.end(); ++it) {
    // The name must match letter for letter, so an adopted file is found only by its upper-case
    // name. Files of messages already ended are not in inHand_ and cannot be unstaged.
    if (it->dosDir != dir || it->name != name) continue;
    Remove(*it);
    reserved_.erase(ReservationOf(dir, name));
    inHand_.erase(it);
    return;
  }
}

// From here on the message's files belong to the run, and WithdrawMessage no longer reaches them.
void RunCommit::EndMessage(const std::string& queueName, Disposition disposition,
                           const std::string& parcel) {
  finished_.insert(finished_.end(), std::make_move_iterator(inHand_.begin()),
                   std::make_move_iterator(inHand_.end()));
  inHand_.clear();
  appends_.insert(appends_.end(), std::make_move_iterator(appendsInHand_.begin()),
                  std::make_move_iterator(appendsInHand_.end()));
  appendsInHand_.clear();
  // Without a queue name the files are still committed, but there is no queue file to dispose of.
  if (queueName.empty()) return;
  // Anything that is not a parcel name is stored as empty, and Dispose then deletes nothing in
  // OPARCEL.
  done_.push_back({queueName, disposition, IsParcelName(parcel) ? parcel : std::string(), false});
}

void RunCommit::WithdrawMessage() {
  for (const Staged& file : inHand_) {
    Remove(file);
    // The name becomes free again, since no file will be published under it.
    reserved_.erase(ReservationOf(file.dosDir, file.name));
  }
  inHand_.clear();
  for (const Append& append : appendsInHand_) (void)RemoveFile(append.dosDir, append.tempName);
  appendsInHand_.clear();
}

Status RunCommit::SyncFileSystems(bool withJournal) {
  // One sync per file system: IN, IPARCEL and PUBLIC are mostly on one.
  std::vector<uint64_t> synced;
  std::vector<std::string> dirs;
  auto add = [&dirs](const std::string& dir) {
    if (std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
  };
  for (const Staged& file : finished_) add(file.dosDir);
  // The first sync must also cover the journal and the texts to append, because a restart depends
  // on them. The second follows the renames and needs only the directories of the renamed files.
  if (withJournal) {
    add(PublicDirectory(setup_));
    for (const Append& append : appends_) add(append.dosDir);
  }
  for (const std::string& dir : dirs) {
    std::string hostDir;
    HostFileInfo info;
    // The closing backslash is cut off so that the directory itself is looked up. Its device
    // number then decides: three directories on one device cost three lookups but one sync.
    ORVIK_RETURN_IF_ERROR(dos_.Resolve(dir.substr(0, dir.size() - 1), &hostDir, &info));
    if (std::find(synced.begin(), synced.end(), info.device) != synced.end()) continue;
    ORVIK_RETURN_IF_ERROR(dos_.SyncFileSystemOf(dir));
    synced.push_back(info.device);
  }
  return Status::Ok();
}

Status RunCommit::WriteJournal(std::string* tempName) {
  std::string text;
  text.reserve(64 * (finished_.size() + appends_.size() + done_.size()));
  const auto field = [&text](const std::string& value) {
    text += '\t';
    text += value;
  };
  for (const Staged& file : finished_) {
    text += kRenameEntry;
    field(file.dosDir);
    field(file.tempName);
    field(file.name);
    text += "\r\n";
  }
  for (Append& append : appends_) {
    // The journal keeps where the entry goes, so that it goes there once.
    std::string hostPath;
    HostFileInfo info;
    // A target that cannot be found counts as empty, and its entry starts at 0.
    append.offset =
        dos_.Resolve(append.dosDir + append.name, &hostPath, &info).ok() ? info.size : 0;
    text += kAppendEntry;
    field(append.dosDir);
    field(append.tempName);
    field(append.name);
    field(std::to_string(append.offset));
    text += "\r\n";
  }
  for (const Done& done : done_) {
    if (done.disposition == Disposition::kHandled) {
      text += kDeleteEntry;
      field(done.queueName);
      // Written even when empty, because FinishInterrupted accepts a DELETE line only with exactly
      // three fields.
      field(done.parcel);
    } else {
      text += kSetAsideEntry;
      field(done.queueName);
    }
    text += "\r\n";
  }
  PendingFile journal;
  ORVIK_RETURN_IF_ERROR(BeginFile(PublicDirectory(setup_), &journal));
  ORVIK_RETURN_IF_ERROR(journal.Write(text));
  // Closed under its temporary name, to be flushed with the run's files.
  return journal.Complete(tempName);
}

Status RunCommit::WriteJournalAndSync() {
  // The journal is written before the sync that brings the run's files to
  // disk, so that the one sync covers it too. Then only its name is
  // flushed, and it is on disk before any file is renamed.
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(WriteJournal(&tempName));
  Status status = SyncFileSystems(true);
  const Directory* dir = nullptr;
  if (status.ok()) status = Resolve(PublicDirectory(setup_), &dir);
  // This rename is the turning point. Before it, an interrupted run leaves only temporaries and an
  // untouched queue; once the journal has its name, the next start finishes the run.
  if (status.ok()) status = PublishTemporary(dos_, dir->resolved, tempName, kCommitJournalFile);
  if (!status.ok()) {
    // A temporary left behind goes at the next start-up.
    static_cast<void>(RemoveFile(PublicDirectory(setup_), tempName));
    return status;
  }
  status = SyncDirectoryNames(dos_, dir->resolved);
  if (!status.ok()) {
    // Not known to be on disk: taken back, so that failure means no commit.
    static_cast<void>(dos_.DeleteIfExists(PublicFile(setup_, kCommitJournalFile)));
    return status;
  }
  // The destructor now leaves the run's files alone, and a repeated Commit does not write the
  // journal again.
  journalWritten_ = true;
  return Status::Ok();
}

// May run twice for the same message, once before an interruption and once after it, so a queue
// file that is already gone counts as success in both branches.
Status RunCommit::Dispose(const Done& done) {
  const std::string queueFile = QueueFile(setup_, done.queueName);
  if (done.disposition == Disposition::kSetAside) {
    bool queued = false;
    ORVIK_RETURN_IF_ERROR(dos_.Lookup(queueFile, &queued));
    return queued ? SetAsideQueueFile(dos_, queueFile) : Status::Ok();
  }
  // If the run stops between the two deletions, the repeat passes over the missing queue file and
  // still removes the parcel.
  ORVIK_RETURN_IF_ERROR(dos_.DeleteIfExists(queueFile));
  // Its attachment has no other use: MHS leaves it in OPARCEL for us.
  if (done.parcel.empty()) return Status::Ok();
  return dos_.DeleteIfExists(OutParcelDirectory(setup_) + done.parcel);
}

// Can be called again after a failure: the flags named, done and disposed mark what has been
// carried out, and the lists are emptied only at the very end.
Status RunCommit::Commit() {
  if (finished_.empty() && done_.empty() && appends_.empty()) return Status::Ok();
  if (!journalWritten_) ORVIK_RETURN_IF_ERROR(WriteJournalAndSync());
  for (Staged& file : finished_) {
    if (file.named) continue;
    ORVIK_RETURN_IF_ERROR(PublishFile(file));
    file.named = true;
  }
  // The new names must be on disk before any queue file is deleted, or a power failure could take
  // the message and leave its answer without a name.
  ORVIK_RETURN_IF_ERROR(SyncFileSystems(false));
  for (Append& append : appends_) {
    if (append.done) continue;
    const Directory* dir = nullptr;
    ORVIK_RETURN_IF_ERROR(Resolve(append.dosDir, &dir));
    ORVIK_RETURN_IF_ERROR(
        AppendTemporary(dos_, dir->resolved, append.tempName, append.name, append.offset));
    append.done = true;
  }
  for (Done& done : done_) {
    if (done.disposed) continue;
    ORVIK_RETURN_IF_ERROR(Dispose(done));
    done.disposed = true;
  }
  // Deleted only after all the steps it lists, because while it exists the next start repeats
  // them.
  ORVIK_RETURN_IF_ERROR(dos_.DeleteIfExists(PublicFile(setup_, kCommitJournalFile)));
  // Reservations end only now that the files stand under their final names, where a lookup on disk
  // finds them.
  for (const Staged& file : finished_) reserved_.erase(ReservationOf(file.dosDir, file.name));
  finished_.clear();
  appends_.clear();
  done_.clear();
  journalWritten_ = false;
  return Status::Ok();
}

Status RunCommit::CommitIfDue(int64_t now) {
  if (now - lastCommit_ < kCommitIntervalMilliseconds) return Status::Ok();
  // Set before the attempt, so a failed commit is also not tried again from here until a full
  // interval has passed.
  lastCommit_ = now;
  return Commit();
}

Status RunCommit::FinishInterrupted(bool* finished) {
  *finished = false;
  const std::string path = PublicFile(setup_, kCommitJournalFile);
  bool exists = false;
  ORVIK_RETURN_IF_ERROR(dos_.Lookup(path, &exists));
  if (!exists) return Status::Ok();
  std::string text;
  ORVIK_RETURN_IF_ERROR(ReadWholeFile(dos_, path, &text));
  // The run's lists are replaced by those of the journal, so this belongs at start-up, before any
  // message has been ended.
  finished_.clear();
  appends_.clear();
  done_.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed is read as well.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = SplitTabs(line);
    // A line counts only with its exact number of fields; a RENAME line with three is skipped, as
    // is any unknown keyword.
    if (fields[0] == kRenameEntry && fields.size() == 4) {
      finished_.push_back({fields[1], fields[2], fields[3], false});
    } else if (fields[0] == kDeleteEntry && fields.size() == 3 && IsValidDosName(fields[1])) {
      done_.push_back({fields[1], Disposition::kHandled,
                       IsParcelName(fields[2]) ? fields[2] : std::string(), false});
    } else if (fields[0] == kAppendEntry && fields.size() == 5 && IsValidDosName(fields[3])) {
      Append append;
      append.dosDir = fields[1];
      append.tempName = fields[2];
      append.name = fields[3];
      append.offset = std::strtoull(fields[4].c_str(), nullptr, 10);
      appends_.push_back(std::move(append));
    } else if (fields[0] == kSetAsideEntry && fields.size() == 2 && IsValidDosName(fields[1])) {
      done_.push_back({fields[1], Disposition::kSetAside, std::string(), false});
    }
  }
  // Keeps Commit from writing a new journal, which would measure the append offsets again on files
  // that may already have grown.
  journalWritten_ = true;
  *finished = true;
  for (Staged& file : finished_) {
    Status named = PublishFile(file);
    // Named before the run ended (the temporary is gone), or named and its
    // temporary left: the file with its final name is the whole one.
    if (named.code() == StatusCode::kExists) {
      ORVIK_RETURN_IF_ERROR(RemoveFile(file.dosDir, file.tempName));
    } else if (!named.IsNotFound()) {
      // Any other failure stops here with the journal still in place for another try; *finished is
      // already true by then.
      ORVIK_RETURN_IF_ERROR(named);
    }
    file.named = true;
  }
  // The renames are marked as done, so Commit goes on with the sync, the appends and the queue
  // files.
  return Commit();
}

}  // namespace orvik
