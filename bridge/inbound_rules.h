// What the bridge does with an inbound message before anything is queued:
// mail from machines (auto-replies, bounces, list traffic) is never passed
// on as a request, so an auto-responder and the library cannot answer each
// other for ever; oversized and malformed structures are refused.
#pragma once

#include <cstdint>
#include <string_view>

namespace orvik::bridge {

inline constexpr uint64_t kMaxHeaderBytes = 1024 * 1024;
inline constexpr int kMaxMimeDepth = 8;

enum class InboundVerdict {
  kPass,
  kBounce,         // empty envelope sender ("" or "<>")
  kAutoSubmitted,  // Auto-Submitted present and not "no"
  kPrecedence,     // Precedence bulk, junk or list
};

// The verdict on the envelope sender and the two header values (empty when
// absent; compared without regard to case, comments and blanks ignored).
InboundVerdict JudgeInbound(std::string_view envelopeSender, std::string_view autoSubmitted,
                            std::string_view precedence);

// The log line's reason for a verdict other than kPass.
const char* VerdictReason(InboundVerdict verdict);

}  // namespace orvik::bridge
