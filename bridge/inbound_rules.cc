/*
 * Decides from the envelope sender and two header values whether an inbound message came from a
 * machine, and words the reason for the log. The tests run in a fixed order and the first match
 * wins, so a bounce that also carries a bulk Precedence is reported as a bounce.
 */
#include "bridge/inbound_rules.h"

#include <string>

#include "common/text.h"

namespace orvik::bridge {
namespace {

// The header's first word, lower case: RFC 5322 comments (nested, with
// quoted characters) and blanks dropped, parameters after ";" ignored.
std::string FirstToken(std::string_view value) {
  std::string token;
  int commentDepth = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\\' && commentDepth > 0) {
      // Skips the quoted character, so that "\)" does not close the comment.
      ++i;
    } else if (c == '(') {
      ++commentDepth;
    } else if (c == ')' && commentDepth > 0) {
      --commentDepth;
    } else if (commentDepth > 0) {
      continue;
    } else if (c == ';') {
      break;
    } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
      token += c;
    }
  }
  return LowerCase(token);
}

}  // namespace

InboundVerdict JudgeInbound(std::string_view envelopeSender, std::string_view autoSubmitted,
                            std::string_view precedence) {
  const std::string sender = Trim(envelopeSender);
  if (sender.empty() || sender == "<>") return InboundVerdict::kBounce;
  const std::string submitted = FirstToken(autoSubmitted);
  // Any value other than "no" counts, even an unfamiliar one: "Auto-Replied (vacation); x=1" is
  // reduced to "auto-replied" and stops the message. An absent header gives an empty word and
  // passes.
  if (!submitted.empty() && submitted != "no") return InboundVerdict::kAutoSubmitted;
  const std::string kind = FirstToken(precedence);
  if (kind == "bulk" || kind == "junk" || kind == "list") return InboundVerdict::kPrecedence;
  return InboundVerdict::kPass;
}

const char* VerdictReason(InboundVerdict verdict) {
  switch (verdict) {
    case InboundVerdict::kBounce:
      return "a bounce (empty envelope sender)";
    case InboundVerdict::kAutoSubmitted:
      return "sent by a machine (Auto-Submitted)";
    case InboundVerdict::kPrecedence:
      return "bulk or list mail (Precedence)";
    case InboundVerdict::kPass:
      break;
  }
  return "passed";
}

}  // namespace orvik::bridge
