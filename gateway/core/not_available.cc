/*
 * Reports an option that cannot be carried out in three places: the status screen, the activity
 * log and an answer to the reply address. The steps run in that order and the first failure ends
 * them, so a failed log entry means no answer is sent. The reply address comes from
 * gateway.message, which must have been filled before the call.
 */
#include "gateway/core/not_available.h"

#include "common/text.h"
#include "gateway/core/activity_log.h"
#include "gateway/core/answer_head.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/templates.h"

namespace orvik {
Status SendNotAvailableAnswer(Gateway& gateway, const std::string& option,
                              const std::string& what) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  " + what + " is not available in this build"));
  DosFile log;
  ORVIK_RETURN_IF_ERROR(WriteLogEntry(gateway, &log));
  ORVIK_RETURN_IF_ERROR(log.WriteLine("        Option: " + option));
  ORVIK_RETURN_IF_ERROR(log.WriteLine(std::string(kNotAvailableStatus)));
  // Closed before the answer is begun, so that the log entry is complete even when the answer
  // fails.
  ORVIK_RETURN_IF_ERROR(log.Close());

  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Sending Message to: " + message.replyAddress));
  Answer answer;
  ORVIK_RETURN_IF_ERROR(OpenAnswer(gateway, &answer));
  ORVIK_RETURN_IF_ERROR(WriteAnswerHead(gateway, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + option + ": not available"));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(message, answer));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine(what + " is not available in this build of " + setup.displayName + "."));
  ORVIK_RETURN_IF_ERROR(
      answer.WriteLine("Please ask " + setup.adminName + " @ " + setup.hostName + "."));
  // The status of closing is the result, so a failure to finish the answer reaches the caller.
  return answer.Close();
}

}  // namespace orvik
