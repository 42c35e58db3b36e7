#include "gateway/core/templates.h"

#include "common/dates.h"
#include "common/text.h"
#include "common/text_line_reader.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/core/status_screen.h"
#include "mail/address_forms.h"
#include "platform/clock.h"

namespace orvik {
namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

bool IsCommentLine(std::string_view line) { return !line.empty() && line[0] == ';'; }

Status WriteMissingTemplate(Gateway& gateway, const std::string& templateName,
                            const TemplateValues& values, Answer& answer) {
  ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + values.action));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(gateway.message, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(values.status));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  return answer.WriteLine("Message file " + templateName + " is missing.  Please inform " +
                          values.listAdmin);
}

}  // namespace

Status WriteCarriedHeaderLines(const InboundMessage& message, Answer& answer) {
  if (!message.passThroughLine.empty()) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(message.passThroughLine));
  }
  if (!message.conversationLine.empty()) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(message.conversationLine));
  }
  return answer.WriteLine("");
}

std::string ReplaceFirst(std::string_view line, std::string_view placeholder,
                         std::string_view value) {
  const size_t position = FindIgnoreCase(line, placeholder);
  if (position == std::string::npos || placeholder.empty()) return std::string(line);
  if (IsBlank(value)) return std::string(line);
  const std::string upperPlaceholder = UpperCase(placeholder);
  const bool capitals = line.substr(position, placeholder.size()) == upperPlaceholder;
  std::string result(line.substr(0, position));
  result += capitals ? UpperCase(value) : std::string(value);
  result += line.substr(position + placeholder.size());
  return result;
}

std::string SubstitutePlaceholders(std::string line, const PlaceholderValues& values) {
  // Most lines hold no placeholder at all.
  if (line.find('%') == std::string::npos) return line;
  for (const Placeholder& placeholder : values) {
    line = ReplaceFirst(line, placeholder.name, placeholder.value);
  }
  return line;
}

PlaceholderValues CollectPlaceholderValues(Gateway& gateway, const TemplateValues& values,
                                           std::string_view templateName) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string& originator =
      message.savedReplyAddress.empty() ? message.replyAddress : message.savedReplyAddress;
  const DateTime now = gateway.platform.clock->Now();
  return PlaceholderValues{{
      {"%keyword%", values.option},
      {"%version%", setup.version},
      {"%gateway%", setup.gatewayName},
      {"%gwname%", setup.displayName},
      {"%subject%", values.subject},
      {"%listname%", values.listName},
      {"%hostname%", setup.hostDescription},
      {"%mailserv%", setup.hostName},
      {"%admin%", AdministratorAddress(setup)},
      {"%listdesc%", values.listDescription},
      {"%from%", WrittenForm(message.replyAddress)},
      {"%listadmin%", values.listAdmin},
      {"%orgby%", WrittenForm(originator)},
      {"%status%", values.status},
      {"%action%", values.action},
      {"%msgfile%", UpperCase(templateName)},
      {"%date%", FormatDate(now)},
      {"%time%", FormatTime(now)},
      {"%attach%", values.attachmentName},
      {"%desc%", values.description},
  }};
}

Status BuildFromTemplate(Gateway& gateway, const std::string& templatePath, TemplateValues& values,
                         Answer& answer) {
  const std::string templateName = BaseName(templatePath);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Building message from " + templateName));
  const size_t importSwitch = FindIgnoreCase(values.attachmentName, "/IMPORT");
  if (importSwitch != std::string::npos) {
    values.attachmentName = Trim(values.attachmentName.substr(0, importSwitch));
  }
  if (values.listAdmin.empty()) values.listAdmin = AdministratorAddress(gateway.setup);

  Dos& dos = *gateway.platform.dos;
  TextFileReader reader;
  bool opened = false;
  ORVIK_RETURN_IF_ERROR(reader.OpenIfPresent(dos, templatePath, &opened));
  if (!opened) return WriteMissingTemplate(gateway, templateName, values, answer);
  const PlaceholderValues placeholders = CollectPlaceholderValues(gateway, values, templateName);
  const bool messageText = templateName == kMessageWorkFile;

  std::string line;
  bool end = false;
  std::string subjectLine;
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    if (IsBlank(line) || IsCommentLine(line)) continue;
    subjectLine = SubstitutePlaceholders(line, placeholders);
    break;
  }

  if (values.errorReportMark) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Error-Report: 107"));
    values.errorReportMark = false;
  }
  if (messageText) {
    // The sender's own text is the body, from its first line on.
    ORVIK_RETURN_IF_ERROR(reader.Close());
    ORVIK_RETURN_IF_ERROR(reader.Open(dos, templatePath));
    end = false;
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + values.action));
  } else {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Subject: " + subjectLine));
  }
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(gateway.message, answer));

  const InboundMessage& message = gateway.message;
  bool originatedBy = false;
  if (!message.extendedAddress.empty() && !messageText) {
    originatedBy = !EqualsIgnoreCase(WrittenForm(message.replyAddress),
                                     WrittenForm(message.savedReplyAddress));
  } else {
    originatedBy = message.noErrorAck && values.adminNotice;
  }
  if (originatedBy) {
    // A list notice whose copy alone is sent (no acknowledgement of errors)
    // may come from a request that saved no reply address: it names the
    // requester then.
    const std::string& originator =
        message.savedReplyAddress.empty() ? message.replyAddress : message.savedReplyAddress;
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Originated By: " + PersonalNameForm(originator)));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  }

  while (!end) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    if (IsCommentLine(line)) continue;
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(SubstitutePlaceholders(line, placeholders)));
  }
  return reader.Close();
}

Status ImportTextFile(Gateway& gateway, const std::string& path, Answer& answer) {
  const std::string name = BaseName(path);
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, "  Importing " + name + " into Message"));
  Dos& dos = *gateway.platform.dos;
  TextFileReader reader;
  bool opened = false;
  ORVIK_RETURN_IF_ERROR(reader.OpenIfPresent(dos, path, &opened));
  if (!opened) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
    return answer.WriteLine("Message file " + name + " is missing.  Please inform " +
                            UpperCase(AdministratorAddress(gateway.setup)));
  }
  std::string line;
  bool end = false;
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(line));
  }
  return reader.Close();
}

}  // namespace orvik
