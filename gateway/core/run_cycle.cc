#include "gateway/core/run_cycle.h"

#include <memory>
#include <utility>
#include <vector>

#include "common/dates.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/answer.h"
#include "gateway/core/error_log.h"
#include "gateway/core/gateway_command_line.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_in_hand.h"
#include "gateway/core/message_reader.h"
#include "gateway/core/queue_scan.h"
#include "gateway/core/run_commit.h"
#include "gateway/core/security_information.h"
#include "gateway/core/stale_files.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/template_cache.h"
#include "mail/netdir_table.h"
#include "mail/queue_file.h"
#include "mail/smf_message.h"
#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace orvik {
namespace {

// Code written to LIBRARY.ERR for a message set aside because runs died on it.
constexpr int kDeadlyMessageCode = 13;
// Free space a message needs beyond its own bytes and its attachment's.
constexpr uint64_t kFreeReserve = 1 << 20;
// How much of a queue file is read to find its attachment.
constexpr size_t kHeaderPeek = 64 * 1024;

// What is wrong with the message itself (a header without its end, an
// attachment line that names no parcel, an attachment that is not there)
// sets it aside; any other failure is one of the file system, which may
// pass, and the message waits in the queue for the next run.
bool IsFaultOfTheMessage(const Status& failure) {
  switch (failure.code()) {
    case StatusCode::kCorrupt:
    case StatusCode::kInvalidArgument:
    case StatusCode::kNotFound:
    case StatusCode::kNotSupported:
      return true;
    default:
      return false;
  }
}

class RunCycle {
 public:
  RunCycle(Gateway& gateway, MessageHandler& handler, const std::string& secret)
      : gateway_(gateway),
        handler_(handler),
        setup_(gateway.setup),
        dos_(*gateway.platform.dos),
        secret_(secret),
        commit_(dos_, setup_),
        callersCommit_(gateway.commit),
        callersLog_(gateway.activityLog),
        callersTemplates_(gateway.templates) {
    gateway_.commit = &commit_;
    gateway_.activityLog = &activityLog_;
    gateway_.templates = &templates_;
  }
  ~RunCycle() {
    gateway_.commit = callersCommit_;
    gateway_.activityLog = callersLog_;
    gateway_.templates = callersTemplates_;
  }

  int Run(const std::string& commandTail) {
    std::string failure;
    Status status = StartUp(commandTail, &failure);
    if (!failure.empty()) return StartUpFailure(failure);
    if (status.ok() && !setup_.queue.empty()) status = ServeQueue();
    if (status.code() == StatusCode::kCancelled) return Cancelled();
    if (!status.ok()) return ErrorPath(status);
    status = Summary();
    if (status.code() == StatusCode::kCancelled) return Cancelled();
    if (!status.ok()) return ErrorPath(status);
    RestoreScreen(gateway_);
    return 0;
  }

 private:
  std::string Now(const char* between) {
    DateTime now = gateway_.platform.clock->Now();
    return FormatDate(now) + between + FormatTime(now);
  }

  // Start-up: the screen, the command line, the directory table, the
  // settings and switches, the queue and the run's security information. A
  // failure of the command line or of finding the directory table comes back
  // in *failure; a failing operation as status.
  Status StartUp(const std::string& commandTail, std::string* failure) {
    DrawScreen(gateway_);
    *failure = TakeMailDirectory(commandTail, &setup_);
    if (!failure->empty()) return Status::Ok();
    Status read = ReadLocalHost(dos_, setup_.mailDir, &setup_.hostName, &setup_.hostDescription,
                                &setup_.adminName);
    // Whether the table is there is asked only when it could not be read.
    if (!read.ok() && !dos_.Exists(NetDirTablePath(setup_.mailDir))) {
      *failure = kNoNetdirTable;
      return Status::Ok();
    }
    if (!read.ok()) {
      // The table is there but unusable: the gateway directory is known from
      // the command line, so the failure still reaches LIBRARY.ERR.
      (void)TakeGatewayDirectory(&setup_);
      return read;
    }
    *failure = TakeGatewayDirectory(&setup_);
    if (!failure->empty()) return Status::Ok();

    ORVIK_RETURN_IF_ERROR(handler_.ReadSettings(gateway_));
    RefreshJobStatus(gateway_);
    TakeSwitches(&setup_);
    if (setup_.debug) ORVIK_RETURN_IF_ERROR(OpenDebugWindow(gateway_));
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway_, "Orvikon - Processing requests on " + Now(" at ")));
    if (gateway_.platform.console != nullptr) {
      gateway_.platform.console->screen().cursorVisible = false;
    }
    // A commit a killed run left unfinished goes first: its files still
    // carry their temporary names.
    bool finished = false;
    ORVIK_RETURN_IF_ERROR(commit_.FinishInterrupted(&finished));
    if (finished) ORVIK_RETURN_IF_ERROR(ShowStatus(gateway_, "  Finished an earlier run's commit"));

