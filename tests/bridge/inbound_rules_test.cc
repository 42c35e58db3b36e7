/*
 * Checks the decision whether an incoming Internet message was sent by a person or by a machine.
 * JudgeInbound weighs the envelope sender first, then the Auto-Submitted value, then the
 * Precedence value, and the first that speaks against the message gives the verdict. VerdictReason
 * turns a verdict into text. Both work on plain values, so no message or mail tree is built.
 */
#include "bridge/inbound_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace orvik::bridge {
namespace {

struct VerdictCase {
  const char* envelopeSender;
  const char* autoSubmitted;
  const char* precedence;
  InboundVerdict verdict;
};

// Header values are compared without case, blanks or parenthesised comments, and as whole words:
// "bulky" is not "bulk", and "no-thanks" is not "no". In the nested case the escaped ")" closes
// nothing, the next one closes the inner comment and the last one the outer. The "no" is therefore
// still comment text, nothing is left, and the message passes as if it had no such header.
TEST(InboundRulesTest, JudgesMachineMail) {
  const VerdictCase cases[] = {
      {"ann@example.com", "", "", InboundVerdict::kPass},
      {"ann@example.com", "no", "", InboundVerdict::kPass},
      {"ann@example.com", " No (written by a person) ", "", InboundVerdict::kPass},
      {"ann@example.com", "(comment) no", "first-class", InboundVerdict::kPass},
      // A bounce comes with an empty envelope sender, however it is written.
      {"", "", "", InboundVerdict::kBounce},
      {"<>", "", "", InboundVerdict::kBounce},
      {"  ", "no", "", InboundVerdict::kBounce},
      {"ann@example.com", "auto-replied", "", InboundVerdict::kAutoSubmitted},
      {"ann@example.com", "Auto-Generated", "", InboundVerdict::kAutoSubmitted},
      {"ann@example.com", "auto-replied; owner-email=\"x@y\"", "", InboundVerdict::kAutoSubmitted},
      // A "no" inside a comment is no answer; an unknown value is a machine's too.
      {"ann@example.com", "(no) auto-notified", "", InboundVerdict::kAutoSubmitted},
      {"ann@example.com", "no-thanks", "", InboundVerdict::kAutoSubmitted},
      {"ann@example.com", "(a (nested \\) comment) no)", "", InboundVerdict::kPass},
      {"ann@example.com", "", "bulk", InboundVerdict::kPrecedence},
      {"ann@example.com", "", "JUNK", InboundVerdict::kPrecedence},
      {"ann@example.com", "", " list (from a list server)", InboundVerdict::kPrecedence},
      {"ann@example.com", "", "bulky", InboundVerdict::kPass},
      {"ann@example.com", "", "urgent", InboundVerdict::kPass},
      // The envelope is looked at first.
      {"<>", "auto-replied", "bulk", InboundVerdict::kBounce},
      {"ann@example.com", "auto-replied", "bulk", InboundVerdict::kAutoSubmitted},
  };
  for (const VerdictCase& c : cases) {
    // The quotes in the failure text show blanks and empty values.
    EXPECT_EQ(JudgeInbound(c.envelopeSender, c.autoSubmitted, c.precedence), c.verdict)
        << "'" << c.envelopeSender << "' '" << c.autoSubmitted << "' '" << c.precedence << "'";
  }
}

// The reasons must be distinguishable to whoever reads them, and the two that rest on a header
// must name that header.
TEST(InboundRulesTest, EveryDropHasItsOwnReason) {
  const std::string bounce = VerdictReason(InboundVerdict::kBounce);
  const std::string automatic = VerdictReason(InboundVerdict::kAutoSubmitted);
  const std::string precedence = VerdictReason(InboundVerdict::kPrecedence);
  EXPECT_NE(bounce, automatic);
  EXPECT_NE(automatic, precedence);
  EXPECT_NE(bounce, precedence);
  EXPECT_NE(precedence.find("Precedence"), std::string::npos);
  EXPECT_NE(automatic.find("Auto-Submitted"), std::string::npos);
}

}  // namespace
}  // namespace orvik::bridge
