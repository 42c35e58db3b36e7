// mhs deliver: delivers what the gateways left in their IN queues.
#include <set>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/whole_file.h"
#include "mail/address_forms.h"
#include "mail/queue_file.h"
#include "mail/smf_message.h"
#include "mhs/commands.h"
#include "mhs/error_report.h"
#include "mhs/message_placement.h"
#include "mhs/router.h"
#include "mhs/running_marker.h"

namespace orvik::mhs {

namespace {

constexpr const char* kHelp =
    "usage: mhs deliver [--wait SECONDS]\n"
    "Takes every message file (a name without extension) from every gateway's IN\n"
    "queue, with the attachments its \"Attachment:\" lines name in that gateway's\n"
    "IPARCEL, and delivers a copy to each To: and Copies-To: recipient (to each\n"
    "Send-To: recipient instead, when the message has that field: its addresses\n"
    "are separated by commas, and its lines after the first begin with a blank):\n"
    "  a local user     -> the user's mailbox USERS\\<user> (attachments in PARCEL)\n"
    "  a gateway host   -> GATES\\<gateway>\\OUT (attachments in OPARCEL)\n"
    "  unknown user or host -> an error report from -MAISER- @ <local host>, with\n"
    "                   an \"Error-Report: <number> <text>\" line and the original's\n"
    "                   text, goes back to the sender (From:) by the same rules\n"
    "                   (1 unknown user, 2 unknown host, 3 gateway without queues).\n"
    "A message leaves IN only once all its copies are safely written. A message\n"
    "that cannot be read (no SMF-70 line, no empty line after the header, no\n"
    "recipient, a missing attachment) or whose error report cannot be delivered\n"
    "(no sender, unknown sender, or it is an error report itself) is set aside\n"
    "with \".BAD\" added to its name. Files with an extension are left alone.\n"
    "Holds PUBLIC\\MAISER00.DAT exclusively, so it never runs while mhs run has a\n"
    "gateway going. Prints one summary line.\n"
    "options:\n"
    "  --wait SECONDS   how long to wait while another MHS process holds\n"
    "                   MAISER00.DAT (default 10)\n";

// Routes of other kinds lead to an error report instead of a copy.
bool Deliverable(const Route& route) {
  return route.kind == RouteKind::kMailbox || route.kind == RouteKind::kGateway;
}

// What becomes of a queue file once its copies are out; carried out by the
// queue loop alone.
struct Disposal {
  // kLeave is the default, so a file that vanished before it could be read leaves Dispose nothing
  // to do.
  enum Kind { kRemove, kSetAside, kLeave } kind = kLeave;
  std::string reason;                // for kSetAside
  std::vector<std::string> parcels;  // IPARCEL attachments removed with the message
};

// The addresses of the Send-To field: its value and the lines after it
// that begin with a blank, split at commas.
std::vector<std::string> SendToRecipients(const SmfMessage& message) {
  std::vector<std::string> recipients;
  std::string field;
  bool inField = false;
  for (const std::string& line : message.headerLines) {
    std::string keyword, value;
    // Tested before the line is split, so a continuation that contains a colon is not taken for a
    // new field. Blank-led lines after other fields fall through and do not count.
    if (inField && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      // No comma is added here, so an address may run over two lines. "Send-To: ann," followed by
      // " bob" gives "ann, bob".
      field += line;
      continue;
    }
    inField = false;
    if (SplitHeaderLine(line, &keyword, &value) && EqualsIgnoreCase(keyword, "Send-To")) {
      inField = true;
      // A second Send-To field is joined with a comma, which keeps its first address apart from
      // the last one before it.
      field += (field.empty() ? "" : ",") + value;
    }
  }
  size_t start = 0;
  // With "ann, bob", size 8, the first comma is at 3 and start moves to 4; the last piece ends at
  // 8, start becomes 9 and the loop stops.
  while (start <= field.size() && !field.empty()) {
    size_t comma = field.find(',', start);
    if (comma == std::string::npos) comma = field.size();
    const std::string address = Trim(field.substr(start, comma - start));
    // Drops the empty pieces that a trailing or doubled comma leaves.
    if (!address.empty()) recipients.push_back(address);
    start = comma + 1;
  }
  return recipients;
}

// Builds the decision alone; the file keeps its name until Dispose acts on it.
Disposal SetAside(std::string reason) {
  Disposal disposal;
  disposal.kind = Disposal::kSetAside;
  disposal.reason = std::move(reason);
  return disposal;
}

// Handles a queue file in two steps: DeliverFile places the copies and decides, then Dispose
// removes or renames the original. Dispose may follow only a DeliverFile that succeeded, since
// removing the original earlier could lose a message whose copies are not all written. After a
// failure the file is still in IN, and the next run works through it from its first recipient
// again.
class Delivery {
 public:
  Delivery(MhsContext& context, const MailTree& tree, const Router& router)
      : context_(context), dos_(*context.dos), tree_(tree), router_(router) {}

