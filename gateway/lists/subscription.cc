/*
 * Carries out mailed requests to join or leave a discussion list and answers them by notice. Both
 * operations run BeginListRequest first, which resolves and reads the list, fills the template
 * values and starts the activity-log entry; a list that does not exist goes to AnswerNoList. The
 * operation then works on the subscriber file and leaves its outcome in the shared template
 * values, from which SendListNotice builds the notice. The log is closed only after that step,
 * since it may add a line of its own. A subscriber file held by another program ends the request
 * before any notice.
 */
#include "gateway/lists/subscription.h"

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/status_screen.h"
#include "gateway/lists/list_notice.h"
#include "mail/address_forms.h"
#include "mail/list_files.h"

namespace orvik {
namespace {

struct Operation {
  const char* option;       // %keyword%
  const char* description;  // of the request entry
  const char* logOption;    // "        Option: " line before the name
};

// The log text ends in a blank because the list name is appended to it directly, as in "SUBSCRIBE
// to BOOKS".
constexpr Operation kSubscribe = {"SUBSCRIBE", "Addition to Discussion List",
                                  "        Option: SUBSCRIBE to "};
constexpr Operation kUnsubscribe = {"DESUBSCRIBE", "Removal from Discussion List",
                                    "        Option: DESUBSCRIBE from "};

// What both operations do first: the list, the request's description, the
// notice's title and the activity-log entry.
Status BeginListRequest(Gateway& gateway, TemplateValues& values, const Operation& operation,
                        const std::string& listNameText, std::string* entryDescription,
                        Disposition* disposition, ListSettings* list, DosFile* log) {
  std::string name;
  ORVIK_RETURN_IF_ERROR(ResolveListName(gateway, listNameText, &name));
  values.option = operation.option;
  values.description = operation.description;
  if (entryDescription != nullptr) *entryDescription = operation.description;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, std::string("  ") + operation.description));
  // Clears the notice values and sets values.listName, which the rest of the request reads. If it
  // fails, the disposition is still untouched and no log entry has been started.
  ORVIK_RETURN_IF_ERROR(ReadList(gateway, values, name, list));
  // Has to follow ReadList, which clears the action text. A host described as "City Library" and
  // the list BOOKS give "City Library BOOKS Discussion List".
  values.action = gateway.setup.hostDescription + " " + name + " Discussion List";
  *disposition = Disposition::kHandled;
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, log));
  return log->WriteLine(operation.logOption + name);
}

// The answer to a request for a list that does not exist.
Status AnswerNoList(Gateway& gateway, TemplateValues& values, const std::string& templateName,
                    DosFile& log) {
  const std::string& name = values.listName;
  // values.option still holds the keyword set by BeginListRequest, so this reads, for example,
  // "Your request to DESUBSCRIBE could not be processed".
  values.action = "Your request to " + values.option + " could not be processed";
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  No " + name + " discussion list"));
  values.status = name + " is an invalid discussion list.";
  // The mark makes the notice an error report and the flag asks for the administrator's copy.
  // SendListNotice clears both when it is done, so they must be set before the call.
  values.errorReportMark = true;
  values.adminNotice = true;
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Status: " + values.status));
  ORVIK_RETURN_IF_ERROR(SendListNotice(gateway, values, templateName, log));
  return log.Close();
}

// The saved reply address takes precedence when there is one. Only the administrator check uses
// this result; membership is tested and changed with message.replyAddress, so an administrator's
// request can add an address other than the administrator's own.
std::string SenderOf(const InboundMessage& message) {
  return message.savedReplyAddress.empty() ? message.replyAddress : message.savedReplyAddress;
}

}  // namespace

