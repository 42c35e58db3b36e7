#include "bridge/outbound_message.h"

#include <set>

#include "bridge/internet_address.h"
#include "bridge/mail_charset.h"
#include "common/text.h"
#include "mail/queue_file.h"

namespace orvik::bridge {
namespace {

// The values of every `keyword` field with their continuation lines (those
// that begin with a blank), split at the commas outside comments and brace
// groups, so "(Smith, Pat)" stays one address.
std::vector<std::string> AddressEntries(const SmfMessage& smf, std::string_view keyword) {
  std::vector<std::string> fields;
  bool inField = false;
  for (const std::string& line : smf.headerLines) {
    if (inField && !line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      fields.back() += line;
      continue;
    }
    std::string lineKeyword, value;
    inField = SplitHeaderLine(line, &lineKeyword, &value) && EqualsIgnoreCase(lineKeyword, keyword);
    if (inField) fields.push_back(value);
  }
  std::vector<std::string> entries;
  for (const std::string& field : fields) {
    int depth = 0;
    std::string entry;
    for (const char c : field) {
      if (c == '(' || c == '{') ++depth;
      if ((c == ')' || c == '}') && depth > 0) --depth;
      if (c == ',' && depth == 0) {
        entries.push_back(Trim(entry));
        entry.clear();
      } else {
        entry += c;
      }
    }
    entries.push_back(Trim(entry));
  }
  std::erase_if(entries, [](const std::string& entry) { return entry.empty(); });
  return entries;
}

// The comment of an MHS address, "(...)" after the host and brace group, as UTF-8.
std::string DisplayNameOf(std::string_view address) {
  const size_t close = address.rfind('}');
  const size_t from = close == std::string_view::npos ? 0 : close + 1;
  const size_t open = address.find('(', from);
  const size_t end = address.rfind(')');
  if (open == std::string_view::npos || end == std::string_view::npos || end < open) return {};
  return Trim(Utf8FromCp437(address.substr(open + 1, end - open - 1)));
}

std::string LfLines(const std::string& text) {
  std::string lines;
  lines.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lines += text[i];
  }
  return lines;
}

class RecipientGathering {
 public:
  RecipientGathering(const std::string& bridgeName, OutboundMessage* message)
      : bridgeName_(bridgeName), message_(message) {}

  // Adds the Internet entries among `entries`; *header (when given) gets them too.
  void Add(const std::vector<std::string>& entries, std::vector<MailboxName>* header) {
    for (const std::string& entry : entries) {
      std::string address;
      if (!InternetAddressOf(entry, bridgeName_, &address)) {
        // An entry for the bridge that carries no usable address goes nowhere.
        if (EqualsIgnoreCase(MhsHostOf(entry), bridgeName_)) ++message_->skippedRecipients;
        continue;
      }
      if (!seen_.insert(LowerCase(address)).second) continue;
      message_->envelopeRecipients.push_back(address);
      if (header != nullptr) header->push_back({address, DisplayNameOf(entry)});
    }
  }

 private:
  const std::string& bridgeName_;
  OutboundMessage* message_;
  std::set<std::string> seen_;
};

bool DescribeFrom(const SmfMessage& smf, const OutboundSetting& setting, OutboundMessage* message,
                  std::string* why) {
  const BridgeConfig& config = *setting.config;
  const std::string from = HeaderValue(smf, "From");
  const std::string libraryAddress = LowerCase(config.library) + "@" + config.domain;
  std::string address;
  if (InternetAddressOf(from, setting.bridgeName, &address)) {
    if (!message->distribution) {
      *why = "From is an Internet address on a message that is no list distribution";
      return false;
    }
    message->kind = OutboundKind::kAuthorPost;
    message->from = {address, DisplayNameOf(from)};
    message->envelopeSender = libraryAddress;
    return true;
  }
  std::string listName;
  const bool mapped = OutboundFromAddress(config, setting.libraryHost, from, &address, &listName);
  if (mapped && !listName.empty()) {
    message->kind = OutboundKind::kListPost;
    message->listName = listName;
  } else {
    // The bridge speaks for the library alone: its notices come from the
    // administrator's MHS address, and they too go out as the library's,
    // under the name the MHS address shows.
    message->kind = OutboundKind::kAnswer;
    address = libraryAddress;
  }
  message->from = {address, DisplayNameOf(from)};
  message->envelopeSender = address;
  return true;
}

bool DescribeAttachments(const SmfMessage& smf, OutboundMessage* message, std::string* why) {
  bool named = true;
  for (const std::string& line : smf.headerLines) {
    std::string keyword, value;
    if (!SplitHeaderLine(line, &keyword, &value)) continue;
    if (EqualsIgnoreCase(keyword, "Attachment")) {
      if (!IsParcelName(value)) {
        *why = "an attachment line names no file of OPARCEL";
        return false;
      }
      message->attachments.push_back({UpperCase(value), UpperCase(value)});
      named = false;
    } else if (EqualsIgnoreCase(keyword, "Attachment-Name") && !named && !value.empty()) {
      message->attachments.back().name = value;
      named = true;
    }
  }
  return true;
}

}  // namespace

bool DescribeOutbound(const SmfMessage& smf, const OutboundSetting& setting,
                      OutboundMessage* message, std::string* why) {
  *message = OutboundMessage();
  why->clear();
  RecipientGathering recipients(setting.bridgeName, message);
  const std::vector<std::string> sendTo = AddressEntries(smf, "Send-To");
  // MHS delivers a message with a Send-To field to its entries alone.
  message->distribution = !sendTo.empty();
  if (message->distribution) {
    recipients.Add(sendTo, nullptr);
  } else {
    recipients.Add(AddressEntries(smf, "To"), &message->to);
    recipients.Add(AddressEntries(smf, "Copies-To"), &message->copies);
  }
  if (message->envelopeRecipients.empty()) {
    *why = "no Internet recipient";
    return false;
  }
  if (!DescribeFrom(smf, setting, message, why)) return false;
  if (!DescribeAttachments(smf, message, why)) return false;
  message->subject = Utf8FromCp437(HeaderValue(smf, "Subject"));
  message->text = LfLines(Utf8FromCp437(smf.text));
  return true;
}

}  // namespace orvik::bridge
