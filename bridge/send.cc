/*
 * Takes the queue files of OUT one at a time, turns each into a MIME message with its attachments,
 * hands it to sendmail, and then removes, keeps or renames the file. The work is split in two:
 * SendFile reads, hands off and returns a Disposal without changing the queue, and Dispose carries
 * that out, counts it and logs it. RunSend calls the two in turn for each listed name, so one file
 * is settled before the next is handed off. A run ends early when the hand-off cannot start or
 * when Dispose fails.
 */
#include "bridge/send.h"

#include <sysexits.h>

#include <cstdio>
#include <limits>
#include <vector>

#include "bridge/bridge_log.h"
#include "bridge/library_host.h"
#include "bridge/outbound_message.h"
#include "bridge/outbound_mime.h"
#include "common/text.h"
#include "mail/queue_file.h"
#include "mail/smf_message.h"
#include "mail/table_rewrite.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_system.h"

namespace orvik::bridge {
namespace {

// What becomes of one queue file; carried out by the queue loop alone.
struct Disposal {
  // The default is kDefer, which leaves the file where it is. kGone is for a file that vanished
  // between the listing and the read; it is neither counted nor logged.
  enum Kind { kSent, kDefer, kSetAside, kGone } kind = kDefer;
  std::string reason;                // for the log
  std::vector<std::string> parcels;  // OPARCEL files that leave with a sent message
  size_t recipients = 0;
  bool stopRun = false;  // the hand-off cannot start: nothing after this can go either
};

// Parcels, recipients and stopRun keep their defaults; SendFile sets them where they matter.
Disposal Decided(Disposal::Kind kind, std::string reason) {
  Disposal disposal;
  disposal.kind = kind;
  disposal.reason = std::move(reason);
  return disposal;
}

// The whole file, opened deny-write: a writer that still holds it
// exclusively makes this kBusy.
Status ReadClosedFile(Dos& dos, const std::string& path, std::string* bytes) {
  bytes->clear();
  DosFile file;
  ORVIK_RETURN_IF_ERROR(dos.Open(path, DosAccess::kRead, DosShare::kDenyWrite, &file));
  ORVIK_RETURN_IF_ERROR(ReadRestOfFile(file, bytes));
  // Closed explicitly so that a failing close is reported to the caller.
  return file.Close();
}

// One Sender serves a whole run, so the library host is looked up once and OUT is opened at most
// once. It keeps references to the context and the hand-off, which must outlive it.
class Sender {
 public:
  Sender(BridgeContext& context, MailHandOff& handOff)
      : context_(context), dos_(*context.platform->dos), handOff_(handOff) {
    // A pointer, not a copy: the settings are read from the context for as long as the Sender is
    // used.
    setting_.config = &context.config;
    setting_.bridgeName = context.paths.name;
    // Unreadable, the table names no other host than the gateway's own.
    if (!LibraryHostOf(dos_, context.paths, context.config, &setting_.libraryHost).ok()) {
      setting_.libraryHost = UpperCase(context.config.library);
    }
  }

  ~Sender() {
    // The descriptor is still -1 when no sync opened OUT. The result of the close is dropped,
    // since SyncOut has already reported any failed sync.
    if (outFd_ >= 0) (void)context_.platform->fs->Close(outFd_);
  }
  // A copy would close the same descriptor twice.
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;

  Disposal SendFile(const std::string& name);
  // The only place that deletes or renames queue files.
  Status Dispose(const std::string& name, const Disposal& disposal, SendSummary* summary);

 private:
  Status Log(const std::string& text) {
    return AppendBridgeLog(*context_.platform, context_.paths, text);
  }

