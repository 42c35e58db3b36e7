/*
 * Tells the sender and the activity log that something cannot be done. For an option step,
 * NoteOptionNotAvailable must run first, because it stores the option name that
 * WriteNotAvailableBody later prints into an answer the caller has already opened.
 * SendNotAvailableAnswer stands apart: it writes its own log entry and a complete answer, headers
 * included. Both ways mark the message as handled.
 */
#include "gateway/requests/not_available.h"

#include "common/text.h"
#include "gateway/core/status_screen.h"
#include "gateway/requests/request_execution.h"

namespace orvik {
namespace {}  // namespace

Status NoteOptionNotAvailable(Gateway& gateway, RequestWork& work, DosFile& log,
                              std::string_view option) {
  work.unavailableOption = std::string(option);
  // The request was answered: the message leaves the queue.
  gateway.message.handled = true;
  ORVIK_RETURN_IF_ERROR(
      ShowStatus(gateway, "  " + std::string(option) + " is not available in this build"));
  // Drops the leading slash, so "/zip" is logged as ZIP. The option must not be empty, as
  // substr(1) would then throw.
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: " + UpperCase(option.substr(1))));
  return log.WriteLine(std::string(kNotAvailableStatus));
}

Status WriteNotAvailableBody(Gateway& gateway, const RequestWork& work,
                             const TemplateValues& values, Answer& answer) {
  // An option GUIDE with the description "User guide" gives "Subject: GUIDE: User guide (not
  // available)".
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + values.option + ": " + values.description +
                                         " (not available)"));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(gateway.message, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("The option " + work.unavailableOption +
                                         " is not available in this build of " +
                                         gateway.setup.displayName + "."));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Nothing was sent for your request:"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  return answer.WriteLine("    " + values.status);
}

Status SendNotAvailableAnswer(Gateway& gateway, const std::string& option,
                              const std::string& what) {
  const GatewaySetup& setup = gateway.setup;
  InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  " + what + " is not available in this build"));
  DosFile log;
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, &log));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: " + option));
  ORVIK_RETURN_IF_ERROR(log.WriteLine(std::string(kNotAvailableStatus)));
  // The log entry is complete and closed before the answer is opened, so it remains even if
  // writing the answer fails.
  ORVIK_RETURN_IF_ERROR(log.Close());

  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Sending Message to: " + message.replyAddress));
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(AnswerFromLine(gateway)));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + message.replyAddress));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(setup.mcbOptionsLine));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Importance: Low"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + option + ": not available"));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(message, answer));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine(what + " is not available in this build of " + setup.displayName + "."));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Please ask " + setup.adminName + " @ " + setup.hostName + "."));
  // Set only after every line is written: an earlier failure returns without marking the message
  // here. A failing Close still reaches the caller, but with the mark already set.
  message.handled = true;
  return answer.Close();
}

}  // namespace orvik
