/*
 * Takes one message sent to a list through its checks and on to the subscribers. DistributeRequest
 * reads the settings, opens the log entry and checks the attachment, then tries the grounds for
 * refusal in turn; Refuse turns each into screen lines, a log line and, where wanted, a rejection
 * and a notice. The subscriber file is read twice under one lock, first by FindSender and then,
 * after a rewind, by SendToSubscribers. The log stays open through all the helpers, and the
 * history entry is only staged for the run's commit.
 */
#include "gateway/lists/distribution.h"

#include <vector>

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/run_commit.h"
#include "gateway/core/status_screen.h"
#include "gateway/lists/distributed_message.h"
#include "gateway/lists/list_notice.h"
#include "mail/address_forms.h"
#include "mail/list_files.h"
#include "mail/queue_file.h"
#include "platform/clock.h"

namespace orvik {
namespace {

// An address that begins so names a gateway of this kind.
constexpr std::string_view kGatewayKind = "LIBRARY";

// A distribution that does not take place, and how it is answered.
struct Refusal {
  // This and `notice` are plain pointers, so they must point at text that outlives the Refusal.
  const char* action;
  std::vector<std::string> shown;
  // Used up to three times: as a template value, as the reason in the rejection, and in the log
  // unless logLine replaces it there.
  std::string status;
  bool rejection = false;        // the message goes to the administrator
  const char* notice = nullptr;  // the template of the notice; none when null
  // This mark and adminNotice matter only together with a notice: Refuse copies them into the
  // template values just before sending it.
  bool errorReportMark = false;
  bool adminNotice = false;
  std::string logLine = {};  // "        Status: " + status when empty
};

constexpr const char* kNotDistributed = "Your Message was not distributed";
constexpr const char* kNobodyCares = "Does anyone really care?";

Status Refuse(Gateway& gateway, TemplateValues& values, const ListSettings& list,
              const Refusal& refusal, DosFile& log) {
  // Action and status are set before anything is sent, because SendListNotice fills its template
  // from these values. The log line is also written before either message is tried, so the reason
  // is recorded ahead of a failure in sending. With a rejection and a notice both wanted, the
  // rejection goes first, and an error in it keeps the notice from being sent.
  values.action = refusal.action;
  values.status = refusal.status;
  for (const std::string& line : refusal.shown) ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, line));
  ORVIK_RETURN_IF_ERROR(log.WriteLine(refusal.logLine.empty() ? "        Status: " + refusal.status
                                                              : refusal.logLine));
  if (refusal.rejection) ORVIK_RETURN_IF_ERROR(SendRejection(gateway, list, refusal.status));
  if (refusal.notice == nullptr) return Status::Ok();
  values.errorReportMark = refusal.errorReportMark;
  values.adminNotice = refusal.adminNotice;
  return SendListNotice(gateway, values, refusal.notice, log);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The attachment the header names must be there: a message whose parcel is
// missing or is no parcel name is set aside, with nothing sent.
Status CheckAttachment(Gateway& gateway, DosFile& log) {
  const InboundMessage& message = gateway.message;
  if (message.attachmentFile.empty()) return Status::Ok();
  Status problem;
  // The name is tested before it is joined to a path, so Lookup is asked only about names that
  // passed as parcel names.
  if (!IsParcelName(message.attachmentFile)) {
    problem = Status::Invalid("Attachment: not a file name in OPARCEL: " + message.attachmentFile);
  } else {
    bool exists = false;
    const std::string path = OutParcelDirectory(gateway.setup) + message.attachmentFile;
    ORVIK_RETURN_IF_ERROR(gateway.platform.dos->Lookup(path, &exists));
    if (exists) return Status::Ok();
    problem = Status::NotFound("Attachment " + path + " of the message is missing");
  }
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  ERROR: " + problem.message()));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("         Error: " + problem.message()));
  // Returned as an error, not answered as a Refusal: DistributeRequest stops with it.
  return problem;
}

// The sender is a member: a line with the same ComparisonForm, or, for a
// gateway of this kind, a line with the same user and host.
Status FindSender(Gateway& gateway, const std::string& name, SubscriberReader& reader,
                  bool* member) {
  const std::string& reply = gateway.message.replyAddress;
  const std::string replyForm = ComparisonForm(reply);
  const std::string replyHost = UserAndHostForm(reply);
  // The kind is judged by the sender's address alone. For such a sender a line matches by user and
  // host even where the rest of the address differs; for others only the full comparison below
  // counts.
  const bool gatewayKind = StartsWithIgnoreCase(replyForm, kGatewayKind);
  *member = false;
  for (;;) {
    std::string line;
    bool end = false;
    ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
    // The end of the file is no error: *member is still false, and the caller makes a refusal of
    // it.
    if (end) return Status::Ok();
    if (gatewayKind && EqualsIgnoreCase(replyHost, UserAndHostForm(line))) {
      *member = true;
      return ShowStatus(gateway,
                        "  Orvikon " + Quoted(WrittenForm(reply)) + " is a " + name + " member.");
    }
    // The first match ends the reading and leaves the reader in the middle of the file, so it must
    // be rewound before it is used again.
    if (SameSubscriber(line, replyForm)) {
      *member = true;
      return Status::Ok();
    }
  }
}

// Sends the message to every subscriber but the sender, kMaxBatch at a time;
// *count receives the number of recipients.
Status SendToSubscribers(Gateway& gateway, const ListSettings& list, const ListPost& post,
                         SubscriberReader& reader, uint64_t* count) {
  const std::string& sender = gateway.message.savedReplyAddress;
  const std::string senderForm = WrittenForm(sender);
  const std::string senderHost = UserAndHostForm(sender);
  *count = 0;
  std::vector<std::string> batch;
  batch.reserve(kMaxBatch);
  for (;;) {
    std::string line;
    bool end = false;
    ORVIK_RETURN_IF_ERROR(reader.Next(&line, &end));
    if (end) break;
    // From here on the written form is used, both for the comparisons and in the batch, as
    // WriteDistributedMessage expects its addresses in that form.
    std::string candidate = WrittenForm(line);
    if (EqualsIgnoreCase(candidate, senderForm)) continue;
    if (StartsWithIgnoreCase(candidate, kGatewayKind) &&
        EqualsIgnoreCase(UserAndHostForm(candidate), senderHost)) {
      // A gateway of this kind on the sender's host: it sent the message.
      ORVIK_RETURN_IF_ERROR(ShowStatus(
          gateway, "  Orvikon " + Quoted(candidate) + " is a " + list.name + " member."));
      continue;
    }
    if (!MaySendTo(gateway, candidate)) {
      // MHS would bring a copy for this gateway's own host back into OUT.
      ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  ERROR: Can't Send Message to " + candidate));
      continue;
    }
    batch.push_back(std::move(candidate));
    // A full batch is sent at once, so no message names more than kMaxBatch recipients. With 130
    // recipients the messages carry 64, 64 and 2; with 128 the second one empties the batch and
    // the test after the loop prevents a third without recipients.
    if (batch.size() == kMaxBatch) {
      ORVIK_RETURN_IF_ERROR(WriteDistributedMessage(gateway, list, batch, post));
      *count += batch.size();
      batch.clear();
    }
  }
  if (batch.empty()) return Status::Ok();
  // As in the loop, the count grows only after the message was written. It stays zero when the
  // list is empty or every line in it was skipped.
  ORVIK_RETURN_IF_ERROR(WriteDistributedMessage(gateway, list, batch, post));
  *count += batch.size();
  return Status::Ok();
}

Status AppendToHistory(Gateway& gateway, const ListSettings& list, const ListPost& post) {
  const InboundMessage& message = gateway.message;
  HistoryEntry entry;
  entry.when = gateway.platform.clock->Now();
  entry.sender = PersonalNameForm(message.savedReplyAddress);
  entry.subject = message.subject;
  // The same line as in the distributed messages, taken from the shared ListPost, so the history
  // and the mail agree about the attachment.
  if (post.hasAttachment) entry.attachedFileLine = post.attachedFileLine;
  // Stays empty for a message without a body, for instance one that brought only an attachment.
  if (message.bodyLength != 0) entry.textPath = PublicFile(gateway.setup, kMessageWorkFile);
  // Appended at the run's commit, with the distributed messages: a run that
  // dies before it leaves no entry for the next run to write again.
  Dos& dos = *gateway.platform.dos;
  std::string directory;
  std::string fileName;
  ORVIK_RETURN_IF_ERROR(PrepareHistoryFile(dos, gateway.setup.gatewayDir, list.name, entry.when,
                                           &directory, &fileName));
  // The entry is written whole into a pending file in the history directory. Only its name is
  // handed on, to be appended to the history file later.
  PendingFile pending;
  ORVIK_RETURN_IF_ERROR(pending.Begin(dos, directory));
  ORVIK_RETURN_IF_ERROR(WriteHistoryEntry(dos, entry, pending.file()));
  std::string tempName;
  ORVIK_RETURN_IF_ERROR(pending.Complete(&tempName));
  // Staged last, when the pending file is complete: an error in any step above leaves nothing for
  // the commit to append.
  gateway.commit->StageAppend(directory, tempName, fileName);
  return Status::Ok();
}

}  // namespace

