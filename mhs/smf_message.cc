/*
 * Converts between the bytes of a queue file and an SmfMessage, and looks up header values in
 * between. ParseSmf drops the line ends of the header and FormatSmf writes them back as CR LF, so
 * a header that used bare LF comes out changed while the text stays as it was. Lookups go through
 * SplitHeaderLine on every call, which leaves the stored lines untouched.
 */
#include "mhs/smf_message.h"

#include "common/text.h"

namespace orvik::mhs {

Status ParseSmf(const std::string& bytes, SmfMessage* message) {
  *message = SmfMessage();
  // The header ends with the first empty line: LF CR LF or LF LF.
  size_t end = std::string::npos;
  size_t textStart = 0;
  // In "SMF-70\r\nTo: a\r\n\r\nHi" the LF at 14 is followed by CR LF, so end is 14 and textStart
  // is 17, where "Hi" begins.
  for (size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1)) {
    if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      end = i;
      textStart = i + 2;
      break;
    }
    if (i + 2 < bytes.size() && bytes[i + 1] == '\r' && bytes[i + 2] == '\n') {
      end = i;
      textStart = i + 3;
      break;
    }
  }
  if (end == std::string::npos) return Status::Corrupt("no empty line ends the header");
  std::vector<std::string> lines;
  size_t start = 0;
  // end is itself the position of an LF, so the find below always succeeds and the loop stops with
  // start at end + 1.
  while (start <= end) {
    size_t lineEnd = bytes.find('\n', start);
    std::string line = bytes.substr(start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = lineEnd + 1;
  }
  // Case and surrounding blanks are forgiven here, but FormatSmf writes the line in its fixed
  // form.
  if (lines.empty() || !EqualsIgnoreCase(Trim(lines.front()), kSmfVersionLine)) {
    return Status::Corrupt("the first line is not \"SMF-70\"");
  }
  message->headerLines.assign(lines.begin() + 1, lines.end());
  message->text = bytes.substr(textStart);
  return Status::Ok();
}

std::string FormatSmf(const SmfMessage& message) {
  std::string bytes = std::string(kSmfVersionLine) + "\r\n";
  for (const std::string& line : message.headerLines) bytes += line + "\r\n";
  bytes += "\r\n";
  bytes += message.text;
  return bytes;
}

bool SplitHeaderLine(const std::string& line, std::string* keyword, std::string* value) {
  // Only the first colon separates, so a time such as 10:20:30 stays whole in the value.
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
  return values.empty() ? std::string() : values.front();
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

std::string ToMessageText(const std::string& text) {
  std::string result;
  size_t start = 0;
  while (start < text.size()) {
    // "a\nb" becomes "a\r\nb\r\n". One CR before the LF is dropped first so that CR LF input is
    // not doubled, and empty input stays empty.
    size_t lineEnd = text.find('\n', start);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    std::string line = text.substr(start, lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result += line + "\r\n";
    start = lineEnd + 1;
  }
  return result;
}

}  // namespace orvik::mhs
