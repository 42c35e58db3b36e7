// The forms are built step by step from ExtractBetween, as the gateway has
// always built them, so that addresses compare equal exactly when they did.
// "*" marks the start of the text and "{" or "^" its end for the searches.
//
// An opening brace without a closing brace after it: the rest of the text,
// from that brace on, is the extended part.
#include "mail/address_forms.h"

#include <algorithm>
#include <string>

#include "common/extract_between.h"
#include "common/text.h"

namespace orvik {

namespace {

constexpr size_t kNone = std::string::npos;

// The stretch from the first "{" to the last "}" (or to the end of the text
// when no "}" follows the "{"); kNone in *begin when there is no "{".
void FindExtendedPart(const std::string& s, size_t* begin, size_t* end) {
  *begin = s.find('{');
  if (*begin == kNone) return;
  size_t close = s.rfind('}');
  *end = (close != kNone && close > *begin) ? close + 1 : s.size();
}

void CutBeforeComment(std::string* s) {
  size_t open = s->find('(');
  if (open != kNone) s->resize(open);
}

// The user part of s ("*" + address, comment cut), with or without its
// application part; blanks around the dot disappear.
std::string UserOf(const std::string& s, bool withApplication) {
  std::string application = ExtractBetween(s, ".", "@");
  if (application.empty()) return ExtractBetween(s, "*", "@");
  std::string user = ExtractBetween(s, "*", ".");
  return withApplication ? user + "." + application : user;
}

// TrimBlanksAndNuls without a copy.
std::string_view WithoutBlanksAndNuls(std::string_view text) {
  const size_t begin = text.find_first_not_of(std::string_view(" \0", 2));
  if (begin == kNone) return {};
  return text.substr(begin, text.find_last_not_of(std::string_view(" \0", 2)) + 1 - begin);
}

// ExtractBetween(s, keyword, terminator) for one-character keyword and
// terminator, where the terminator counts as written once more after the
// end of s: the value after the first keyword up to the next terminator.
std::string_view ValueBetween(std::string_view s, char keyword, char terminator) {
  const size_t keywordAt = s.find(keyword);
  if (keywordAt == kNone) return {};
  const size_t valueAt = keywordAt + 1;
  const size_t terminatorAt = std::min(s.find(terminator, valueAt), s.size());
  return WithoutBlanksAndNuls(s.substr(valueAt, terminatorAt - valueAt));
}

}  // namespace

// Built as the step-by-step form below would build it ("*" + address, the
// extended part taken out, the comment cut; UserOf, then the host), with
// each step a look at the one text instead of a new string.
std::string WrittenForm(std::string_view address) {
  std::string s;
  s.reserve(address.size() + 1);
  s += '*';
  std::string_view extended;
  std::string_view rest = address;
  const size_t open = address.find('{');
  const bool braced = open != kNone;
  if (braced) {
    const size_t close = address.rfind('}');
    const size_t end = (close != kNone && close > open) ? close + 1 : address.size();
    extended = address.substr(open, end - open);
    const size_t first = extended.find_first_not_of(' ');
    extended = first == kNone ? std::string_view()
                              : extended.substr(first, extended.find_last_not_of(' ') + 1 - first);
    s.append(address.substr(0, open));
    rest = address.substr(end);
  }
  s.append(rest);
  CutBeforeComment(&s);

  // UserOf(s, true): the application part is what stands between the first
  // "." and the next "@".
  std::string_view user;
  std::string_view application;
  const size_t dot = s.find('.');
  if (dot != kNone) {
    const size_t at = s.find('@', dot + 1);
    if (at != kNone)
      application = WithoutBlanksAndNuls(std::string_view(s).substr(dot + 1, at - dot - 1));
  }
  if (application.empty()) {
    const size_t at = s.find('@', 1);
    if (at != kNone) user = WithoutBlanksAndNuls(std::string_view(s).substr(1, at - 1));
  } else {
    user = WithoutBlanksAndNuls(std::string_view(s).substr(1, dot - 1));
  }
  const std::string_view host = ValueBetween(s, '@', braced ? '{' : '^');

  std::string written;
  written.reserve(user.size() + application.size() + host.size() + extended.size() + 5);
  written.append(user);
  if (!application.empty()) written.append(".").append(application);
  written.append(" @ ").append(host);
  if (braced) written.append(" ").append(extended);
  return written;
}

std::string UserAndHostForm(std::string_view address) {
  std::string s = "*" + std::string(address) + "^";
  CutBeforeComment(&s);
  std::string user = UserOf(s, false);
  s += "^";
  // Any brace after the host starts the extended part; the host ends there.
  // (Testing for text after the brace instead would keep the brace of an
  // unclosed empty group in the host.)
  std::string host =
      s.find('{') != kNone ? ExtractBetween(s, "@", "{") : ExtractBetween(s, "@", "^");
  return user + " @ " + host;
}

std::string ComparisonForm(std::string_view address) {
  std::string s = "*" + std::string(address);
  size_t open = s.find('{');
  std::string extended;
  if (open != kNone) {
    size_t close = s.find('}', open + 1);
    if (close == kNone) {
      extended = TrimBlanksAndNuls(std::string_view(s).substr(open + 1));
      s.resize(open);
    } else {
      extended = ExtractBetween(s, "{", "}");
      s = s.substr(0, open) + s.substr(close + 1);
    }
  }
  CutBeforeComment(&s);
  std::string user = UserOf(s, false);
  if (open == kNone) return user + " @ " + ExtractBetween(s + "^", "@", "^");
  return user + " @ " + ExtractBetween(s + "{", "@", "{") + " {" + extended + "}";
}

std::string PersonalNameForm(std::string_view address) {
  std::string s(address);
  size_t begin = kNone;
  size_t end = kNone;
  FindExtendedPart(s, &begin, &end);
  if (begin != kNone) s.erase(begin, end - begin);
  std::string written = WrittenForm(address);
  if (s.find('(') == kNone) return written;
  std::string comment = ExtractBetween(s, "(", ")");
  if (comment.empty()) return written;
  return comment + " (" + written + ")";
}

}  // namespace orvik
