/*
 * Reads a list's settings into the template values and sends the notices filled from them.
 * ReadList must run before SendListNotice, which relies on the list's name, description and
 * administrator being set. The caller sets errorReportMark and adminNotice for one notice at a
 * time, and both are cleared again once it is sent or refused. MaySendTo decides for every message
 * to a sender or administrator whether the address may be written to.
 */
#include "gateway/lists/list_notice.h"

#include "common/text.h"
#include "gateway/core/answer.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/reply_address.h"
#include "gateway/core/status_screen.h"
#include "mail/address_forms.h"

namespace orvik {
namespace {

// Shows and logs why nothing is written to the address.
Status RefuseNotice(Gateway& gateway, TemplateValues& values, const std::string& address,
                    DosFile& log) {
  const std::string written = WrittenForm(address);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  ERROR: Can't Send Message to " + written));
  // Cleared as after a notice that was sent, so the marks cannot carry over to the next one. A
  // successful log line makes the refusal count as handled, not as an error.
  values.errorReportMark = false;
  values.adminNotice = false;
  return log.WriteLine("         ERROR: Can't send message to " + written);
}

}  // namespace

Status ResolveListName(Gateway& gateway, const std::string& text, std::string* name) {
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "GETLISTNAME:"));
  *name = NormalizeListName(text);
  return ShowStatus(gateway, "  Processing List: " + *name);
}

Status ReadList(Gateway& gateway, TemplateValues& values, const std::string& name,
                ListSettings* list) {
  // Emptied before the settings are read, so even a failed reading leaves no text or mark of an
  // earlier message behind.
  values.subject.clear();
  values.status.clear();
  values.action.clear();
  values.attachmentName.clear();
  values.errorReportMark = false;
  values.adminNotice = false;
  ORVIK_RETURN_IF_ERROR(ReadListSettings(*gateway.platform.dos, gateway.setup.gatewayDir, name,
                                         gateway.setup.listLockWaitMs, list));
  values.listName = name;
  values.listDescription = list->description;
  values.listAdmin = list->administrator;
  gateway.display.listName = name;
  gateway.display.listDescription = list->description;
  return Status::Ok();
}

std::string ListAdministrator(const Gateway& gateway, const ListSettings& list) {
  return list.administrator.empty() ? AdministratorAddress(gateway.setup) : list.administrator;
}

bool MaySendTo(const Gateway& gateway, const std::string& address) {
  // Besides the gateway's general rule, the address the message itself came in by is refused: an
  // answer sent there would come back to the gateway.
  return MayWriteTo(gateway.setup, address) &&
         !EqualsIgnoreCase(WrittenForm(address), WrittenForm(gateway.message.ownAddress));
}

Status SendListNotice(Gateway& gateway, TemplateValues& values, const std::string& templateName,
                      DosFile& log) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Sending Subscription Info to " +
                                                WrittenForm(message.replyAddress) + " for the " +
                                                values.listName + " list."));
  if (!MaySendTo(gateway, message.replyAddress)) {
    return RefuseNotice(gateway, values, message.replyAddress, log);
  }
  // The defaults are stored in the values themselves, so the header lines and the template see the
  // same administrator and description.
  if (values.listAdmin.empty()) values.listAdmin = AdministratorAddress(setup);
  if (values.listDescription.empty()) values.listDescription = setup.displayName;
  const bool adminMayGetIt = MaySendTo(gateway, values.listAdmin);
  // With noErrorAck the administrator is the only recipient, so a refused address there ends the
  // notice. Otherwise he would get just a copy, and the sender's notice goes out without it.
  if (message.noErrorAck && !adminMayGetIt) {
    return RefuseNotice(gateway, values, values.listAdmin, log);
  }

  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  if (message.noErrorAck) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + values.listAdmin));
  } else {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + message.replyAddress));
    if (values.adminNotice) {
      if (adminMayGetIt) {
        ORVIK_RETURN_IF_ERROR(answer.WriteLine("Copies-To: " + values.listAdmin));
      } else {
        ORVIK_RETURN_IF_ERROR(
            ShowStatus(gateway, "  ERROR: Can't Send Message to " + WrittenForm(values.listAdmin)));
      }
    }
  }
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("From: " + ComparisonForm(values.listAdmin) + " (" +
                                         values.listDescription + ")"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  ORVIK_RETURN_IF_ERROR(
      BuildFromTemplate(gateway, PublicFile(setup, templateName), values, answer));
  // Cleared only after the template was built, because BuildFromTemplate is given these values.
  values.errorReportMark = false;
  values.adminNotice = false;
  return answer.Close();
}

Status NoteBusyList(DosFile& log, const Status& busy) {
  // Any other status, success included, passes through untouched, so a call can be wrapped in this
  // directly.
  if (busy.code() != StatusCode::kBusy) return busy;
  ORVIK_RETURN_IF_ERROR(
      log.WriteLine("         Error: " + busy.message() + "; the message waits for the next run"));
  ORVIK_RETURN_IF_ERROR(log.Close());
  // The busy status is returned, not the result of the log writing, so the caller stops and the
  // message is kept.
  return busy;
}

}  // namespace orvik