  // Delivers the copies of one queue file and says what becomes of it. A
  // failure to write is returned and stops the run with the file still in IN.
  Status DeliverFile(const std::string& gateway, const std::string& name, Disposal* disposal);
  // Carries the disposal out: the only place that removes or renames queue files.
  Status Dispose(const std::string& gateway, const std::string& name, const Disposal& disposal);
  const DeliveryCounts& counts() const { return counts_; }

 private:
  // Places one copy; counted as an error report or by where it went.
  Status Place(const Route& route, const SmfMessage& message,
               const std::vector<AttachmentSource>& attachments, bool errorReport);

  // The context, tree and router are held by reference and must outlive this object.
  MhsContext& context_;
  Dos& dos_;
  const MailTree& tree_;
  const Router& router_;
  // Adds up over the files of all gateways and stays valid after a failure, so the summary can
  // tell what was done before it.
  DeliveryCounts counts_;
};

Status Delivery::Place(const Route& route, const SmfMessage& message,
                       const std::vector<AttachmentSource>& attachments, bool errorReport) {
  std::string placed;
  // A copy that fails to be placed returns here, before it is counted.
  ORVIK_RETURN_IF_ERROR(PlaceMessage(dos_, PlaceOf(tree_, route), message, attachments, &placed));
  // Tested first, so a report that goes back through a gateway raises errorReports and leaves
  // toGateways alone.
  if (errorReport) {
    ++counts_.errorReports;
  } else if (route.kind == RouteKind::kMailbox) {
    ++counts_.toMailboxes;
  } else {
    ++counts_.toGateways;
  }
  return Status::Ok();
}

Status Delivery::Dispose(const std::string& gateway, const std::string& name,
                         const Disposal& disposal) {
  const std::string path = JoinDosPath(tree_.GatewayQueue(gateway, "IN"), name);
  if (disposal.kind == Disposal::kLeave) return Status::Ok();
  if (disposal.kind == Disposal::kRemove) {
    // Every copy is published and on disk: the original may go.
    Status removed = dos_.Delete(path);
    // The message goes before its attachments. If this delete fails, the attachments are still
    // there for the next run; in the opposite order the message would then be set aside for a
    // missing attachment.
    if (!removed.ok()) return removed.WithContext("cannot remove " + path);
    for (const std::string& parcel : disposal.parcels) {
      removed = dos_.Delete(parcel);
      // An attachment that is already gone is no complaint; one named on two lines is in the list
      // twice. Other failures are only reported, because the message itself has been delivered and
      // removed.
      if (!removed.ok() && !removed.IsNotFound()) {
        std::fprintf(context_.err, "mhs deliver: cannot remove %s: %s\n", parcel.c_str(),
                     removed.message().c_str());
      }
    }
    return Status::Ok();
  }
  // The attachments are left in IPARCEL, so they stay available beside the message that was set
  // aside.
  Status renamed = SetAsideQueueFile(dos_, path);
  if (!renamed.ok()) return renamed.WithContext("cannot set " + path + " aside");
  std::fprintf(context_.err, "mhs deliver: %s set aside as %s.BAD: %s\n", path.c_str(),
               name.c_str(), disposal.reason.c_str());
  ++counts_.setAside;
  return Status::Ok();
}

// Two kinds of failure are kept apart. A fault in the message itself gives an Ok status with a
// kSetAside disposal, and the run goes on to the next file. A failure to read the file or to place
// a copy is returned as the status, with the disposal still kLeave.
Status Delivery::DeliverFile(const std::string& gateway, const std::string& name,
                             Disposal* disposal) {
  *disposal = Disposal();
  const std::string path = JoinDosPath(tree_.GatewayQueue(gateway, "IN"), name);
  const std::string parcelDir = tree_.GatewayQueue(gateway, "IPARCEL");
  std::string bytes;
  Status status = ReadWholeFile(dos_, path, &bytes);
  if (status.IsNotFound()) return Status::Ok();  // gone meanwhile: nothing to dispose of
  if (!status.ok()) return status;
  // Counted once the bytes are read, so files set aside later are included and vanished ones are
  // not.
  ++counts_.taken;

  SmfMessage message;
  status = ParseSmf(bytes, &message);
  if (!status.ok()) {
    *disposal = SetAside(status.message());
    return Status::Ok();
  }

  std::vector<AttachmentSource> attachments;
  std::vector<std::string> parcels;
  // The attachments are checked before the first copy is placed, so a bad or missing one sets the
  // message aside with no recipient served.
  for (size_t line : AttachmentLines(message)) {
    std::string keyword, file;
    (void)SplitHeaderLine(message.headerLines[line], &keyword, &file);
    AttachmentSource attachment;
    attachment.headerIndex = line;
    // Comes before the join, because a name such as "..\X" would lead out of IPARCEL.
    if (!IsParcelName(file)) {
      *disposal = SetAside("attachment \"" + file + "\" is not a file name");
      return Status::Ok();
    }
    std::string parcel = JoinDosPath(parcelDir, UpperCase(file));
    // Resolve both tests that the attachment is there and gives the host path it is copied from.
    if (!dos_.Resolve(parcel, &attachment.hostPath).ok()) {
      *disposal = SetAside("attachment " + parcel + " is missing");
      return Status::Ok();
    }
    attachments.push_back(attachment);
    parcels.push_back(parcel);
  }

  std::vector<std::string> recipients = SendToRecipients(message);
  // To and Copies-To are read only when Send-To yields no address, so a Send-To field that is
  // empty or holds just commas does not hide them.
  if (recipients.empty()) {
    recipients = HeaderValues(message, "To");
    for (const std::string& copy : HeaderValues(message, "Copies-To")) recipients.push_back(copy);
  }
  // `placed` holds the destinations served and `reported` the failed addresses already noted, so a
  // recipient named twice causes one copy or one report.
  std::set<std::string> placed, reported;
  std::vector<std::string> failed;
  for (const std::string& recipient : recipients) {
    if (Trim(recipient).empty()) continue;
    Route route = router_.RouteAddress(recipient);
    if (!Deliverable(route)) {
      // Failed recipients are only collected here; their reports follow once the copies for the
      // others are placed. Forms that differ only in case count as one.
      if (reported.insert(UpperCase(WrittenForm(recipient))).second) failed.push_back(recipient);
      continue;
    }
    // The kind is part of the key, so a mailbox and a gateway with the same target remain two
    // destinations.
    std::string key = std::to_string(static_cast<int>(route.kind)) + ":" + route.target;
    if (!placed.insert(key).second) continue;  // one copy per mailbox or gateway
    ORVIK_RETURN_IF_ERROR(Place(route, message, attachments, false));
  }
  // Both are empty only when there was no recipient or each was blank; a failed recipient alone
  // does not lead here.
  if (placed.empty() && failed.empty()) {
    *disposal = SetAside("no To: recipient");
    return Status::Ok();
  }

  std::string asideReason;
  // The tests below depend on the message and its sender, not on the recipient, so either every
  // failed recipient gets a report or none does. With several failures and no way to report,
  // asideReason ends up naming the last.
  for (const std::string& recipient : failed) {
    Route route = router_.RouteAddress(recipient);
    std::string sender = ReportAddressOf(message);
    Route back = router_.RouteAddress(sender);
    // Comes first so that a report never causes another report, which could otherwise pass back
    // and forth without end.
    if (IsErrorReport(message)) {
      asideReason = "undeliverable error report (" + ErrorReportValue(route, recipient) + ")";
    } else if (sender.empty()) {
      asideReason = "no sender to report to (" + ErrorReportValue(route, recipient) + ")";
    } else if (!Deliverable(back)) {
      asideReason = "the error report cannot reach the sender " + sender + " either (" +
                    ErrorReportValue(route, recipient) + ")";
    } else {
      SmfMessage report = BuildErrorReport(message, recipient, route, router_.localHost().hostName,
                                           context_.clock->Now());
      // The report carries no attachments, hence the empty list.
      ORVIK_RETURN_IF_ERROR(Place(back, report, {}, true));
    }
  }
  // Applies even when other recipients were served: their copies stay where they are, and the
  // original is kept under its new name.
  if (!asideReason.empty()) {
    *disposal = SetAside(asideReason);
  } else {
    // Failed recipients do not prevent removal here, since the sender has a report for each.
    disposal->kind = Disposal::kRemove;
    disposal->parcels = parcels;
  }
  return Status::Ok();
}

}  // namespace

std::string DeliverySummary(const DeliveryCounts& counts) {
  char line[200];
  // The fixed text is 76 characters and five 32-bit numbers add at most 55, so the line fits. One
  // message gives "1 message", while none gives "0 messages".
  std::snprintf(line, sizeof line,
                "Delivered %d message%s: %d to mailboxes, %d to gateways, %d error report%s, "
                "%d set aside",
                counts.taken, counts.taken == 1 ? "" : "s", counts.toMailboxes, counts.toGateways,
                counts.errorReports, counts.errorReports == 1 ? "" : "s", counts.setAside);
  return line;
}

Status DeliverQueues(MhsContext& context, const MailTree& tree, DeliveryCounts* counts) {
  *counts = DeliveryCounts();
  Dos& dos = *context.dos;
  Router router;
  // A failure returns with `routed` still false, which tells the caller that no delivery began.
  ORVIK_RETURN_IF_ERROR(router.Load(dos, tree));
  Delivery delivery(context, tree, router);
  Status status;
  for (const std::string& gateway : ListSubdirectories(dos, tree.GatesDir())) {
    std::vector<std::string> names;
    // A gateway whose IN cannot be listed is passed over, and the others still get their turn.
    if (!ListMessageFiles(dos, tree.GatewayQueue(gateway, "IN"), &names).ok()) continue;
    for (const std::string& name : names) {
      Disposal disposal;
      status = delivery.DeliverFile(gateway, name, &disposal);
      // Skipped after a failed delivery, so the original stays in IN.
      if (status.ok()) status = delivery.Dispose(gateway, name, disposal);
      if (!status.ok()) break;
    }
    // The break above leaves only this gateway's files; this one ends the run, and the counts
    // gathered so far are still handed out below.
    if (!status.ok()) break;
  }
  *counts = delivery.counts();
  counts->routed = true;
  return status;
}

int DeliverCommand(MhsContext& context, const Arguments& arguments) {
  const std::string command = "deliver";
  CommandOptions options;
  double waitSeconds = 0;
  bool done = false;
  int exit = ParseMarkerCommandOptions(context, command, kHelp, {}, arguments, &options,
                                       &waitSeconds, &done);
  if (done) return exit;
  // Arguments and mail tree are checked before the marker is asked for, so a mistake there is
  // reported without waiting.
  if (!options.positionals().empty()) {
    return UsageError(context, command, "unexpected argument \"" + options.positionals()[0] + "\"");
  }

  Dos& dos = *context.dos;
  MailTree tree;
  Status status = OpenMailTree(context, true, &tree);
  if (!status.ok()) return Fail(context, command, status);
  // Lives until the function returns, because DeliverQueues expects its caller to hold the marker
  // throughout.
  DosFile marker;
  status = HoldRunningMarker(dos, tree, waitSeconds, &marker);
  if (!status.ok()) return Fail(context, command, status);
  DeliveryCounts counts;
  status = DeliverQueues(context, tree, &counts);
  // A directory table that cannot be read stops it before any delivery.
  if (counts.routed) {
    std::fprintf(context.out, "%s\n", DeliverySummary(counts).c_str());
  }
  // Comes after the summary, so a run that stopped partway prints what it did and still exits as
  // failed.
  if (!status.ok()) return Fail(context, command, status);
  return kExitOk;
}

}  // namespace orvik::mhs
