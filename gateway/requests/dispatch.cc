/*
 * Decides who answers a message and stops at the first route that takes it. DispatchListMessage
 * tries the discussion lists and may redirect the replies; if it reports the message as not done,
 * a subject carrying the password becomes one direct request, and otherwise the keyword requests
 * are collected into a table and then answered from it. The routes share gateway.message, whose
 * address fields the list step changes, so that step has to run before the others. Errors return
 * at once and leave the remaining routes untried.
 */
#include "gateway/requests/dispatch.h"

#include <array>

#include "common/extract_between.h"
#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/answer.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/lists/distribution.h"
#include "gateway/lists/subscription.h"
#include "gateway/requests/direct_request.h"
#include "gateway/requests/keyword_requests.h"
#include "gateway/requests/library_config.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"
#include "mail/address_forms.h"

namespace orvik {
namespace {

// Mail programs whose application part never names a discussion list.
constexpr std::array<std::string_view, 5> kMailApplications = {"DVSEMAIL", "ATC", "FWMAIL",
                                                               "POSTMAST", "BMAIL"};

bool IsMailApplication(const std::string& application) {
  for (std::string_view name : kMailApplications) {
    if (EqualsIgnoreCase(application, name)) return true;
  }
  return false;
}

// A message for a discussion list, by the list's own address or by DIST: in
// braces; an address in braces that takes every answer. *done when the
// message was handed on to the list.
Status DispatchListMessage(Gateway& gateway, TemplateValues& values, bool* done,
                           Disposition* disposition) {
  InboundMessage& message = gateway.message;
  *done = false;
  if (message.ownAddress.find('.') != std::string::npos) {
    message.savedReplyAddress = message.replyAddress;
    const std::string application = ExtractBetween(message.ownAddress, ".", "@");
    std::string headerApplication = ExtractBetween(message.headerText, "APPLICATION-NAME:", "\n");
    // A mail program's name makes both sides of the next comparison equal, so its address is not
    // taken for a list: with "ATC" as application the header's name becomes "ATC" too. The same
    // happens when the header itself gives the application.
    if (IsMailApplication(application)) headerApplication = application;
    if (UpperCase(application) != UpperCase(headerApplication)) {
      *done = true;
      gateway.display.listName = application;
      // DESUBSCRIBE contains SUBSCRIBE, so it must be tested first or the next test would take it.
      if (FindIgnoreCase(message.subject, "DESUBSCRIBE") != std::string::npos) {
        return UnsubscribeRequest(gateway, values, nullptr, application, disposition);
      }
      if (FindIgnoreCase(message.subject, "SUBSCRIBE") != std::string::npos) {
        return SubscribeRequest(gateway, values, nullptr, application, disposition);
      }
      ORVIK_RETURN_IF_ERROR(DistributeRequest(gateway, values, application));
      *disposition = Disposition::kHandled;
      return Status::Ok();
    }
    // No list after all: the message goes on as an ordinary request, and the braces below are
    // still looked at.
    message.toList = false;
    message.ownAddress = ComparisonForm(message.ownAddress);
  }
  if (message.extendedAddress.empty()) return Status::Ok();
  const size_t dist = FindIgnoreCase(message.extendedAddress, "DIST:");
  if (dist != std::string::npos) {
    *done = true;
    message.toList = true;
    message.savedReplyAddress = message.replyAddress;
    const std::string listName =
        Trim(message.extendedAddress.substr(message.extendedAddress.find(':') + 1));
    gateway.display.listName = listName;
    ORVIK_RETURN_IF_ERROR(DistributeRequest(gateway, values, listName));
    *disposition = Disposition::kHandled;
    return Status::Ok();
  }
  if (message.extendedAddress.find('@') != std::string::npos) {
    // Every answer of the message goes to the address given in braces.
    message.savedReplyAddress = message.replyAddress;
    message.replyAddress = message.extendedAddress;
    bool refused = false;
    // A refusal ends the dispatch here; otherwise the message goes on to the password and keyword
    // routes with its new reply address.
    ORVIK_RETURN_IF_ERROR(RefuseUndeliverableReply(gateway, &refused, disposition));
    *done = refused;
  } else {
    message.extendedAddress.clear();
  }
  return Status::Ok();
}

Status MoveActivityLog(Gateway& gateway, bool* moved) {
  Dos& dos = *gateway.platform.dos;
  const std::string log = PublicFile(gateway.setup, kActivityLogFile);
  const std::string movedLog = PublicFile(gateway.setup, kMovedLogFile);
  // Looked up before the delete, so that without a current log the older moved one survives.
  // *moved is already true before the rename, and counts only when the returned status is Ok.
  ORVIK_RETURN_IF_ERROR(dos.Lookup(log, moved));
  if (!*moved) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(dos.DeleteIfExists(movedLog));
  // The entries after the move start a new LIBRARY.LOG.
  RetireActivityLog(gateway);
  return dos.Rename(log, movedLog);
}

Status AnswerDirectRequest(Gateway& gateway, TemplateValues& values, std::string subject,
                           Disposition* disposition) {
  RequestWork work;
  ClearAnswerValues(&values);
  // The callback is called during the preparation and not kept, so it may hold gateway by
  // reference.
  ORVIK_RETURN_IF_ERROR(PrepareDirectRequest(
      std::move(subject), gateway.setup,
      [&gateway](bool* moved) { return MoveActivityLog(gateway, moved); }, &work, &values));
  return AnswerRequest(gateway, work, values, disposition);
}

}  // namespace

Status DispatchMessage(Gateway& gateway, FileIndexCache& index, Disposition* disposition) {
  *disposition = Disposition::kSetAside;
  TemplateValues values;
  bool done = false;
  ORVIK_RETURN_IF_ERROR(DispatchListMessage(gateway, values, &done, disposition));
  if (done) return Status::Ok();

  std::string rest;
  // A subject with the password never reaches CollectRequests, even when its remaining text is a
  // keyword. An empty accessPassword matches nothing, and the message then goes to the keyword
  // requests.
  if (StripPassword(gateway.message.subject, gateway.setup.accessPassword, &rest)) {
    return AnswerDirectRequest(gateway, values, std::move(rest), disposition);
  }
  RequestTable table;
  ORVIK_RETURN_IF_ERROR(CollectRequests(gateway, values, index, &table, disposition));
  return AnswerKeywordRequests(gateway, values, &table, disposition);
}

Status LibraryRequests::ReadSettings(Gateway& gateway) { return ReadLibraryConfig(gateway); }

}  // namespace orvik