  // fsync of OUT itself: what makes a removal from it durable.
  Status SyncOut() {
    FileSystem& fs = *context_.platform->fs;
    // Opened at the first sync and kept for later ones, so a run that removes nothing never opens
    // the directory.
    if (outFd_ < 0) {
      std::string hostDir;
      ORVIK_RETURN_IF_ERROR(dos_.Resolve(context_.paths.out, &hostDir));
      Status opened = fs.Open(hostDir, kOpenRead | kOpenDirectory, &outFd_);
      if (!opened.ok()) return opened.WithContext(context_.paths.out);
    }
    Status synced = fs.Sync(outFd_);
    return synced.ok() ? synced : synced.WithContext(context_.paths.out);
  }

  BridgeContext& context_;
  Dos& dos_;
  MailHandOff& handOff_;
  OutboundSetting setting_;
  int outFd_ = -1;
};

// All reading and parsing comes before the hand-off, so an early return means that nothing was
// sent.
Disposal Sender::SendFile(const std::string& name) {
  const std::string path = context_.paths.out + name;
  std::string bytes;
  Status read = ReadClosedFile(dos_, path, &bytes);
  // Trouble with reading the file leaves it for a later run; only its content, or a missing
  // attachment, gets it set aside before the hand-off.
  if (read.IsNotFound()) return Decided(Disposal::kGone, "");
  if (read.code() == StatusCode::kBusy) return Decided(Disposal::kDefer, "still being written");
  if (!read.ok()) return Decided(Disposal::kDefer, read.message());

  SmfMessage smf;
  Status parsed = ParseSmf(bytes, &smf);
  if (!parsed.ok()) return Decided(Disposal::kSetAside, parsed.message());
  OutboundMessage outbound;
  std::string why;
  if (!DescribeOutbound(smf, setting_, &outbound, &why)) {
    return Decided(Disposal::kSetAside, why);
  }
  // parcelBytes runs parallel to outbound.attachments, index for index, as the two are passed on
  // together. parcels holds the full paths that Dispose deletes.
  std::vector<std::string> parcelBytes(outbound.attachments.size());
  std::vector<std::string> parcels;
  for (size_t i = 0; i < outbound.attachments.size(); ++i) {
    const std::string parcel = context_.paths.outParcel + outbound.attachments[i].parcel;
    Status parcelRead = ReadClosedFile(dos_, parcel, &parcelBytes[i]);
    // A parcel that is not there sets the message aside, while one that is locked or unreadable
    // only defers it.
    if (parcelRead.IsNotFound()) {
      return Decided(Disposal::kSetAside,
                     "attachment " + outbound.attachments[i].parcel + " is missing from OPARCEL");
    }
    if (!parcelRead.ok()) return Decided(Disposal::kDefer, parcelRead.message());
    parcels.push_back(parcel);
  }

  const std::string mime =
      FormatOutboundMime(outbound, context_.config, context_.platform->clock->Now(), parcelBytes);
  const std::vector<std::string> argv = SendmailArguments(
      context_.config.sendmail, outbound.envelopeSender, outbound.envelopeRecipients);
  // Starts as a temporary failure, so a hand-off that never sets it cannot be taken for success.
  int exitStatus = EX_TEMPFAIL;
  Status started = handOff_.HandOff(argv, mime, &exitStatus);
  if (!started.ok()) {
    Disposal disposal = Decided(Disposal::kDefer, started.message());
    // The cause lies with the program and not with this file, which is therefore deferred and not
    // set aside.
    disposal.stopRun = true;
    return disposal;
  }
  const std::string exited = "sendmail exited " + std::to_string(exitStatus);
  switch (OutcomeOfExit(exitStatus)) {
    case HandOffOutcome::kTemporary:
      return Decided(Disposal::kDefer, exited);
    case HandOffOutcome::kPermanent:
      return Decided(Disposal::kSetAside, exited);
    case HandOffOutcome::kAccepted:
      break;
  }
  Disposal disposal = Decided(Disposal::kSent, "");
  disposal.parcels = parcels;
  disposal.recipients = outbound.envelopeRecipients.size();
  // For a sent message the reason is no failure, only a note that Dispose adds to the log line.
  if (outbound.skippedRecipients > 0) {
    disposal.reason = std::to_string(outbound.skippedRecipients) +
                      " entries for the bridge without an Internet address skipped";
  }
  return disposal;
}

// An error from here, a failed log write included, makes RunSend end the run.
Status Sender::Dispose(const std::string& name, const Disposal& disposal, SendSummary* summary) {
  const std::string path = context_.paths.out + name;
  switch (disposal.kind) {
    case Disposal::kGone:
      return Status::Ok();
    case Disposal::kDefer:
      ++summary->deferred;
      return Log("Deferred " + name + ": " + disposal.reason);
    case Disposal::kSetAside: {
      Status renamed = SetAsideQueueFile(dos_, path);
      if (!renamed.ok()) return renamed.WithContext("cannot set " + path + " aside");
      // Counted only once the rename has worked.
      ++summary->setAside;
      return Log("Set aside " + name + " as " + name + kSetAsideExtension + ": " + disposal.reason);
    }
    case Disposal::kSent:
      break;
  }
  // The transfer agent has the message: sending it again would duplicate it.
  Status removed = dos_.Delete(path);
  // A file that is already gone is as good as deleted.
  if (!removed.ok() && !removed.IsNotFound()) return removed.WithContext("cannot remove " + path);
  // The parcels go after the message. The other way round, a stop in between would leave a sent
  // message in OUT without its attachment, and the next run would set it aside.
  for (const std::string& parcel : disposal.parcels) {
    removed = dos_.Delete(parcel);
    if (!removed.ok() && !removed.IsNotFound()) {
      return removed.WithContext("cannot remove " + parcel);
    }
  }
  // Made durable before the next hand-off, so a power cut resends one message at most.
  ORVIK_RETURN_IF_ERROR(SyncOut());
  // Reached only when the removal is on disk.
  ++summary->sent;
  std::string line = "Sent " + name + " to " + std::to_string(disposal.recipients) +
                     (disposal.recipients == 1 ? " recipient" : " recipients");
  if (!disposal.reason.empty()) line += "; " + disposal.reason;
  return Log(line);
}

}  // namespace

int RunSend(BridgeContext& context, MailHandOff& handOff, SendSummary* summary) {
  *summary = SendSummary();
  std::vector<std::string> names;
  // The limit is the largest size_t, so the listing is not cut short. Files that arrive after it
  // wait for the next run.
  Status scanned = ListQueueFiles(*context.platform->dos, context.paths.out,
                                  std::numeric_limits<size_t>::max(), &names);
  if (!scanned.ok()) {
    std::fprintf(context.err, "orvikbridge: %s\n", scanned.message().c_str());
    return EX_TEMPFAIL;
  }
  Sender sender(context, handOff);
  for (size_t i = 0; i < names.size(); ++i) {
    const Disposal disposal = sender.SendFile(names[i]);
    Status disposed = sender.Dispose(names[i], disposal, summary);
    if (!disposed.ok()) {
      // A queue that cannot be changed must not be sent from again and again.
      std::fprintf(context.err, "orvikbridge: %s\n", disposed.message().c_str());
      // The files not yet tried count as deferred: with 5 names and a failure at i = 1, 5 - 1 - 1
      // adds 3. The failing file itself is not in that number.
      summary->deferred += static_cast<int>(names.size() - i - 1);
      return EX_TEMPFAIL;
    }
    // Tested after Dispose, so the file that met the failure has already been counted and logged
    // as deferred.
    if (disposal.stopRun) {
      summary->deferred += static_cast<int>(names.size() - i - 1);
      break;
    }
  }
  std::fprintf(context.out, "orvikbridge: %d sent, %d deferred, %d set aside\n", summary->sent,
               summary->deferred, summary->setAside);
  // Deferred and set-aside files do not change the exit status; the counts tell of them.
  return 0;
}

int RunSend(BridgeContext& context, SendSummary* summary) {
  std::unique_ptr<MailHandOff> handOff =
      NewSendmailHandOff(*context.platform->fs, *context.environment);
  return RunSend(context, *handOff, summary);
}

}  // namespace orvik::bridge
