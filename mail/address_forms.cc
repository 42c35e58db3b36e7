// The forms are built step by step from ExtractBetween, as the gateway has
// always built them, so that addresses compare equal exactly when they did.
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

}  // namespace

std::string WrittenForm(std::string_view address) {
  std::string s = "*" + std::string(address);
  std::string extended;
  size_t begin = kNone;
  size_t end = kNone;
  FindExtendedPart(s, &begin, &end);
  if (begin != kNone) {
    extended = Trim(s.substr(begin, end - begin));
    s.erase(begin, end - begin);
  }
  CutBeforeComment(&s);
  std::string user = UserOf(s, true);
  if (begin == kNone) return user + " @ " + ExtractBetween(s + "^", "@", "^");
  return user + " @ " + ExtractBetween(s + "{", "@", "{") + " " + extended;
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
