// MHS error reports: what MHS sends back to the sender of a message it
// cannot deliver. The report comes from "-MAISER- @ <local host>", names the
// problem in an "Error-Report: <number> <text>" line and the failed address
// in "Addresses-referred-to:", and carries the original's subject and text.
#pragma once

#include <string>

#include "mail/smf_message.h"
#include "mhs/router.h"
#include "platform/clock.h"

namespace orvik::mhs {

// Error-Report numbers.
inline constexpr int kReportUnknownUser = 1;
inline constexpr int kReportUnknownHost = 2;
inline constexpr int kReportNoQueue = 3;

inline constexpr const char* kMaiserUser = "-MAISER-";

// The "<number> <text>" of an Error-Report line for an undeliverable route.
std::string ErrorReportValue(const Route& route, const std::string& address);

// The sender a report goes to: From:, or Sender: when From: has no at sign;
// empty when there is none.
std::string ReportAddressOf(const SmfMessage& message);

// True for a message that is itself an error report (from -MAISER-, or
// with an Error-Report line whose number is not 0): it is never answered
// with another report, so two hosts cannot bounce reports back and forth.
bool IsErrorReport(const SmfMessage& message);

SmfMessage BuildErrorReport(const SmfMessage& original, const std::string& failedAddress,
                            const Route& route, const std::string& localHost, const DateTime& now);

}  // namespace orvik::mhs
