/*
 * Composes three kinds of mail along one path: open an Answer, write its header lines, add the
 * text, then close it, which stages the mail for the run's commit. The functions take the message
 * in hand from the Gateway and keep no state of their own. A failed step returns at once, and the
 * Answer's destructor then abandons the partial mail. The receipt and the report to a requester
 * can also return Ok with nothing sent, so Ok does not prove that mail was made.
 */
#include "gateway/core/error_reports.h"

#include "common/extract_between.h"
#include "common/text.h"
#include "gateway/core/answer.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/core/password_mask.h"
#include "gateway/core/reply_address.h"
#include "gateway/core/status_screen.h"
#include "mail/address_forms.h"
#include "mail/queue_file.h"

namespace orvik {

Status SendReadReceipt(Gateway& gateway) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  // The message itself is refused later, with its log entry.
  if (!MayWriteTo(setup, message.replyAddress)) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "Sending Registered Mail Receipt to " + message.replyAddress));
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + message.replyAddress));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("From: " + message.ownAddress + " (" + setup.displayName + ")"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Addresses-referred-to: " + message.ownAddress));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("In-Reply-To: " + message.messageId));
  // The receipt is mail of its own: a direct request's password stays out of it.
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Subject: Message Read: " + MaskPassword(setup, message.subject)));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(message, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.displayName + " at " + setup.hostDescription +
                                         " has received your request."));
  return answer.Close();
}

Status ForwardErrorReport(Gateway& gateway) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Forwarding Error Report to " + setup.adminName));
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + AdministratorAddress(setup)));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("From: " + WrittenForm(message.ownAddress) + " (" +
                                         setup.displayName + ")"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  if (!message.attachmentFile.empty()) {
    // The name is joined directly to the OPARCEL path below, so it has to pass this check first. A
    // refusal ends the whole report with an error; it is not sent without its attachment.
    if (!IsParcelName(message.attachmentFile)) {
      return Status::Invalid("Attachment: not a file name in OPARCEL: " + message.attachmentFile);
    }
    UniqueCopy copy;
    // The copy is made before its header line is written, because the unique name that line must
    // carry is only reserved during the copying. Handing over the answer ties the copy to it, so a
    // failure in any later line drops the copy as well.
    ORVIK_RETURN_IF_ERROR(CopyToUniqueFile(gateway,
                                           OutParcelDirectory(setup) + message.attachmentFile,
                                           InParcelDirectory(setup), &copy, &answer));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment: " + copy.copyName));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Attachment-Name: " + message.attachmentName));
  }
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + message.subject));
  // Only here the Conversation-ID line comes before the pass-through line.
  if (!message.conversationLine.empty()) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(message.conversationLine));
  }
  if (!message.passThroughLine.empty()) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(message.passThroughLine));
  }
  // The empty line ends the header; what follows is message text.
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Message From: " + PersonalNameForm(message.replyAddress)));
  if (message.errorReportCode != 0) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Error Report: " + message.errorReportText));
  }
  const std::string referredTo = ExtractBetween(message.headerText, "ADDRESSES-REFERRED-TO:", "\n");
  if (!referredTo.empty()) ORVIK_RETURN_IF_ERROR(answer.WriteLine("Addressed to: " + referredTo));
  // bodyLength only decides whether there is text to quote. The text itself is read from the work
  // file in PUBLIC, which must therefore still hold the body of the message in hand.
  if (message.bodyLength != 0) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Message Text:"));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(std::string(76, '-')));
    ORVIK_RETURN_IF_ERROR(ImportTextFile(gateway, PublicFile(setup, kMessageWorkFile), answer));
  }
  return answer.Close();
}

Status SendErrorReport(Gateway& gateway, TemplateValues& values, const std::string& templateName) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  // This return comes before the listAdmin fallback below, so values stays unchanged when nothing
  // is sent.
  if (message.noErrorAck) return Status::Ok();
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Sending Error Report to " +
                                                WrittenForm(message.replyAddress) + " for the " +
                                                values.listName + " list."));
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + message.senderDisplay));
  // The fallback is stored in values, not in a local, so that Copies-To, From and the template all
  // work with the same administrator. It must stay ahead of those three uses, and the caller sees
  // the change too. A listAdmin of blanks alone counts as none.
  if (Trim(values.listAdmin).empty()) values.listAdmin = AdministratorAddress(setup);
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Copies-To: " + Trim(values.listAdmin)));
  // The report goes out under the administrator's address with the gateway's display name, unlike
  // the receipt, which carries ownAddress.
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("From: " + ComparisonForm(values.listAdmin) + " (" +
                                         setup.displayName + ")"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  // No Subject and no empty line have been written at this point, so they can only come from the
  // template's output.
  ORVIK_RETURN_IF_ERROR(
      BuildFromTemplate(gateway, PublicFile(setup, templateName), values, answer));
  return answer.Close();
}

}  // namespace orvik
