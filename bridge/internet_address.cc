/*
 * Translates addresses between MHS and Internet form and decides which of them mean the library or
 * one of its lists. MHS text is first taken apart by one splitter, and Internet addresses must
 * pass one plain-address check before they are accepted from outside. Inbound recipients are
 * lowered in case, matched against the configured domains and turned into the library gateway's
 * address; outbound senders go the opposite way. The functions keep no state, so the outcome
 * depends only on the arguments and the configuration passed in.
 */
#include "bridge/internet_address.h"

#include "common/text.h"

namespace orvik::bridge {

namespace {

// Lower-case letters fail here, so callers pass text through UpperCase first.
bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool IsLocalPartCharacter(char c) {
  // Bytes above 127 are refused whether char is signed or not: as negative values they fall under
  // the first test, as large ones under the second.
  if (c <= ' ' || c > '~') return false;
  constexpr std::string_view kSpecials = "()<>[]{},;:\"\\@";
  return kSpecials.find(c) == std::string_view::npos;
}

// Checks single characters only; where dots and a leading "-" may stand is tested in
// IsPlainInternetAddress.
bool IsDomainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.';
}

// A list name is the base of its files' 8.3 names.
bool IsListName(std::string_view name) {
  if (name.empty() || name.size() > 8) return false;
  for (const char c : UpperCase(name)) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

// The parts of an MHS address text "user[.app] @ host {group} (comment)".
struct MhsAddressParts {
  std::string user;         // without the application part
  std::string application;  // after the first "." of the user part
  std::string host;
  std::string group;  // inside the first braces
};

MhsAddressParts SplitMhsAddress(std::string_view address) {
  MhsAddressParts parts;
  std::string_view rest = address;
  const size_t open = rest.find('{');
  if (open != std::string_view::npos) {
    // Without a closing brace the group runs to the end of the text.
    const size_t close = rest.find('}', open);
    parts.group = Trim(rest.substr(
        open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    rest = rest.substr(0, open);
  }
  const size_t comment = rest.find('(');
  if (comment != std::string_view::npos) rest = rest.substr(0, comment);
  const size_t at = rest.find('@');
  // Without an "@" the whole remaining text is the user and the host stays empty.
  std::string user = Trim(rest.substr(0, at));
  if (at != std::string_view::npos) parts.host = Trim(rest.substr(at + 1));
  const size_t dot = user.find('.');
  if (dot != std::string::npos) {
    parts.application = Trim(user.substr(dot + 1));
    user = Trim(user.substr(0, dot));
  }
  parts.user = user;
  return parts;
}

}  // namespace

// Characters that are dropped do not count towards the eight: "mary.ann.smith" gives MARYANNS.
std::string MhsUserName(std::string_view localPart) {
  std::string name;
  for (const char c : UpperCase(localPart)) {
    if (name.size() == 8) break;
    if (IsNameCharacter(c)) name += c;
  }
  return name.empty() ? std::string("INTERNET") : name;
}

bool IsPlainInternetAddress(std::string_view address) {
  if (address.empty() || address.size() > 254) return false;
  const size_t at = address.find('@');
  // The local part must have 1 to 64 characters. The split is at the first "@"; a second one lands
  // in the domain and is refused there.
  if (at == std::string_view::npos || at == 0 || at > 64) return false;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  for (const char c : local) {
    if (!IsLocalPartCharacter(c)) return false;
  }
  if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
      domain.find("..") != std::string_view::npos || domain.front() == '-') {
    return false;
  }
  for (const char c : domain) {
    if (!IsDomainCharacter(c)) return false;
  }
  return true;
}

std::string InboundSenderAddress(std::string_view bridgeName, std::string_view address,
                                 std::string_view displayName) {
  std::string text = MhsUserName(address.substr(0, address.find('@'))) + " @ " +
                     UpperCase(bridgeName) + " {" + std::string(address) + "}";
  std::string name;
  for (const char c : displayName) {
    if (c == '{' || c == '}' || c == '(' || c == ')' || c == '\r' || c == '\n') continue;
    name += c;
  }
  // Trimmed after the dropping, so a name such as "( )" leaves nothing and no empty comment is
  // added.
  name = Trim(name);
  if (!name.empty()) text += " (" + name + ")";
  return text;
}

// *internetAddress is written only when the result is true.
bool InternetAddressOf(std::string_view mhsAddress, std::string_view bridgeName,
                       std::string* internetAddress) {
  const MhsAddressParts parts = SplitMhsAddress(mhsAddress);
  if (!EqualsIgnoreCase(parts.host, bridgeName)) return false;
  if (!IsPlainInternetAddress(parts.group)) return false;
  *internetAddress = parts.group;
  return true;
}

std::string MhsHostOf(std::string_view mhsAddress) { return SplitMhsAddress(mhsAddress).host; }

std::string Unbracketed(std::string_view address) {
  std::string text = Trim(address);
  // Blanks inside the brackets stay, and IsPlainInternetAddress then refuses the address.
  if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// The result starts as kUnknown and is returned so for a malformed address, a foreign domain or an
// unusable list name.
InboundRecipient MapInboundRecipient(const BridgeConfig& config, std::string_view libraryHost,
                                     std::string_view recipient) {
  InboundRecipient mapped;
  const std::string address = Unbracketed(recipient);
  if (!IsPlainInternetAddress(address)) return mapped;
  const size_t at = address.rfind('@');
  const std::string local = LowerCase(address.substr(0, at));
  const std::string domain = LowerCase(address.substr(at + 1));
  const std::string library = LowerCase(config.library);
  std::string list;
  bool toLibrary = false;
  // Only the recipient is lowered here, so config.domain and config.listsDomain have to be in
  // lower case already to match.
  if (domain == config.domain) {
    if (local == library) {
      toLibrary = true;
    } else if (local.size() > library.size() + 1 &&
               local.compare(0, library.size(), library) == 0 && local[library.size()] == '+') {
      // With library "LIBRARY", "library+news" gives "news". The length test asks for at least one
      // character after the "+".
      list = local.substr(library.size() + 1);
    }
  }
  // The two domains may be the same; the library's own address and the "+" form then win, and
  // other local parts are tried as list names.
  if (!toLibrary && list.empty() && !config.listsDomain.empty() && domain == config.listsDomain) {
    list = local;
  }
  const std::string gateway = UpperCase(config.library) + " @ " + UpperCase(libraryHost);
  if (toLibrary) {
    mapped.kind = RecipientKind::kLibrary;
    mapped.mhsAddress = gateway;
  } else if (IsListName(list)) {
    mapped.kind = RecipientKind::kList;
    mapped.listName = UpperCase(list);
    mapped.mhsAddress = gateway + " {DIST:" + mapped.listName + "}";
  }
  return mapped;
}

std::string ListInternetAddress(const BridgeConfig& config, std::string_view listName) {
  // Both forms are ones MapInboundRecipient reads, so a change to either must be made in both
  // places.
  if (!config.listsDomain.empty()) return LowerCase(listName) + "@" + config.listsDomain;
  return LowerCase(config.library) + "+" + LowerCase(listName) + "@" + config.domain;
}

bool OutboundFromAddress(const BridgeConfig& config, std::string_view libraryHost,
                         std::string_view mhsFrom, std::string* internetAddress,
                         std::string* listName) {
  // Cleared first, so that it is filled only when the sender is a list.
  listName->clear();
  const MhsAddressParts parts = SplitMhsAddress(mhsFrom);
  // The host may be the one the gateway serves or the library's own name.
  const bool onLibraryHost =
      EqualsIgnoreCase(parts.host, libraryHost) || EqualsIgnoreCase(parts.host, config.library);
  if (onLibraryHost && EqualsIgnoreCase(parts.user, config.library)) {
    // An application part takes precedence; the DIST: group is looked at only without one.
    std::string list = parts.application;
    if (list.empty() && StartsWithIgnoreCase(parts.group, "DIST:")) {
      list = Trim(parts.group.substr(5));
    }
    if (list.empty()) {
      *internetAddress = LowerCase(config.library) + "@" + config.domain;
      return true;
    }
    // A bad list name ends the search here, so the group is not tried as an Internet address for
    // the library's own sender.
    if (!IsListName(list)) return false;
    *listName = UpperCase(list);
    *internetAddress = ListInternetAddress(config, list);
    return true;
  }
  if (IsPlainInternetAddress(parts.group)) {
    *internetAddress = parts.group;
    return true;
  }
  return false;
}

}  // namespace orvik::bridge