Status DistributeRequest(Gateway& gateway, TemplateValues& values, const std::string& listName) {
  const InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "DISTRIBUTION: "));
  // Set before ReadList, which clears several of the other values but leaves this one alone.
  values.option = "DISTRIBUTE";
  gateway.display.operationPrefix = "DLIST: ";
  std::string name;
  ORVIK_RETURN_IF_ERROR(ResolveListName(gateway, listName, &name));
  ListSettings list;
  // Has to come before any refusal: it clears the action, status and marks left from earlier use,
  // which Refuse then sets anew, and supplies the list's name, description and administrator for
  // the notice.
  ORVIK_RETURN_IF_ERROR(ReadList(gateway, values, name, &list));
  RefreshJobStatus(gateway);
  // The refusals below end with log.Close() and return its result, so a failure to close the log
  // reaches the caller instead of being lost.
  DosFile log;
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, &log));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: DISTRIBUTE to " + name));
  // Comes before the grounds for refusal, because a rejection copies the attachment and could not
  // do so if the parcel were missing.
  ORVIK_RETURN_IF_ERROR(CheckAttachment(gateway, log));

  if (!list.exists) {
    ORVIK_RETURN_IF_ERROR(Refuse(gateway, values, list,
                                 {.action = kNotDistributed,
                                  .shown = {"  " + name + " is not a valid Distribution List Name"},
                                  .status = name + " is not a valid distribution list name.",
                                  .rejection = true,
                                  .notice = kNoListToPostTemplate,
                                  .errorReportMark = true,
                                  .adminNotice = true},
                                 log));
    return log.Close();
  }
  const bool attached = !message.attachmentFile.empty();
  // A body length of 2 or less, such as that of a lone CR LF, counts as no text; 3 is enough to go
  // on. An attachment lifts this rule, so a message with a parcel and no text is distributed.
  if (message.bodyLength <= 2 && !attached) {
    Refusal refusal;
    // The deletion notification is tested first and has no notice, so it is only shown and logged.
    // The other two cases also send a notice. None of the three asks for a rejection, as there is
    // no text to hand to the administrator.
    if (message.daVinciDeleted) {
      refusal = {.action = kNobodyCares,
                 .shown = {"  Deleted Message Notification."},
                 .status = "Da Vinci RCPT: Message Ignored."};
    } else if (message.daVinciReply) {
      refusal = {.action = kNobodyCares,
                 .shown = {"  No message text to process."},
                 .status = "Da Vinci Assistant Message Ignored.",
                 .notice = kAutomaticReplyTemplate,
                 .errorReportMark = true,
                 .adminNotice = true};
    } else {
      refusal = {.action = kNotDistributed,
                 .shown = {"  No message text to process."},
                 .status = name + ": No message text was found to distribute.",
                 .notice = kNoTextTemplate,
                 .errorReportMark = true,
                 .adminNotice = true,
                 .logLine = "         Error: No message text"};
    }
    ORVIK_RETURN_IF_ERROR(Refuse(gateway, values, list, refusal, log));
    return log.Close();
  }
  const std::string administrator = ListAdministrator(gateway, list);
  // Only an N restricts the list. Then just the list's administrator gets past this point,
  // compared in written form and without regard to case, and he must still pass the membership
  // test below.
  if (FlagIs(list.distributionFlag, 'N') &&
      !EqualsIgnoreCase(WrittenForm(list.administrator), WrittenForm(message.savedReplyAddress))) {
    ORVIK_RETURN_IF_ERROR(
        Refuse(gateway, values, list,
               {.action = kNotDistributed,
                .shown = {"Forwarding a request for " + name + " to " + administrator,
                          "  Subscribers cannot distribute messages to this list."},
                .status = name + ": Subscribers cannot distribute messages.",
                .rejection = true,
                .notice = kNotForSubscribersTemplate,
                .errorReportMark = true,
                .logLine = "        Status: Forward to " + UpperCase(administrator)},
               log));
    return log.Close();
  }

  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Processing the " + name + " Distribution List"));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "Sending Distributed Message to " + name));
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "LOOKUPUSER:"));
  // The shared lock holds the list as it is for both readings: the
  // membership and the recipients come from the same file.
  SubscriberReader reader;
  // A busy list ends the request here, before anything was sent. NoteBusyList has by then written
  // the reason to the log and closed it, so this path needs no Close of its own.
  ORVIK_RETURN_IF_ERROR(
      NoteBusyList(log, reader.Open(*gateway.platform.dos, gateway.setup.gatewayDir, name,
                                    gateway.setup.listLockWaitMs)));
  bool member = false;
  ORVIK_RETURN_IF_ERROR(FindSender(gateway, name, reader, &member));
  if (!member) {
    // Closed before the refusal is answered, so the list is not held while the rejection and the
    // notice are written.
    ORVIK_RETURN_IF_ERROR(reader.Close());
    const std::string sender = Quoted(WrittenForm(message.replyAddress));
    ORVIK_RETURN_IF_ERROR(Refuse(gateway, values, list,
                                 {.action = kNotDistributed,
                                  .shown = {"  User " + sender + " not found in " + name + " list"},
                                  .status = sender + " is not in the " + name + " list.",
                                  .rejection = true,
                                  .notice = kNotMemberTemplate,
                                  .errorReportMark = true,
                                  .adminNotice = true,
                                  .logLine = "         Error: Not found in the " + name + " list."},
                                 log));
    return log.Close();
  }

  ListPost post;
  // Prepared once, after membership is certain and before the first batch, since every batch is
  // written from it.
  ORVIK_RETURN_IF_ERROR(PrepareListPost(gateway, list, &post));
  ORVIK_RETURN_IF_ERROR(reader.Rewind());
  uint64_t count = 0;
  ORVIK_RETURN_IF_ERROR(SendToSubscribers(gateway, list, post, reader, &count));
  ORVIK_RETURN_IF_ERROR(reader.Close());
  if (count == 0) {
    ORVIK_RETURN_IF_ERROR(Refuse(gateway, values, list,
                                 {.action = kNotDistributed,
                                  .shown = {"  No recipients to process."},
                                  .status = name + ": No recipients were found in the list.",
                                  .rejection = true,
                                  .notice = kNoRecipientsTemplate,
                                  .errorReportMark = true,
                                  .adminNotice = true},
                                 log));
  }
  ORVIK_RETURN_IF_ERROR(
      log.WriteLine("        Status: Message sent to  " + std::to_string(count) + "  Recipients"));
  if (FlagIs(list.historyFlag, 'Y')) ORVIK_RETURN_IF_ERROR(AppendToHistory(gateway, list, post));
  // The attachment leaves OPARCEL with the message, once its answers are
  // safe: the run cycle removes both.
  return log.Close();
}

}  // namespace orvik
