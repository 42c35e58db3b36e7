/*
 * Judges addresses by splitting them into user and host and testing the parts. CheckReplyAddress
 * gives the full verdict and MayWriteTo accepts only its kUsable; the other two public functions
 * each answer one half of the question. Nothing is stored or looked up on disk.
 */
#include "gateway/core/reply_address.h"

#include <string>

#include "common/text.h"
#include "mail/address_forms.h"

namespace orvik {
namespace {

// "user @ host" split at its "@", both parts trimmed.
void SplitUserAndHost(std::string_view address, std::string* user, std::string* host) {
  const std::string form = UserAndHostForm(address);
  const size_t at = form.find('@');
  // Without an "@" the whole form is the user and the host stays empty, which IsUsable refuses.
  if (at == std::string::npos) {
    *user = Trim(form);
    host->clear();
    return;
  }
  *user = Trim(std::string_view(form).substr(0, at));
  *host = Trim(std::string_view(form).substr(at + 1));
}

// One such character in either part makes the address unusable: "a/b" and "C:x" both fail.
bool HoldsPathCharacter(const std::string& text) {
  return text.find_first_of("\\/:") != std::string::npos;
}

bool IsUsable(const std::string& user, const std::string& host) {
  return !user.empty() && !host.empty() && !HoldsPathCharacter(user) && !HoldsPathCharacter(host);
}

// No host is the gateway's while the gateway has no name.
bool IsGatewayHost(const GatewaySetup& setup, const std::string& host) {
  return !setup.gatewayName.empty() && EqualsIgnoreCase(host, setup.gatewayName);
}

}  // namespace

bool IsOnGatewayHost(const GatewaySetup& setup, std::string_view address) {
  // Asked before the split, which would be wasted work when no host can match.
  if (setup.gatewayName.empty()) return false;
  std::string user;
  std::string host;
  SplitUserAndHost(address, &user, &host);
  return IsGatewayHost(setup, host);
}

bool MayWriteTo(const GatewaySetup& setup, std::string_view address) {
  return CheckReplyAddress(setup, address) == ReplyAddressCheck::kUsable;
}

bool IsUsableReplyAddress(std::string_view address) {
  if (address.find('@') == std::string_view::npos) return false;
  std::string user;
  std::string host;
  SplitUserAndHost(address, &user, &host);
  return IsUsable(user, host);
}

ReplyAddressCheck CheckReplyAddress(const GatewaySetup& setup, std::string_view address) {
  if (address.find('@') == std::string_view::npos) return ReplyAddressCheck::kUnusable;
  std::string user;
  std::string host;
  SplitUserAndHost(address, &user, &host);
  // The order decides when both apply: with the gateway named GATE, "a/b @ GATE" is kUnusable and
  // not kOnGatewayHost.
  if (!IsUsable(user, host)) return ReplyAddressCheck::kUnusable;
  if (IsGatewayHost(setup, host)) return ReplyAddressCheck::kOnGatewayHost;
  return ReplyAddressCheck::kUsable;
}

}  // namespace orvik
