// Answer templates: editable .MSG files in the gateway's PUBLIC directory
// whose %keyword% placeholders take the values of the request in hand.
// BuildFromTemplate writes an answer's subject, the end of its header and
// its body from a template (or from MESSAGE.WRK, the sender's own text);
// ImportTextFile copies a text file into an answer unchanged.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "gateway/core/answer.h"
#include "gateway/core/gateway.h"
#include "platform/status.h"

namespace orvik {

// The values of one answer that its template can name, set by the caller.
struct TemplateValues {
  std::string option;           // %keyword%: COPY, HELP, the keyword, NOTFOUND:, ...
  std::string subject;          // %subject%: the answer subject
  std::string listName;         // %listname%
  std::string listDescription;  // %listdesc%
  // %listadmin%; the host's MHS administrator once a template has been
  // built with it empty.
  std::string listAdmin;
  std::string status;            // %status%
  std::string action;            // %action%; also the subject of a MESSAGE.WRK answer
  std::string attachmentName;    // %attach%
  std::string description;       // %desc%
  bool errorReportMark = false;  // "Error-Report: 107" is written (then cleared)
  bool adminNotice = false;      // administrator-notice flag (discussion lists)
};

// One placeholder and its value.
struct Placeholder {
  std::string_view name;
  std::string value;
};
// Every placeholder, in the order in which the values are put in.
using PlaceholderValues = std::array<Placeholder, 20>;

// The line with the first occurrence of the placeholder (found without
// regard to case) replaced by the value: in capitals when the placeholder is
// written in capitals there. An empty or blank value leaves the line as it is.
std::string ReplaceFirst(std::string_view line, std::string_view placeholder,
                         std::string_view value);
// The line with each placeholder replaced once, in table order, each on the
// line as the previous replacement left it.
std::string SubstitutePlaceholders(std::string line, const PlaceholderValues& values);
// The values the template of `templateName` sees for this message and answer.
PlaceholderValues CollectPlaceholderValues(Gateway& gateway, const TemplateValues& values,
                                           std::string_view templateName);

// Writes "Error-Report: 107" (when marked), the Subject line, the carried
// header lines, the empty line, the "Originated By" block where it applies
// and the body of `templatePath` into the answer. A missing template gives a
// body that names the missing file and whom to tell.
Status BuildFromTemplate(Gateway& gateway, const std::string& templatePath, TemplateValues& values,
                         Answer& answer);

// The header lines an answer carries over from its request (pass-through,
// then Conversation-ID, each when not empty) and the empty line that ends
// the header.
Status WriteCarriedHeaderLines(const InboundMessage& message, Answer& answer);

// Copies the lines of the text file into the answer unchanged; for a file
// that is missing (or cannot be opened) two empty lines and a sentence that
// names it and the administrator.
Status ImportTextFile(Gateway& gateway, const std::string& path, Answer& answer);

}  // namespace orvik
