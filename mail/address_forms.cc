// The forms are built step by step with ExtractBetween's rules, as the
// gateway has always built them, so that addresses compare equal exactly
// when they did.
// "*" marks the start of the text and "{" or "^" its end for the searches.
//
// An opening brace without a closing brace after it: the rest of the text,
// from that brace on, is the extended part.
#include "mail/address_forms.h"

#include <string>

#include "common/extract_between.h"
#include "common/text.h"

namespace orvik {

namespace {

constexpr size_t kNone = std::string::npos;

// The stretch from the first "{" to the last "}" (or to the end of the text
// when no "}" follows the "{"); kNone in *begin when there is no "{".
void FindExtendedPart(std::string_view s, size_t* begin, size_t* end) {
  *begin = s.find('{');
  if (*begin == kNone) return;
  size_t close = s.rfind('}');
  *end = (close != kNone && close > *begin) ? close + 1 : s.size();
}

void CutBeforeComment(std::string* s) {
  size_t open = s->find('(');
  if (open != kNone) s->resize(open);
}

// ExtractBetween for a one-character keyword and terminator, as a view into s.
std::string_view Between(std::string_view s, char keyword, char terminator) {
  const size_t keywordAt = s.find(keyword);
  if (keywordAt == kNone) return {};
  const size_t terminatorAt = s.find(terminator, keywordAt + 1);
  if (terminatorAt == kNone) return {};
  return TrimmedBlanksAndNulsView(s.substr(keywordAt + 1, terminatorAt - keywordAt - 1));
}

// The user part of s ("*" + address, comment cut) and its application part
// (empty when it has none); blanks around the dot disappear.
struct UserParts {
  std::string_view user;
  std::string_view application;
};

UserParts UserPartsOf(std::string_view s) {
  const std::string_view application = Between(s, '.', '@');
  if (application.empty()) return {Between(s, '*', '@'), {}};
  return {Between(s, '*', '.'), application};
}

// user [+ "." + application] + " @ " + host, in one allocation.
std::string JoinUserAndHost(const UserParts& parts, bool withApplication, std::string_view host,
                            size_t more) {
  std::string form;
  form.reserve(parts.user.size() + parts.application.size() + host.size() + more + 4);
  form.append(parts.user);
  if (withApplication && !parts.application.empty()) form.append(".").append(parts.application);
  form.append(" @ ").append(host);
  return form;
}

std::string UserOf(const std::string& s, bool withApplication) {
  const UserParts parts = UserPartsOf(s);
  std::string user(parts.user);
  if (withApplication && !parts.application.empty()) user.append(".").append(parts.application);
  return user;
}

}  // namespace

// Each form below is built on one text, looked at in place: "*" + address,
// the parts cut away, and the terminator the host search needs.
std::string WrittenForm(std::string_view address) {
  std::string s;
  s.reserve(address.size() + 2);
  s += '*';
  std::string_view extended;
  std::string_view rest = address;
  size_t open = kNone;
  size_t end = kNone;
  FindExtendedPart(address, &open, &end);
  const bool braced = open != kNone;
  if (braced) {
    extended = TrimmedView(address.substr(open, end - open));
    s.append(address.substr(0, open));
    rest = address.substr(end);
  }
  s.append(rest);
  CutBeforeComment(&s);
  const char hostEnd = braced ? '{' : '^';
  s += hostEnd;

  std::string written =
      JoinUserAndHost(UserPartsOf(s), true, Between(s, '@', hostEnd), extended.size() + 1);
  if (braced) written.append(" ").append(extended);
  return written;
}

std::string UserAndHostForm(std::string_view address) {
  std::string s;
  s.reserve(address.size() + 3);
  s.append("*").append(address).append("^");
  CutBeforeComment(&s);
  s += '^';
  // Any brace after the host starts the extended part; the host ends there.
  // (Testing for text after the brace instead would keep the brace of an
  // unclosed empty group in the host.)
  const std::string_view host = Between(s, '@', s.find('{') != kNone ? '{' : '^');
  return JoinUserAndHost(UserPartsOf(s), false, host, 0);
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