// Each outcome below sets its own status text, template and flags, and the single SendListNotice
// at the end turns them into the answer.
Status SubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                        const std::string& listName, Disposition* disposition) {
  ListSettings list;
  DosFile log;
  ORVIK_RETURN_IF_ERROR(BeginListRequest(gateway, values, kSubscribe, listName, entryDescription,
                                         disposition, &list, &log));
  if (!list.exists) return AnswerNoList(gateway, values, kNoListToJoinTemplate, log);

  Dos& dos = *gateway.platform.dos;
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string& name = values.listName;
  const std::string reply = WrittenForm(message.replyAddress);
  bool member = false;
  // A busy subscriber file returns from here before any notice, so the message can wait for the
  // next run without the sender having been answered already.
  ORVIK_RETURN_IF_ERROR(
      NoteBusyList(log, IsSubscriber(dos, setup.gatewayDir, name, message.replyAddress,
                                     setup.listLockWaitMs, &member)));
  std::string templateName;
  // Membership is tested first, so an address already found is not appended again, even for the
  // administrator. Otherwise it is added when the list needs no approval or the sender is the
  // administrator, compared in written form without regard to case. What remains is only
  // forwarded.
  if (member) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  User " + reply + " already in " + name + " list"));
    values.status = "You were already a subscriber to the " + name + " discussion list.";
    templateName = kAlreadyMemberTemplate;
    // The administrator flag stays as ReadList cleared it, so a repeated request asks for no
    // administrator's copy.
    values.errorReportMark = true;
    ORVIK_RETURN_IF_ERROR(log.WriteLine("         Error: Already a member"));
  } else if (EqualsIgnoreCase(WrittenForm(SenderOf(message)), WrittenForm(list.administrator)) ||
             !NeedsApproval(list)) {
    // The file can become busy after the membership test, so this status is checked as well.
    // Screen, notice and log report the addition only once it has succeeded.
    ORVIK_RETURN_IF_ERROR(NoteBusyList(
        log,
        AppendSubscriber(dos, setup.gatewayDir, name, message.replyAddress, setup.listLockWaitMs)));
    ORVIK_RETURN_IF_ERROR(
        ShowStatus(gateway, "  Adding " + reply + " to " + name + " Library List"));
    values.status = "Your name was added to the " + name + " discussion list.";
    templateName = kAddedTemplate;
    ORVIK_RETURN_IF_ERROR(
        log.WriteLine("        Status: Added " + reply + " to " + name + " discussion list."));
    values.adminNotice = true;
  } else {
    // Only the administrator adds anybody to this list: the request is
    // recorded in the notice and its copy alone.
    values.status = "A request for \"" + reply + "\" has been entered for the " + name + " list.";
    templateName = kApprovalTemplate;
    values.adminNotice = true;
    ORVIK_RETURN_IF_ERROR(log.WriteLine("        Status: Request forwarded to " +
                                        UpperCase(ListAdministrator(gateway, list))));
  }
  ORVIK_RETURN_IF_ERROR(SendListNotice(gateway, values, templateName, log));
  return log.Close();
}

// Needs no membership test of its own: RemoveSubscriber searches and removes in one call, and
// whether `removed` is empty decides the answer.
Status UnsubscribeRequest(Gateway& gateway, TemplateValues& values, std::string* entryDescription,
                          const std::string& listName, Disposition* disposition) {
  ListSettings list;
  DosFile log;
  ORVIK_RETURN_IF_ERROR(BeginListRequest(gateway, values, kUnsubscribe, listName, entryDescription,
                                         disposition, &list, &log));
  if (!list.exists) {
    return AnswerNoList(gateway, values, kNoListToLeaveTemplate, log);
  }

  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string& name = values.listName;
  std::vector<std::string> removed;
  ORVIK_RETURN_IF_ERROR(
      NoteBusyList(log, RemoveSubscriber(*gateway.platform.dos, setup.gatewayDir, name,
                                         message.replyAddress, setup.listLockWaitMs, &removed)));
  std::string templateName;
  // More than one line may have been removed. Two lines give two screen messages and two log
  // lines, but status and template receive the same values each time, so there is still one
  // notice.
  for (const std::string& line : removed) {
    ORVIK_RETURN_IF_ERROR(
        ShowStatus(gateway, "  Removing \"" + line + "\" From " + name + " Discussion List"));
    values.status = "Your name was removed from the " + name + " discussion list.";
    ORVIK_RETURN_IF_ERROR(log.WriteLine("        Status: User Removed from: " + name));
    templateName = kRemovedTemplate;
  }
  if (removed.empty()) {
    ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  User \"" + WrittenForm(message.replyAddress) +
                                                  "\" not found in " + name + " list"));
    values.status = "Your name was not found in the " + name + " discussion list.";
    templateName = kNotMemberTemplate;
    values.errorReportMark = true;
    ORVIK_RETURN_IF_ERROR(log.WriteLine("        Status: Not found in list " + name));
  }
  // Set for both outcomes, so the administrator's copy is also asked for when the address was not
  // on the list.
  values.adminNotice = true;
  ORVIK_RETURN_IF_ERROR(SendListNotice(gateway, values, templateName, log));
  return log.Close();
}

}  // namespace orvik
