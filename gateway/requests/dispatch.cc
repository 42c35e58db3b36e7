#include "gateway/requests/dispatch.h"

#include <array>

#include "common/address_forms.h"
#include "common/extract_between.h"
#include "common/text.h"
#include "gateway/core/answer.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/lists/distribution.h"
#include "gateway/lists/subscription.h"
#include "gateway/requests/direct_request.h"
#include "gateway/requests/keyword_requests.h"
#include "gateway/requests/library_files.h"
#include "gateway/requests/request_execution.h"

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

// Steps 1 and 2 of the message kinds: a message for a discussion list, by
// the list's own address or by DIST: in braces. *done when it was handed on.
Status DispatchListMessage(Gateway& gateway, TemplateValues& values, bool* done) {
  InboundMessage& message = gateway.message;
  *done = false;
  if (message.ownAddress.find('.') != std::string::npos) {
    message.savedReplyAddress = message.replyAddress;
    const std::string application = ExtractBetween(message.ownAddress, ".", "@");
    std::string headerApplication = ExtractBetween(message.headerText, "APPLICATION-NAME:", "\n");
    if (IsMailApplication(application)) headerApplication = application;
    if (UpperCase(application) != UpperCase(headerApplication)) {
      *done = true;
      gateway.display.listName = application;
      if (FindIgnoreCase(message.subject, "DESUBSCRIBE") != std::string::npos) {
        return UnsubscribeRequest(gateway, values, nullptr, application);
      }
      if (FindIgnoreCase(message.subject, "SUBSCRIBE") != std::string::npos) {
        return SubscribeRequest(gateway, values, nullptr, application);
      }
      ORVIK_RETURN_IF_ERROR(DistributeRequest(gateway, values, application));
      message.handled = true;
      return Status::Ok();
    }
    message.listAddress = 0;
    message.ownAddress = ComparisonForm(message.ownAddress);
  }
  if (message.extendedAddress.empty()) return Status::Ok();
  const size_t dist = FindIgnoreCase(message.extendedAddress, "DIST:");
  if (dist != std::string::npos) {
    *done = true;
    message.listAddress = static_cast<int>(dist) + 1;
    message.savedReplyAddress = message.replyAddress;
    const std::string listName =
        Trim(message.extendedAddress.substr(message.extendedAddress.find(':') + 1));
    gateway.display.listName = listName;
    ORVIK_RETURN_IF_ERROR(DistributeRequest(gateway, values, listName));
    message.handled = true;
    return Status::Ok();
  }
  if (message.extendedAddress.find('@') != std::string::npos) {
    // Every answer of the message goes to the address given in braces.
    message.savedReplyAddress = message.replyAddress;
    message.replyAddress = message.extendedAddress;
  } else {
    message.extendedAddress.clear();
  }
  return Status::Ok();
}

Status MoveActivityLog(Gateway& gateway, bool* moved) {
  Dos& dos = *gateway.platform.dos;
  const std::string log = PublicFile(gateway.setup, kActivityLogFile);
  const std::string movedLog = PublicFile(gateway.setup, kMovedLogFile);
  *moved = dos.Exists(log);
  if (!*moved) return Status::Ok();
  if (dos.Exists(movedLog)) ORVIK_RETURN_IF_ERROR(dos.Delete(movedLog));
  return dos.Rename(log, movedLog);
}

Status AnswerDirectRequest(Gateway& gateway, TemplateValues& values, std::string subject) {
  RequestWork work;
  ClearAnswerValues(&values);
  ORVIK_RETURN_IF_ERROR(PrepareDirectRequest(
      std::move(subject), gateway.setup,
      [&gateway](bool* moved) { return MoveActivityLog(gateway, moved); }, &work, &values));
  return AnswerRequest(gateway, work, values);
}

}  // namespace

Status DispatchMessage(Gateway& gateway) {
  TemplateValues values;
  bool done = false;
  ORVIK_RETURN_IF_ERROR(DispatchListMessage(gateway, values, &done));
  if (done) return Status::Ok();

  std::string rest;
  if (StripPassword(gateway.message.subject, gateway.setup.accessPassword, &rest)) {
    return AnswerDirectRequest(gateway, values, std::move(rest));
  }
  RequestTable table;
  ORVIK_RETURN_IF_ERROR(CollectRequests(gateway, values, &table));
  return AnswerKeywordRequests(gateway, values, &table);
}

}  // namespace orvik
