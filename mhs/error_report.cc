/*
 * Turns a message that could not be delivered into a new message for its sender. BuildErrorReport
 * takes the recipient from ReportAddressOf and the problem text from ErrorReportValue. It tests
 * neither for an empty recipient nor for an original that is itself a report, so its caller has to
 * ask ReportAddressOf and IsErrorReport first.
 */
#include "mhs/error_report.h"

#include <cstdlib>

#include "common/dates.h"
#include "common/text.h"
#include "mail/address_forms.h"

namespace orvik::mhs {

std::string ErrorReportValue(const Route& route, const std::string& address) {
  std::string written = WrittenForm(address);
  switch (route.kind) {
    case RouteKind::kUnknownUser:
      return std::to_string(kReportUnknownUser) + " Unknown user " + written;
    case RouteKind::kNoQueue:
      return std::to_string(kReportNoQueue) + " Gateway " + route.target + " has no queue for " +
             written;
    // Every other route kind is reported as an unknown host, so a new kind needs its own case if
    // it is to read differently.
    default:
      return std::to_string(kReportUnknownHost) + " Unknown host " + written;
  }
}

std::string ReportAddressOf(const SmfMessage& message) {
  std::string from = HeaderValue(message, "From");
  // The fallback replaces From: entirely, and a Sender: without an at sign gives the empty result
  // too.
  if (from.find('@') == std::string::npos) from = HeaderValue(message, "Sender");
  return from.find('@') == std::string::npos ? std::string() : from;
}

bool IsErrorReport(const SmfMessage& message) {
  if (FindIgnoreCase(HeaderValue(message, "From"), kMaiserUser) != std::string::npos) return true;
  std::string report = HeaderValue(message, "Error-Report");
  // atoi reads just the leading number: "2 Unknown host X" gives 2, while an empty value or one
  // that starts with text gives 0 and does not count as a report.
  return std::atoi(report.c_str()) != 0;
}

SmfMessage BuildErrorReport(const SmfMessage& original, const std::string& failedAddress,
                            const Route& route, const std::string& localHost, const DateTime& now) {
  SmfMessage report;
  // Both the From: user and the nonzero number in Error-Report: mark the result, so IsErrorReport
  // recognises it by either one.
  report.headerLines = {
      "To: " + WrittenForm(ReportAddressOf(original)),
      std::string("From: ") + kMaiserUser + " @ " + localHost,
      "Date: " + FormatDate(now) + " " + FormatTime(now),
      "Subject: " + HeaderValue(original, "Subject"),
      "Error-Report: " + ErrorReportValue(route, failedAddress),
      "Addresses-referred-to: " + WrittenForm(failedAddress),
  };
  report.text = original.text;
  return report;
}

}  // namespace orvik::mhs
