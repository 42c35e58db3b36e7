/*
 * Writes the opening header lines of an answer in a fixed order and stops at the first write that
 * fails; the answer must already be open.
 */
#include "gateway/core/answer_head.h"

namespace orvik {

std::string AnswerFromLine(const Gateway& gateway) {
  const InboundMessage& message = gateway.message;
  // A non-empty extendedAddress alone decides this; senderDisplay then goes out as it stands,
  // without the display name in brackets.
  if (!message.extendedAddress.empty()) return "From: " + message.senderDisplay;
  return "From: " + message.ownAddress + " (" + gateway.setup.displayName + ")";
}

Status WriteAnswerHead(const Gateway& gateway, Answer& answer) {
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("SMF-70"));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(AnswerFromLine(gateway)));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("To: " + gateway.message.replyAddress));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(gateway.setup.mcbOptionsLine));
  return answer.WriteLine("Importance: Low");
}

}  // namespace orvik
