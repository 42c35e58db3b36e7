// The run's commit: every answer, notice and attachment copy of a run is
// written under a temporary name (which no directory search shows and MHS
// never takes) and becomes visible, with the fate of the requests it
// answers, at one commit: after the last message of the run, or between
// messages once two seconds have passed since the last commit.
//
// A commit makes the files' data durable (one sync of each file system
// involved), writes and flushes a journal that names every file's final
// name and every request it disposes of, renames every file to its final
// name, syncs again, then deletes the handled requests (with their
// attachments in OPARCEL) and sets the others aside, and removes the
// journal. A run that dies before the journal is on disk committed nothing:
// its temporary files are removed at the next start and its requests are
// still queued. A run that dies after it is finished by the next start from
// the journal. So no answer is lost, none is delivered twice, no half-written
// file ever has a final name, and no request leaves OUT before its answers
// are on disk.
//
// The files of the message in hand are kept apart: a message that fails, or
// on which the run ends, is never part of a commit.
#pragma once

#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "gateway/core/gateway_setup.h"
#include "gateway/core/message_handler.h"
#include "platform/dos_files.h"
#include "platform/status.h"

namespace orvik {

inline constexpr int64_t kCommitIntervalMilliseconds = 2000;

class RunCommit {
 public:
  RunCommit(Dos& dos, const GatewaySetup& setup) : dos_(dos), setup_(setup) {}
  RunCommit(const RunCommit&) = delete;
  RunCommit& operator=(const RunCommit&) = delete;
  // Removes the temporary files of whatever was never committed.
  ~RunCommit();

  // At start-up, before unpublished temporary files are removed: carries out
  // the rest of a commit that a run left unfinished. *finished tells
  // whether there was one.
  Status FinishInterrupted(bool* finished);

  // A final name for a file of dosDir, taken neither there nor by another
  // file of this run.
  Status ReserveName(const std::string& dosDir, std::string* name);
  // Begins `file` in dosDir (PendingFile::Begin), the directory resolved
  // once per run, like every directory this commit names files in.
  Status BeginFile(const std::string& dosDir, PendingFile* file);
  // Bytes still free on the file system of dosDir (Dos::FreeSpaceOf), the
  // directory resolved once per run.
  Status FreeSpaceOf(const std::string& dosDir, uint64_t* bytes);
  // Takes the completed temporary file tempName of dosDir (see
  // PendingFile::Complete), to be given the reserved `name` at the commit,
  // as a file of the message in hand.
  void Stage(const std::string& dosDir, const std::string& tempName, const std::string& name);
  // Takes the completed temporary file tempName of dosDir as an entry to
  // append, at the commit, to the file `name` of dosDir (a list's history):
  // once, even when a crash has the next start finish the commit.
  void StageAppend(const std::string& dosDir, const std::string& tempName, const std::string& name);
  // Takes the finished file `name` of dosDir (one a program wrote there) as
  // a file of the message in hand: it is hidden under a temporary name and
  // gets its name back at the commit.
  Status Adopt(const std::string& dosDir, const std::string& name);
  // Drops the file of the message in hand that will be called `name` and
  // removes it (its answer was abandoned).
  void Unstage(const std::string& dosDir, const std::string& name);

  // The message in hand is dealt with: at the commit, after its files are
  // named, it is deleted from OUT with its attachment `parcel` in OPARCEL
  // (kHandled) or set aside (kSetAside). An empty queueName: the files were
  // made outside any message, and only they are committed.
  void EndMessage(const std::string& queueName, Disposition disposition, const std::string& parcel);
  // The message in hand is not: its files are removed, and it stays queued.
  void WithdrawMessage();

  // Commits what the messages dealt with so far made. Nothing happens when
  // there is nothing to commit.
  Status Commit();
  // Commits when kCommitIntervalMilliseconds have passed since the last
  // commit (or since the run began), `now` from Clock::ElapsedMilliseconds.
  Status CommitIfDue(int64_t now);
  void StartTimer(int64_t now) { lastCommit_ = now; }

 private:
  struct Staged {
    std::string dosDir;  // with its final backslash
    std::string tempName;
    std::string name;
    bool named = false;  // renamed to `name` by this commit
  };
  struct Append {
    std::string dosDir;  // with its final backslash
    std::string tempName;
    std::string name;
    uint64_t offset = 0;  // the file's size before the entry, noted in the journal
    bool done = false;
  };
  struct Done {
    std::string queueName;
    Disposition disposition;
    std::string parcel;  // empty when none
    bool disposed = false;
  };

  // A directory files of this run are made in, resolved at its first use
  // and kept for the run: the run's files are then named by joining its
  // host path and their names.
  struct Directory {
    std::string dosDir;    // as the callers name it, with its final backslash
    std::string upperDir;  // dosDir upper case, as reservations are kept
    ResolvedDirectory resolved;
  };

  // The kept directory dosDir (with or without its final backslash); null
  // when it was not resolved yet.
  const Directory* Find(const std::string& dosDir) const;
  // The directory dosDir, resolved now when it was not kept yet.
  Status Resolve(const std::string& dosDir, const Directory** dir);
  // The key of reserved_ for the file `name` of dosDir, made in
  // reservation_: good until the next call.
  const std::string& ReservationOf(const std::string& dosDir, const std::string& name) const;
  Status PublishFile(const Staged& file);
  Status RemoveFile(const std::string& dosDir, const std::string& tempName);
  // One sync of each file system holding a file of the commit; with
  // withJournal also of those holding the journal and the appends' files.
  Status SyncFileSystems(bool withJournal);
  // The journal of the commit in hand, complete under *tempName in PUBLIC,
  // not flushed.
  Status WriteJournal(std::string* tempName);
  // The journal written, everything synced and the journal named.
  Status WriteJournalAndSync();
  Status Dispose(const Done& done);
  void Remove(const Staged& file);

  Dos& dos_;
  const GatewaySetup& setup_;
  std::vector<Staged> inHand_;    // files of the message in hand
  std::vector<Staged> finished_;  // files of the messages dealt with
  std::vector<Append> appendsInHand_;
  std::vector<Append> appends_;
  std::vector<Done> done_;          // the messages dealt with, in order
  std::set<std::string> reserved_;  // dosDir + name of every staged file
  // ReservationOf's key, kept so that a look-up or an erase makes no string.
  mutable std::string reservation_;
  std::list<Directory> directories_;  // a list: what Resolve hands out stays put
  int64_t lastCommit_ = 0;
  bool journalWritten_ = false;  // the commit in hand is on disk: only forward from here
};

}  // namespace orvik
