// orvikbridge receive: reads the message, decides, queues, and answers the
// MTA with the exit status.
#include "bridge/receive.h"

#include <sysexits.h>

#include <cstdio>
#include <string>

#include "bridge/bridge_log.h"
#include "bridge/inbound_rules.h"
#include "bridge/internet_address.h"
#include "bridge/library_host.h"
#include "bridge/mail_charset.h"
#include "bridge/receive_parts.h"
#include "platform/clock.h"

namespace orvik::bridge {
namespace {

// The message whole; *tooLarge once it has more than maxSize bytes, when
// reading stops, so an endless input costs no more than that.
Status ReadMessage(std::FILE* in, uint64_t maxSize, std::string* bytes, bool* tooLarge) {
  *tooLarge = false;
  char block[64 * 1024];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) {
    bytes->append(block, got);
    // Checked after the append, so *bytes can pass the limit by up to one block: with a limit of
    // 100000, a long input stops at 131072. A message of exactly maxSize bytes is accepted.
    if (bytes->size() > maxSize) {
      *tooLarge = true;
      return Status::Ok();
    }
  }
  // fread returns 0 both at the end and on an error; without this check a message cut short would
  // be queued as if whole.
  if (std::ferror(in)) return Status::IoError("cannot read the message from standard input");
  return Status::Ok();
}

// Carries one message from input to exit status. Run makes the decisions and ends in Refuse, Drop
// or Queued, which report them. It holds references only, so the context and options must outlive
// it.
class Receiver {
 public:
  Receiver(BridgeContext& context, const ReceiveOptions& options)
      : context_(context), options_(options) {}

  int Run();

 private:
  // Each says why on standard error and in the log, and returns the status.
  int Refuse(int exitStatus, const std::string& reason);
  int Drop(InboundVerdict verdict);
  int Queued(const std::string& to, const std::string& sender, const QueuedNames& names);
  std::string Envelope() const {
    return "from <" + options_.envelopeSender + "> to <" + options_.recipient + ">";
  }

  BridgeContext& context_;
  const ReceiveOptions& options_;
};

// Only EX_TEMPFAIL is worded as deferred, since the MTA then keeps the message and tries again. A
// failed log entry is reported on standard error but leaves the status as it was.
int Receiver::Refuse(int exitStatus, const std::string& reason) {
  const char* kind = exitStatus == EX_TEMPFAIL ? "deferred" : "refused";
  std::fprintf(context_.err, "orvikbridge receive: message %s: %s\n", kind, reason.c_str());
  Status logged =
      AppendBridgeLog(*context_.platform, context_.paths,
                      std::string("Message ") + kind + " " + Envelope() + ": " + reason);
  if (!logged.ok()) {
    std::fprintf(context_.err, "orvikbridge receive: cannot log: %s\n", logged.message().c_str());
  }
  return exitStatus;
}

// The log entry comes before the status, because EX_OK makes the MTA forget the message and the
// log is then the only trace of it.
int Receiver::Drop(InboundVerdict verdict) {
  Status logged = AppendBridgeLog(
      *context_.platform, context_.paths,
      "Message dropped " + Envelope() + ": " + VerdictReason(verdict) + ", not passed on");
  if (!logged.ok()) {
    // Dropping is done again without harm; a drop nobody can see is not.
    return Refuse(EX_TEMPFAIL, "a drop cannot be logged: " + logged.message());
  }
  return EX_OK;
}

int Receiver::Queued(const std::string& to, const std::string& sender, const QueuedNames& names) {
  std::string line = "Message received " + Envelope() + ": queued as IN\\" + names.message +
                     " for " + to + " from " + sender;
  if (!names.attachment.empty()) line += ", attachment IPARCEL\\" + names.attachment;
  Status logged = AppendBridgeLog(*context_.platform, context_.paths, line);
  if (!logged.ok()) {
    // The message is safe in IN: refusing it now would only deliver it twice.
    std::fprintf(context_.err, "orvikbridge receive: cannot log: %s\n", logged.message().c_str());
  }
  return EX_OK;
}

// Every check comes before QueueReceivedMessage, so a message refused by one of them has put
// nothing in the queue.
int Receiver::Run() {
  std::string bytes;
  bool tooLarge = false;
  Status status = ReadMessage(context_.in, context_.config.maxSize, &bytes, &tooLarge);
  if (!status.ok()) return Refuse(EX_TEMPFAIL, status.message());
  if (tooLarge) {
    return Refuse(EX_DATAERR, "it is over the bridge's size limit of " +
                                  std::to_string(context_.config.maxSize) + " bytes");
  }
  ReceivedMail mail;
  status = ParseReceivedMail(bytes, &mail);
  if (!status.ok()) return Refuse(EX_DATAERR, status.message());

  const InboundVerdict verdict =
      JudgeInbound(options_.envelopeSender, mail.autoSubmitted, mail.precedence);
  // Judged before the recipient is looked up, so machine mail to an unknown recipient is dropped
  // with EX_OK rather than refused, which could set off a bounce.
  if (verdict != InboundVerdict::kPass) return Drop(verdict);

  Dos& dos = *context_.platform->dos;
  std::string libraryHost;
  status = LibraryHostOf(dos, context_.paths, context_.config, &libraryHost);
  // An unreadable table is a local trouble that says nothing about the message, so the MTA is
  // asked to retry instead of bouncing it.
  if (!status.ok()) return Refuse(EX_TEMPFAIL, "cannot read NETDIR.TAB: " + status.message());
  const InboundRecipient recipient =
      MapInboundRecipient(context_.config, libraryHost, options_.recipient);
  if (recipient.kind == RecipientKind::kUnknown) {
    return Refuse(EX_NOUSER, "no such recipient here");
  }

  // A From header wins even when its address proves unusable: the message is then refused, and the
  // envelope sender is not tried in its place.
  const std::string address =
      mail.hasFrom ? mail.fromAddress : Unbracketed(options_.envelopeSender);
  if (!IsPlainInternetAddress(address)) {
    return Refuse(EX_DATAERR, "the sender's address is no plain Internet address");
  }
  // The name is converted first because HeaderSafeValue works on CP437 bytes. It then parts
  // keyword-like words from their colon: "Auto: Pat" becomes "Auto : Pat", since AUTO ends in TO.
  const std::string sender = InboundSenderAddress(context_.paths.name, address,
                                                  HeaderSafeValue(Cp437FromUtf8(mail.fromName)));
  const SmfMessage message =
      BuildQueuedMessage(mail, recipient.mhsAddress, sender, context_.platform->clock->Now());
  QueuedNames names;
  // The names are used only after success, when Queued puts them in the log.
  status = QueueReceivedMessage(dos, context_.paths, message, mail.attachmentBytes, &names);
  if (!status.ok()) return Refuse(EX_TEMPFAIL, "cannot queue it: " + status.message());
  return Queued(recipient.mhsAddress, sender, names);
}

}  // namespace

int RunReceive(BridgeContext& context, const ReceiveOptions& options) {
  return Receiver(context, options).Run();
}

}  // namespace orvik::bridge