    ORVIK_RETURN_IF_ERROR(ScanQueue(gateway_));
    // Whatever else a killed run left half-written is of no use to anybody.
    // A run killed before its commit leaves the requests it was answering
    // queued, so with nothing queued and no commit to finish there is
    // nothing to clear: a start that finds no mail leaves IN and IPARCEL
    // unread.
    if (finished || !setup_.queue.empty()) ORVIK_RETURN_IF_ERROR(RemoveStaleFiles(gateway_));
    if (setup_.queue.empty()) {
      // A record that an earlier run could not remove names nothing now.
      ORVIK_RETURN_IF_ERROR(inHand_.Load(dos_, setup_));
      ORVIK_RETURN_IF_ERROR(inHand_.Finish());
      return ShowStatus(gateway_, "Orvikon - No Requests to Process on " + Now(" at "));
    }
    ORVIK_RETURN_IF_ERROR(ReadSecurityInformation(gateway_, secret_));
    ORVIK_RETURN_IF_ERROR(ReadPassThroughKeyword(gateway_));
    return inHand_.Load(dos_, setup_);
  }

  Status ServeQueue() {
    const std::vector<std::string> queue = setup_.queue;
    commit_.StartTimer(gateway_.platform.clock->ElapsedMilliseconds());
    for (size_t i = 0; i < queue.size(); ++i) {
      const std::string& name = queue[i];
      gateway_.messageNumber = static_cast<int>(i + 1);
      gateway_.message = InboundMessage();
      gateway_.message.fileName = name;
      gateway_.display = RequestDisplay();
      // A run without room for the answers touches nothing.
      queued_ = OpenedQueueFile();
      ORVIK_RETURN_IF_ERROR(CheckFreeSpace(name));
      current_ = name;
      takenInHand_ = false;
      if (inHand_.DeathsOf(name) >= kMaxDeaths) {
        queued_ = OpenedQueueFile();
        ORVIK_RETURN_IF_ERROR(SetAsideDeadly(name));
      } else {
        ORVIK_RETURN_IF_ERROR(inHand_.TakeInHand(name));
        takenInHand_ = true;
        RefreshJobStatus(gateway_);
        ORVIK_RETURN_IF_ERROR(ShowStatus(gateway_, {"Processing Message ", std::to_string(i + 1)}));
        // A message without any request keeps the decision "set aside".
        Disposition disposition = Disposition::kSetAside;
        Status processed = ProcessMessage(gateway_, handler_, name, &queued_, &disposition);
        queued_ = OpenedQueueFile();
        if (processed.code() == StatusCode::kBusy) {
          // Another program keeps a file the message needs (a discussion
          // list in its administrator's editor): the message waits in the
          // queue, untouched and not counted as deadly, and nothing it
          // began is published.
          ORVIK_RETURN_IF_ERROR(ShowStatus(gateway_, "  " + processed.message()));
          commit_.WithdrawMessage();
          inHand_.Release(name);
          current_.clear();
          continue;
        }
        ORVIK_RETURN_IF_ERROR(processed);
        // Carried out at the commit, once its answers are on disk.
        commit_.EndMessage(name, disposition, gateway_.message.attachmentFile);
      }
      current_.clear();
      inHand_.Forget(name);
      // A long run does not hold back the answers of its first messages.
      ORVIK_RETURN_IF_ERROR(commit_.CommitIfDue(gateway_.platform.clock->ElapsedMilliseconds()));
    }
    ORVIK_RETURN_IF_ERROR(commit_.Commit());
    return inHand_.Finish();
  }

  Status CheckFreeSpace(const std::string& name) {
    uint64_t need = setup_.minimumFree;
    if (need == 0) need = kFreeReserve + QueuedBytes(name);
    uint64_t free = 0;
    ORVIK_RETURN_IF_ERROR(commit_.FreeSpaceOf(InDirectory(setup_), &free));
    if (free >= need) return Status::Ok();
    return Status::Error(StatusCode::kNoSpace, InDirectory(setup_) + ": " + std::to_string(free) +
                                                   " bytes free, " + std::to_string(need) +
                                                   " needed to take " + name);
  }

  // The queue file and the attachment its header names. The file stays
  // open in queued_, read so far, for the reader of the message.
  uint64_t QueuedBytes(const std::string& name) {
    OpenedQueueFile opened;
    HostFileInfo queued;
    if (!dos_.Open(QueueFile(setup_, name), DosAccess::kRead, DosShare::kDenyNone, &opened.file,
                   &queued)
             .ok()) {
      return 0;
    }
    uint64_t bytes = queued.size;
    // Not cleared first: only the bytes read are taken.
    const std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(kHeaderPeek);
    size_t got = 0;
    if (opened.file.Read(buffer.get(), kHeaderPeek, &got).ok()) {
      std::string head(buffer.get(), got);
      const size_t end = HeaderEnd(head);
      std::string parcel;
      (void)FindAttachmentFile(std::string_view(head).substr(0, end), &parcel);
      std::string hostPath;
      HostFileInfo info;
      if (IsParcelName(parcel) &&
          dos_.Resolve(OutParcelDirectory(setup_) + parcel, &hostPath, &info).ok()) {
        bytes += info.size;
      }
      opened.size = queued.size;
      opened.head = std::move(head);
      queued_ = std::move(opened);
    }
    return bytes;
  }

  Status SetAside(const std::string& name) {
    return SetAsideQueueFile(dos_, QueueFile(setup_, name));
  }

  Status SetAsideDeadly(const std::string& name) {
    const std::string why = "Message " + name + " set aside: " + std::to_string(kMaxDeaths) +
                            " runs ended while handling it";
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway_, "  " + why));
    ORVIK_RETURN_IF_ERROR(AppendErrorLine(gateway_, kDeadlyMessageCode, why));
    return SetAside(name);
  }

  Status Summary() {
    const size_t n = setup_.queue.size();
    if (n == 0) return Status::Ok();
    const char* noun = n == 1 ? " Message Processed on " : " Messages Processed on ";
    return ShowStatus(gateway_,
                      "Orvikon -" + std::string(" ") + std::to_string(n) + noun + Now(" at "));
  }

  int StartUpFailure(const std::string& message) {
    (void)ShowStatus(gateway_, "Error: " + message);
    RestoreScreen(gateway_);
    return 0;
  }

  // ESC: the message in hand stays queued, untouched, for the next run.
  int Cancelled() {
    commit_.WithdrawMessage();
    if (!current_.empty() && takenInHand_) inHand_.Release(current_);
    // What the messages before it made goes out.
    (void)commit_.Commit();
    (void)inHand_.Finish();
    RestoreScreen(gateway_);
    return 0;
  }

  int ErrorPath(const Status& failure) {
    (void)ShowStatus(gateway_, "Error" + std::string(" ") + std::to_string(failure.dosCode()) +
                                   ": " + failure.message());
    if (!setup_.gatewayDir.empty() && PublicHoldsAFile()) {
      (void)AppendErrorLine(gateway_, failure.dosCode(), SubjectInHand(gateway_.message));
    }
    if (!current_.empty()) {
      // When the disk cannot tell, the message is taken to be still there.
      bool queued = true;
      if (!dos_.Lookup(QueueFile(setup_, current_), &queued).ok()) queued = true;
      if (!queued) {
        inHand_.Forget(current_);
      } else if (IsFaultOfTheMessage(failure) && SetAside(current_).ok()) {
        inHand_.Forget(current_);
      }
      // Otherwise the message stays queued, and its entry counts this run
      // as one that ended on it, as a crash would.
    }
    // Nothing the message in hand made goes out; what the messages before
    // it made does.
    commit_.WithdrawMessage();
    (void)commit_.Commit();
    (void)inHand_.Finish();
    RestoreScreen(gateway_);
    return 0;
  }

  bool PublicHoldsAFile() {
    std::vector<DosDirEntry> entries;
    if (!dos_.Search(PublicDirectory(setup_) + "*.*",
                     kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive, &entries)
             .ok()) {
      return false;
    }
    for (const DosDirEntry& entry : entries) {
      if ((entry.attributes & kAttrDirectory) == 0) return true;
    }
    return false;
  }

  Gateway& gateway_;
  MessageHandler& handler_;
  GatewaySetup& setup_;
  Dos& dos_;
  const std::string& secret_;
  MessageInHand inHand_;
  // The message in hand as its size-up opened it; closed otherwise.
  OpenedQueueFile queued_;
  std::string current_;       // queue file in hand; empty outside the loop
  bool takenInHand_ = false;  // current_ was noted in the record by this run
  RunCommit commit_;
  RunCommit* callersCommit_;  // what gateway.commit pointed at before the run
  RunActivityLog activityLog_;
  RunActivityLog* callersLog_;  // what gateway.activityLog pointed at before the run
  TemplateCache templates_;
  TemplateCache* callersTemplates_;  // what gateway.templates pointed at before the run
};

}  // namespace

int RunGateway(Gateway& gateway, MessageHandler& handler, const std::string& commandTail,
               const std::string& secret) {
  RunCycle cycle(gateway, handler, secret);
  return cycle.Run(commandTail);
}

}  // namespace orvik
