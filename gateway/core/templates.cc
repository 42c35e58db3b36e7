#include "gateway/core/templates.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/dates.h"
#include "common/text.h"
#include "common/text_line_reader.h"
#include "gateway/core/gateway_paths.h"
#include "gateway/core/message_reader.h"
#include "gateway/core/status_screen.h"
#include "gateway/core/template_cache.h"
#include "mail/address_forms.h"
#include "platform/ascii_case.h"
#include "platform/clock.h"

namespace orvik {
namespace {

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string::npos; }

bool IsCommentLine(std::string_view line) { return !line.empty() && line[0] == ';'; }

Status WriteMissingTemplate(Gateway& gateway, const std::string& templateName,
                            const TemplateValues& values, Answer& answer) {
  ORVIK_RETURN_IF_ERROR(answer.WriteLine({"Subject: ", values.action}));
  ORVIK_RETURN_IF_ERROR(WriteCarriedHeaderLines(gateway.message, answer));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(values.status));
  ORVIK_RETURN_IF_ERROR(answer.WriteLine(""));
  return answer.WriteLine("Message file " + templateName + " is missing.  Please inform " +
                          values.listAdmin);
}

// A template's lines: from the bytes the run keeps where the template is
// one it may keep, else read from the file as it goes. Either way the lines
// are split by the same rules (common/line_splitter.h), so they are the same.
class TemplateLines {
 public:
  // *opened is false, and the status OK, when the template is absent.
  Status Open(Gateway& gateway, const std::string& dosPath, bool keepable, bool* opened) {
    Dos& dos = *gateway.platform.dos;
    TemplateCache* cache = keepable ? gateway.templates : nullptr;
    bytes_ = cache != nullptr ? cache->Find(dos, dosPath) : nullptr;
    if (bytes_ != nullptr) {
      *opened = true;
      Rewind();
      return Status::Ok();
    }
    HostFileInfo info;
    ORVIK_RETURN_IF_ERROR(dos.OpenIfPresent(dosPath, &file_, opened, &info));
    if (!*opened) return Status::Ok();
    if (cache == nullptr || info.size > TemplateCache::kMaxBytes) {
      reader_.StartKnowingSize(&file_, TextLineReader::kLargeBlockSize, info.size);
      return Status::Ok();
    }
    // The bytes there when it was opened, as the line reader would read them.
    std::string bytes(static_cast<size_t>(info.size), '\0');
    size_t filled = 0;
    ORVIK_RETURN_IF_ERROR(file_.ReadFull(bytes.data(), bytes.size(), &filled));
    ORVIK_RETURN_IF_ERROR(file_.Close());
    bytes.resize(filled);
    bytes_ = cache->Keep(dosPath, info, std::move(bytes));
    Rewind();
    return Status::Ok();
  }

  Status ReadLine(std::string* line, bool* end) {
    if (bytes_ == nullptr) return reader_.ReadLine(line, end);
    *end = !splitter_.Next(line);
    if (*end) line->clear();
    return Status::Ok();
  }

  // The file opened afresh and read from its first line, as the reader of a
  // text file opens it; for a template that is not kept.
  Status Reopen(Dos& dos, const std::string& dosPath) {
    ORVIK_RETURN_IF_ERROR(Close());
    ORVIK_RETURN_IF_ERROR(dos.Open(dosPath, DosAccess::kRead, DosShare::kDenyNone, &file_));
    reader_.Start(&file_, TextLineReader::kLargeBlockSize);
    return Status::Ok();
  }

  Status Close() {
    reader_.Reset();
    return file_.isOpen() ? file_.Close() : Status::Ok();
  }

 private:
  void Rewind() {
    splitter_.Reset();
    if (!bytes_->empty()) splitter_.Feed(*bytes_);
    splitter_.Finish();
  }

  const std::string* bytes_ = nullptr;
  LineSplitter splitter_;
  DosFile file_;
  TextLineReader reader_;
};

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

