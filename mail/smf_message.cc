/*
 * Takes a queued message apart into header lines and text, puts it together again, and looks up
 * header values. ParseSmf relies on HeaderEnd to find the empty line and drops the line ends of
 * the header, which FormatSmf then writes anew as CR LF. The lookups go through SplitHeaderLine,
 * so they share its trimming and its rule that the first colon divides a line.
 */
#include "mail/smf_message.h"

#include "common/extract_between.h"
#include "common/text.h"

namespace orvik {

size_t HeaderEnd(const std::string& text, size_t from) {
  // Each LF looks back at the bytes before it, also those before `from`, so a caller that resumes
  // at a new block still finds an empty line split between two blocks.
  for (size_t i = from; i < text.size(); ++i) {
    if (text[i] != '\n' || i == 0) continue;
    if (text[i - 1] == '\n') return i + 1;
    if (i >= 2 && text[i - 1] == '\r' && text[i - 2] == '\n') return i + 1;
  }
  return std::string::npos;
}

std::string HeaderTextValue(std::string_view headerText, std::string_view keyword) {
  return ExtractBetween(headerText, keyword, "\n");
}

Status ParseSmf(const std::string& bytes, SmfMessage* message) {
  *message = SmfMessage();
  const size_t textStart = HeaderEnd(bytes);
  if (textStart == std::string::npos) return Status::Corrupt("no empty line ends the header");
  // The LF that ends the last header line, just before the empty line.
  const size_t end = bytes[textStart - 2] == '\n' ? textStart - 2 : textStart - 3;
  std::vector<std::string> lines;
  size_t start = 0;
  // `end` is itself an LF, so find() cannot fail here. For "SMF-70\r\n\r\nHi" textStart is 10 and
  // `end` is 7: the loop takes one line and stops with start at 8.
  while (start <= end) {
    size_t lineEnd = bytes.find('\n', start);
    std::string line = bytes.substr(start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = lineEnd + 1;
  }
  if (lines.empty() || !EqualsIgnoreCase(Trim(lines.front()), kSmfVersionLine)) {
    return Status::Corrupt("the first line is not \"SMF-70\"");
  }
  message->headerLines.assign(lines.begin() + 1, lines.end());
  message->text = bytes.substr(textStart);
  return Status::Ok();
}

std::string FormatSmf(const SmfMessage& message) {
  std::string bytes = std::string(kSmfVersionLine) + "\r\n";
  // An empty entry in headerLines would read as the empty line and end the header early when the
  // result is parsed.
  for (const std::string& line : message.headerLines) bytes += line + "\r\n";
  bytes += "\r\n";
  bytes += message.text;
  return bytes;
}

bool SplitHeaderLine(const std::string& line, std::string* keyword, std::string* value) {
  // Later colons stay in the value: "Date: 10:30" gives "Date" and "10:30".
  size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  *keyword = Trim(line.substr(0, colon));
  *value = Trim(line.substr(colon + 1));
  return true;
}

std::vector<std::string> HeaderValues(const SmfMessage& message, const std::string& keyword) {
  std::vector<std::string> values;
  for (const std::string& line : message.headerLines) {
    std::string lineKeyword, value;
    if (SplitHeaderLine(line, &lineKeyword, &value) && EqualsIgnoreCase(lineKeyword, keyword)) {
      values.push_back(value);
    }
  }
  return values;
}

std::string HeaderValue(const SmfMessage& message, const std::string& keyword) {
  std::vector<std::string> values = HeaderValues(message, keyword);
  // A keyword with an empty value and a missing keyword look the same here; HeaderValues tells
  // them apart.
  return values.empty() ? std::string() : values.front();
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

std::string ToMessageText(const std::string& text) {
  std::string result;
  size_t start = 0;
  // For "a\nb" the second pass finds no LF and takes lineEnd 3, the size; start becomes 4 and the
  // loop ends with "a\r\nb\r\n". Empty input stays empty.
  while (start < text.size()) {
    size_t lineEnd = text.find('\n', start);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result += line + "\r\n";
    start = lineEnd + 1;
  }
  return result;
}

}  // namespace orvik
