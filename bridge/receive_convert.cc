// From what a message holds to the SMF-70 message MHS carries.
#include <string>
#include <string_view>

#include "bridge/attachment_name.h"
#include "bridge/mail_charset.h"
#include "bridge/receive_parts.h"
#include "common/dates.h"
#include "common/text.h"
#include "platform/cp437.h"

namespace orvik::bridge {
namespace {

constexpr char kHtmlNote[] = "[This text was taken from the HTML version of the message.]";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// A reference to no character (NUL, a surrogate, past U+10FFFF) shows as U+FFFD.
void AppendReferenced(uint32_t code, std::string* out) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  AppendUtf8(code, out);
}

struct NamedEntity {
  const char* name;
  uint32_t code;
};

constexpr NamedEntity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},    {"copy", 0xA9},    {"reg", 0xAE},     {"deg", 0xB0},     {"middot", 0xB7},
    {"laquo", 0xAB},   {"raquo", 0xBB},   {"eacute", 0xE9},  {"egrave", 0xE8},  {"agrave", 0xE0},
    {"auml", 0xE4},    {"ouml", 0xF6},    {"uuml", 0xFC},    {"Auml", 0xC4},    {"Ouml", 0xD6},
    {"Uuml", 0xDC},    {"szlig", 0xDF},   {"ccedil", 0xE7},  {"ndash", 0x2013}, {"mdash", 0x2014},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026},
    {"euro", 0x20AC},  {"trade", 0x2122}, {"bull", 0x2022},
};

// Decodes the reference starting at html[at] ("&...;"); false when it is
// none the bridge knows, and the "&" stays as written.
bool DecodeReference(std::string_view html, size_t at, size_t* end, std::string* out) {
  const size_t semicolon = html.find(';', at);
  if (semicolon == std::string_view::npos || semicolon - at > 12) return false;
  const std::string_view name = html.substr(at + 1, semicolon - at - 1);
  uint32_t code = 0;
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (char c : digits) {
      int value = -1;
      if (c >= '0' && c <= '9') value = c - '0';
      if (hex && c >= 'a' && c <= 'f') value = c - 'a' + 10;
      if (hex && c >= 'A' && c <= 'F') value = c - 'A' + 10;
      if (value < 0) return false;
      code = code * (hex ? 16 : 10) + value;
      if (code > 0x10FFFF) code = 0x110000;
    }
  } else {
    bool found = false;
    for (const NamedEntity& entity : kEntities) {
      if (name == entity.name) {
        code = entity.code;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  AppendReferenced(code == 0xA0 ? ' ' : code, out);
  *end = semicolon + 1;
  return true;
}

// The tag's name, lower case, without "/" ("br" for "<br/>", "p" for "</P>").
std::string TagName(std::string_view tag, bool* closing) {
  size_t i = 0;
  *closing = i < tag.size() && tag[i] == '/';
  if (*closing) ++i;
  std::string name;
  for (; i < tag.size(); ++i) {
    const char c = tag[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) break;
    name += c;
  }
  return LowerCase(name);
}

// As a browser reads it: "<" starts a tag only before a letter, "/" or "!".
bool StartsTag(std::string_view html, size_t at) {
  if (at + 1 >= html.size()) return false;
  const char c = html[at + 1];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c == '!';
}

bool EndsLine(const std::string& name) {
  static const char* const kBlocks[] = {"br",    "p",          "div", "tr", "li",  "h1",
                                        "h2",    "h3",         "h4",  "h5", "h6",  "hr",
                                        "table", "blockquote", "ul",  "ol", "pre", "title"};
  for (const char* block : kBlocks) {
    if (name == block) return true;
  }
  return false;
}

}  // namespace

std::string TextOfHtml(const std::string& html) {
  std::string text;
  bool pendingBlank = false;
  // A block ends the line it is on; only <br> makes an empty line.
  auto lineBreak = [&](bool always) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (always || (!text.empty() && text.back() != '\n')) text += '\n';
    pendingBlank = false;
  };
  size_t i = 0;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<' && StartsTag(html, i)) {
      if (html.compare(i, 4, "<!--") == 0) {
        const size_t close = html.find("-->", i + 4);
        i = close == std::string::npos ? html.size() : close + 3;
        continue;
      }
      const size_t close = html.find('>', i + 1);
      if (close == std::string::npos) break;
      bool closing = false;
      const std::string name =
          TagName(std::string_view(html).substr(i + 1, close - i - 1), &closing);
      i = close + 1;
      if (!closing && (name == "script" || name == "style")) {
        const size_t end = FindIgnoreCase(html, "</" + name, i);
        i = end == std::string::npos ? html.size() : end;
        continue;
      }
      if (EndsLine(name)) lineBreak(name == "br");
      continue;
    }
    if (IsBlank(c)) {
      pendingBlank = !text.empty() && text.back() != '\n';
      ++i;
      continue;
    }
    if (pendingBlank) text += ' ';
    pendingBlank = false;
    size_t end = i + 1;
    if (c == '&' && DecodeReference(html, i, &end, &text)) {
      i = end;
      continue;
    }
    text += c;
    ++i;
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  return text.empty() ? text : text + '\n';
}

namespace {

// Whether a word before a colon could make the gateway see one of its
// header keywords: it finds them anywhere in the header text, also as the
// end of a longer word ("TO:" in "AUTO:"), and any keyword with a hyphen
// could be one a gateway is set up to carry on. Request words such as
// "SUBSCRIBE:DEMO" are none of these and pass unchanged.
bool CouldBeKeyword(const std::string& word) {
  if (word.size() < 2) return false;
  if (word.find('-') != std::string::npos) return true;
  static constexpr std::string_view kKeywordEnds[] = {
      "TO", "FROM", "BY", "SENDER", "SUBJECT", "ID", "NAME", "ATTACHMENT", "DATE", "OPTIONS"};
  const std::string upper = UpperCase(word);
  for (const std::string_view end : kKeywordEnds) {
    if (upper.ends_with(end)) return true;
  }
  return false;
}

}  // namespace

std::string HeaderSafeValue(const std::string& cp437) {
  std::string value;
  std::string word;
  for (const char c : cp437) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      value += ' ';
      word.clear();
      continue;
    }
    if (c == ':' && CouldBeKeyword(word)) value += ' ';
    const bool wordCharacter =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (wordCharacter) {
      word += c;
    } else {
      word.clear();
    }
    value += c;
  }
  return Trim(value);
}

SmfMessage BuildQueuedMessage(const ReceivedMail& mail, const std::string& to,
                              const std::string& from, const DateTime& now) {
  SmfMessage message;
  message.headerLines = {"To: " + to, "From: " + from,
                         "Date: " + FormatDate(now) + " " + FormatTime(now)};
  if (mail.hasAttachment) {
    message.headerLines.push_back("Attachment: ");
    message.headerLines.push_back("Attachment-Name: " + DosAttachmentName(mail.attachmentFileName));
  }
  message.headerLines.push_back("Subject: " + HeaderSafeValue(Cp437FromUtf8(mail.subject)));
  std::string text = Cp437FromUtf8(mail.text);
  if (mail.textFromHtml) text = std::string(kHtmlNote) + "\n\n" + text;
  message.text = ToMessageText(text);
  return message;
}

}  // namespace orvik::bridge