namespace {

// The placeholder at `position` in *line replaced by the value: in capitals
// when the placeholder is written in capitals there.
void ReplaceAt(std::string* line, size_t position, size_t length, std::string_view value) {
  // Found without regard to case, the placeholder is written in capitals
  // there exactly when no lower-case letter is in it.
  const auto written = std::string_view(*line).substr(position, length);
  const bool capitals =
      std::none_of(written.begin(), written.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  line->replace(position, length, value);
  if (capitals) {
    for (size_t i = position; i < position + value.size(); ++i) (*line)[i] = AsciiUpper((*line)[i]);
  }
}

// The '%' characters of a line, where every table placeholder ("%name%")
// must start. Gathered once for all the placeholders looked for until a
// replacement changes the line, instead of a search of the line for each.
class PercentSigns {
 public:
  explicit PercentSigns(std::string_view line) { Gather(line); }

  void Gather(std::string_view line) {
    count_ = 0;
    size_t at = line.find('%');
    for (; at != std::string_view::npos && count_ < kKept; at = line.find('%', at + 1)) {
      signs_[count_++] = at;
    }
    complete_ = at == std::string_view::npos;
  }

  // What FindIgnoreCase finds.
  size_t Find(std::string_view line, std::string_view placeholder) const {
    if (placeholder.size() < 2 || placeholder[0] != '%' || !complete_) {
      return FindIgnoreCase(line, placeholder);
    }
    const char second = AsciiUpper(placeholder[1]);
    for (size_t i = 0; i < count_; ++i) {
      const size_t at = signs_[i];
      // Most placeholders differ from the text after a '%' at once.
      if (at + placeholder.size() > line.size()) break;
      if (AsciiUpper(line[at + 1]) != second) continue;
      if (EqualsIgnoreCase(line.substr(at, placeholder.size()), placeholder)) return at;
    }
    return std::string_view::npos;
  }

 private:
  // A line with more is searched placeholder by placeholder.
  static constexpr size_t kKept = 16;
  std::array<size_t, kKept> signs_;
  size_t count_ = 0;
  bool complete_ = false;
};

void SubstitutePlaceholdersIn(std::string* line, const PlaceholderValues& values) {
  // Most lines hold no placeholder at all.
  if (line->find('%') == std::string::npos) return;
  PercentSigns signs(*line);
  for (const Placeholder& placeholder : values) {
    if (placeholder.name.empty() || IsBlank(placeholder.value)) continue;
    const size_t position = signs.Find(*line, placeholder.name);
    if (position == std::string::npos) continue;
    ReplaceAt(line, position, placeholder.name.size(), placeholder.value);
    signs.Gather(*line);
  }
}

}  // namespace

std::string ReplaceFirst(std::string_view line, std::string_view placeholder,
                         std::string_view value) {
  std::string result(line);
  if (placeholder.empty() || IsBlank(value)) return result;
  const size_t position = FindIgnoreCase(result, placeholder);
  if (position != std::string::npos) ReplaceAt(&result, position, placeholder.size(), value);
  return result;
}

std::string SubstitutePlaceholders(std::string line, const PlaceholderValues& values) {
  SubstitutePlaceholdersIn(&line, values);
  return line;
}

PlaceholderValues CollectPlaceholderValues(Gateway& gateway, const TemplateValues& values,
                                           std::string_view templateName) {
  const GatewaySetup& setup = gateway.setup;
  const InboundMessage& message = gateway.message;
  const std::string& originator =
      message.savedReplyAddress.empty() ? message.replyAddress : message.savedReplyAddress;
  const DateTime now = gateway.platform.clock->Now();
  // Without a saved reply address the originator is the sender himself.
  std::string from = WrittenForm(message.replyAddress);
  std::string originatorForm =
      &originator == &message.replyAddress ? from : WrittenForm(originator);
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
      {"%from%", std::move(from)},
      {"%listadmin%", values.listAdmin},
      {"%orgby%", std::move(originatorForm)},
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
  ORVIK_RETURN_IF_ERROR(ShowStatus(gateway, {"  Building message from ", templateName}));
  const size_t importSwitch = FindIgnoreCase(values.attachmentName, "/IMPORT");
  if (importSwitch != std::string::npos) {
    values.attachmentName = Trim(values.attachmentName.substr(0, importSwitch));
  }
  if (values.listAdmin.empty()) values.listAdmin = AdministratorAddress(gateway.setup);

  // The sender's own text changes with every message: it is never kept.
  const bool messageText = templateName == kMessageWorkFile;
  TemplateLines reader;
  bool opened = false;
  ORVIK_RETURN_IF_ERROR(reader.Open(gateway, templatePath, !messageText, &opened));
  if (!opened) return WriteMissingTemplate(gateway, templateName, values, answer);
  const PlaceholderValues placeholders = CollectPlaceholderValues(gateway, values, templateName);

  std::string line;
  bool end = false;
  std::string subjectLine;
  for (;;) {
    ORVIK_RETURN_IF_ERROR(reader.ReadLine(&line, &end));
    if (end) break;
    if (IsBlank(line) || IsCommentLine(line)) continue;
    SubstitutePlaceholdersIn(&line, placeholders);
    subjectLine = std::move(line);
    break;
  }

  if (values.errorReportMark) {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine("Error-Report: 107"));
    values.errorReportMark = false;
  }
  if (messageText) {
    // The sender's own text is the body, from its first line on.
    ORVIK_RETURN_IF_ERROR(reader.Reopen(*gateway.platform.dos, templatePath));
    end = false;
    ORVIK_RETURN_IF_ERROR(answer.WriteLine({"Subject: ", values.action}));
  } else {
    ORVIK_RETURN_IF_ERROR(answer.WriteLine({"Subject: ", subjectLine}));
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
    SubstitutePlaceholdersIn(&line, placeholders);
    ORVIK_RETURN_IF_ERROR(answer.WriteLine(line));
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
